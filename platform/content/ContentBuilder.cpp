#include "platform/content/ContentBuilder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sys/stat.h>

#include "platform/content/Bundle.h"
#include "platform/content/CatalogueFile.h"
#include "platform/content/Trust.h"
#include "platform/core/Errors.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace Platform::Content {

namespace {

constexpr const char* kVersionFile = "opv/catalogVerison.txt";

[[noreturn]] void Bad(const std::string& what) { throw FormatException(String("content description: " + what)); }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw IOException(String("cannot read " + p.string()));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw IOException(String("cannot write " + p.string()));
}

std::string Str(const json& o, const char* name, const std::string& where) {
    auto it = o.find(name);
    if (it == o.end() || !it->is_string()) Bad(where + " needs the text \"" + name + "\"");
    return it->get<std::string>();
}

const json& List(const json& o, const char* name) {
    static const json empty = json::array();
    auto it = o.find(name);
    if (it == o.end()) return empty;
    if (!it->is_array()) Bad(std::string("\"") + name + "\" is not a list");
    return *it;
}

fs::path Source(const fs::path& base, const std::string& file) {
    fs::path p = base / file;
    if (!fs::is_regular_file(p)) Bad("no file " + p.string());
    return p;
}

int64_t BuildTime(int64_t given) {
    if (given >= 0) return given;
    if (const char* e = std::getenv("SOURCE_DATE_EPOCH")) return std::strtoll(e, nullptr, 10);
    return static_cast<int64_t>(std::time(nullptr));
}

struct PlannedAsset {
    BundleAsset asset;
    std::vector<std::string> keys;
};

}  // namespace

