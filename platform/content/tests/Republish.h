#pragma once
// Content a server may hold although the content tool would not pack it: one
// asset of a built catalogue put in place by hand, its bundle written again and
// the catalogue signed again with the maker's key. Tests of what the app does
// with such content use it, so they never depend on what the tool refuses.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/content/Bundle.h"
#include "platform/content/CatalogueFile.h"
#include "platform/content/Trust.h"
#include "platform/content/build/BundleWriter.h"
#include "platform/content/build/CatalogueWriter.h"
#include "platform/content/build/Signing.h"

namespace ContentTest {

// Replaces the asset of `key` (its first location) in catalogue `id` under the
// server folder `server` with `bytes`, and writes the bundle, the catalogue,
// its .hash and its .sig again, signed with `privatePem`.
inline void ReplaceAssetOfKey(const std::filesystem::path& server, const std::string& id, const std::string& key,
                              const std::string& bytes, const std::string& privatePem) {
    namespace fs = std::filesystem;
    using namespace Platform::Content;
    auto readAll = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    auto writeAll = [](const fs::path& p, const std::string& s) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << s;
    };
    CatalogueData cat = ParseCatalogue(readAll(server / (id + ".json")));
    const KeyEntry* entry = cat.Find(key);
    if (!entry || entry->locations.empty()) throw std::runtime_error("no location of " + key);
    const KeyLocation where = entry->locations.front();
    BundleEntry& bundle = cat.bundles[where.bundle];
    const fs::path file = server / bundle.address;

    // The bundle again, from its own assets with the one replaced.
    const BundleReader reader = BundleReader::OpenVerified(file.string(), bundle.size, bundle.sha256, bundle.name);
    fs::path work = server;
    work += ".assets";
    fs::create_directories(work);
    std::vector<BundleAsset> assets;
    for (const std::string& path : reader.Entries()) {
        const fs::path source = work / std::to_string(assets.size());
        const auto old = reader.Read(path);
        writeAll(source, path == where.id ? bytes : std::string(old->begin(), old->end()));
        assets.push_back({path, source.string(), true});
    }
    WriteBundle(file.string(), assets);
    fs::remove_all(work);

    const std::string written = readAll(file);
    bundle.size = static_cast<std::int64_t>(written.size());
    bundle.sha256 = Sha256::HexOf(std::string_view(written));
    cat.hash = ContentHash(cat);
    const std::string text = WriteCatalogue(cat);
    writeAll(server / (id + ".json"), text);
    writeAll(server / (id + ".hash"), cat.hash);
    writeAll(server / (id + ".sig"),
             Sign(privatePem, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
}

}  // namespace ContentTest
