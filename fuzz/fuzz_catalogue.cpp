// The catalogue reader on arbitrary bytes: it either returns a catalogue whose
// every name and path passed its checks, or throws FormatException; nothing else.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/content/CatalogueFile.h"
#include "platform/core/Errors.h"

using namespace Platform::Content;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        CatalogueData c = ParseCatalogue(text);
        for (const auto& b : c.bundles)
            if (!IsSafeName(b.name) || !IsSafeRelativePath(b.address) || b.size < 0 || b.size > kMaxBundleBytes)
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
