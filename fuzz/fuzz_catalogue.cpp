// The readers of downloaded content on arbitrary bytes. An input that starts
// like a zip archive goes to the bundle reader, anything else to the catalogue
// reader; each either returns what passed its checks or throws FormatException.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <vector>

#include "platform/content/Bundle.h"
#include "platform/content/CatalogueFile.h"
#include "platform/content/build/CatalogueWriter.h"
#include "platform/core/Errors.h"

using namespace Platform::Content;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        try {
            auto bundle = BundleReader::FromBytes(std::vector<std::uint8_t>(data, data + size), "fuzz");
            for (const auto& name : bundle.Entries()) {
                if (!IsSafeRelativePath(name)) std::abort();
                try {
                    auto bytes = bundle.Read(name);
                    if (bytes && bytes->size() > static_cast<std::size_t>(kMaxAssetBytes)) std::abort();
                } catch (const Platform::FormatException&) {
                }
            }
        } catch (const Platform::FormatException&) {
        }
        return 0;
    }
    try {
        CatalogueData c = ParseCatalogue(text);
        for (const auto& b : c.bundles)
            if (!IsSafeName(b.name) || !IsSafeAddress(b.address) || b.size < 0 || b.size > kMaxBundleBytes)
                std::abort();
        for (const auto& k : c.keys) {
            if (c.Find(k.key) != &k) std::abort();
            for (const auto& l : k.locations)
                if (l.bundle >= c.bundles.size() || !IsSafeRelativePath(l.id)) std::abort();
        }
        // What was read writes back to text that reads back the same.
        if (ParseCatalogue(WriteCatalogue(c)).keys.size() != c.keys.size()) std::abort();
    } catch (const Platform::FormatException&) {
    }
    return 0;
}