BuildReport BuildContent(const BuildOptions& o) {
    fs::path descPath = o.descriptionPath;
    fs::path base = descPath.parent_path();
    json desc;
    try {
        desc = json::parse(ReadFile(descPath));
    } catch (const json::exception& e) {
        Bad(std::string("not valid JSON: ") + e.what());
    }
    if (!desc.is_object()) Bad("not a JSON object");
    if (!IsPublicKey(PublicKeyOf(o.privateKeyPem))) Bad("the signing key is not an Ed25519 key");

    fs::path server = o.serverOut, app = o.appOut;
    fs::create_directories(server);
    int64_t built = BuildTime(o.built);
    BuildReport report;
    std::set<std::string> ids;

    for (const json& cd : List(desc, "catalogues")) {
        CatalogueData cat;
        cat.id = Str(cd, "id", "a catalogue");
        if (!IsSafeName(cat.id)) Bad("catalogue id '" + cat.id + "' is not a safe name");
        if (!ids.insert(cat.id).second) Bad("catalogue '" + cat.id + "' is listed twice");
        cat.built = built;
        std::map<std::string, std::vector<KeyLocation>> keys;
        std::vector<std::string> installedAddresses;

        for (const json& bd : List(cd, "bundles")) {
            std::string name = Str(bd, "name", "a bundle of '" + cat.id + "'");
            if (!IsSafeName(name)) Bad("bundle name '" + name + "' is not a safe name");
            std::vector<PlannedAsset> assets;
            for (const json& ad : List(bd, "assets")) {
                PlannedAsset a;
                a.asset.path = Str(ad, "path", "an asset of bundle '" + name + "'");
                a.asset.sourceFile = Source(base, Str(ad, "file", "asset '" + a.asset.path + "'")).string();
                a.asset.compress = ad.value("compress", true);
                for (const json& k : List(ad, "keys")) {
                    if (!k.is_string() || k.get<std::string>().empty())
                        Bad("asset '" + a.asset.path + "' has a bad key");
                    a.keys.push_back(k.get<std::string>());
                }
                assets.push_back(std::move(a));
            }
            for (const json& sd : List(bd, "scenes")) {
                PlannedAsset a;
                std::string scene = Str(sd, "name", "a scene of bundle '" + name + "'");
                if (!IsSafeName(scene)) Bad("scene name '" + scene + "' is not a safe name");
                a.asset.path = sd.value("path", "Scenes/" + scene + ".scene.json");
                fs::path src = Source(base, Str(sd, "file", "scene '" + scene + "'"));
                if (!json::accept(ReadFile(src))) Bad("scene '" + scene + "' is not valid JSON");
                a.asset.sourceFile = src.string();
                a.keys.push_back(scene);
                assets.push_back(std::move(a));
            }
            for (const auto& a : assets)
                if (!IsSafeRelativePath(a.asset.path)) Bad("asset path '" + a.asset.path + "' is not a safe path");

            fs::path tmp = server / ("." + cat.id + "." + name + ".tmp");
            std::vector<BundleAsset> plain;
            plain.reserve(assets.size());
            for (const auto& a : assets) plain.push_back(a.asset);
            WriteBundle(tmp.string(), plain);
            std::string bytes = ReadFile(tmp);
            BundleEntry b;
            b.name = name;
            b.size = static_cast<int64_t>(bytes.size());
            b.sha256 = Sha256::HexOf(bytes);
            // Named by content, so a cache in front of the server never serves an old bundle.
            b.address = "bundles/" + cat.id + "/" + name + "_" + b.sha256.substr(0, 16) + ".bundle";
            fs::create_directories((server / b.address).parent_path());
            fs::rename(tmp, server / b.address);
            report.bundles.push_back(b.address);
            if (bd.value("installed", false)) installedAddresses.push_back(b.address);

            auto index = static_cast<std::uint32_t>(cat.bundles.size());
            for (const auto& a : assets) {
                keys[a.asset.path].push_back(KeyLocation{a.asset.path, index});
                for (const auto& k : a.keys)
                    if (k != a.asset.path) keys[k].push_back(KeyLocation{a.asset.path, index});
            }
            cat.bundles.push_back(std::move(b));
        }
        for (auto& [k, locs] : keys) cat.keys.push_back(KeyEntry{k, std::move(locs)});
        cat.Index();
        cat.hash = ContentHash(cat);
        std::string text = WriteCatalogue(cat);
        ParseCatalogue(text);  // what the app will read must read back
        std::string sig = Sign(o.privateKeyPem, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});

        WriteFile(server / (cat.id + ".json"), text);
        WriteFile(server / (cat.id + ".hash"), cat.hash);
        WriteFile(server / (cat.id + ".sig"), sig);
        if (!o.appOut.empty()) {
            WriteFile(app / "content" / (cat.id + ".json"), text);
            WriteFile(app / "content" / (cat.id + ".sig"), sig);
            for (const auto& addr : installedAddresses) {
                fs::create_directories((app / "content" / addr).parent_path());
                fs::copy_file(server / addr, app / "content" / addr, fs::copy_options::overwrite_existing);
            }
        }
        report.catalogues.push_back(cat.id);
    }

    if (!o.appOut.empty()) {
        if (desc.contains("version") || desc.contains("stage")) {
            json v = {{"Version", desc.value("version", "")}, {"Stage", desc.value("stage", "")}};
            WriteFile(app / kVersionFile, v.dump());
        }
        for (const json& fd : List(desc, "appFiles")) {
            std::string path = Str(fd, "path", "an app file");
            if (!IsSafeRelativePath(path)) Bad("app file path '" + path + "' is not a safe path");
            WriteFile(app / path, ReadFile(Source(base, Str(fd, "file", "app file '" + path + "'"))));
        }
    }
    return report;
}

void WriteKeyPair(const std::string& privatePath, const std::string& publicPath) {
    if (fs::exists(privatePath)) throw IOException(String("will not overwrite the private key " + privatePath));
    KeyPair k = GenerateKeyPair();
    fs::path priv = privatePath;
    if (priv.has_parent_path()) fs::create_directories(priv.parent_path());
    // Created owner-only before the key is written into it.
    mode_t old = ::umask(077);
    try {
        WriteFile(priv, k.privatePem);
    } catch (...) {
        ::umask(old);
        throw;
    }
    ::umask(old);
    fs::permissions(priv, fs::perms::owner_read | fs::perms::owner_write);
    WriteFile(publicPath, k.publicPem);
}

}  // namespace Platform::Content
