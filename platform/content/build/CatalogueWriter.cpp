/*
 * Turns a catalogue into JSON for two uses: the file text is the hashed content plus format, id,
 * hash and build time, so the hash must already be set in the data when the text is written.
 */
#include "platform/content/build/CatalogueWriter.h"

#include <nlohmann/json.hpp>

#include "platform/content/Trust.h"

namespace Platform::Content {

namespace {

using nlohmann::json;

// What the content hash covers: the bundles and the keys.
json ContentJson(const CatalogueData& c) {
    json bundles = json::array();
    for (const auto& b : c.bundles)
        bundles.push_back({{"name", b.name}, {"size", b.size}, {"sha256", b.sha256}, {"address", b.address}});
    json keys = json::array();
    for (const auto& k : c.keys) {
        json locs = json::array();
        // The index becomes the bundle's name, so it must be in range: index 1 of bundles a and b
        // is written as b.
        for (const auto& l : k.locations) locs.push_back({{"id", l.id}, {"bundle", c.bundles[l.bundle].name}});
        keys.push_back({{"key", k.key}, {"locations", std::move(locs)}});
    }
    return {{"bundles", std::move(bundles)}, {"keys", std::move(keys)}};
}

}  // namespace

std::string WriteCatalogue(const CatalogueData& c) {
    json doc = ContentJson(c);
    doc["format"] = 1;
    doc["id"] = c.id;
    doc["hash"] = c.hash;
    doc["built"] = c.built;
    return doc.dump(1);
}

std::string ContentHash(const CatalogueData& c) { return Sha256::HexOf(ContentJson(c).dump()); }

}  // namespace Platform::Content
