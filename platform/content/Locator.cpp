/*
 * Answers key and location queries over the catalogue snapshots given at construction, walking
 * them in that order; the shared pointers keep each snapshot alive as long as the locator.
 */
#include <set>

#include "platform/content/AssetCatalogue.h"
#include "platform/content/detail/CatalogueStore.h"

namespace Platform::Content {

Locator::Locator(std::vector<std::shared_ptr<const CatalogueSnapshot>> catalogues)
    : catalogues_(std::move(catalogues)) {}

String Locator::LocatorId() const {
    if (catalogues_.size() == 1) return String(catalogues_.front()->data.id);
    return String("AssetCatalogue");
}

std::vector<Value> Locator::Keys() const {
    std::vector<Value> out;
    // Used only with several catalogues: the first one listing a key sets its place, and later
    // repeats are dropped.
    std::set<std::string> seen;
    for (const auto& c : catalogues_)
        for (const auto& k : c->data.keys)
            if (catalogues_.size() == 1 || seen.insert(k.key).second) out.emplace_back(String(k.key));
    return out;
}

std::optional<std::vector<Location>> Locator::Locate(const Value& key) const {
    if (key.GetKind() != Value::Kind::String) return std::nullopt;
    std::string k = key.Get<String>().ToUtf8();
    std::optional<std::vector<Location>> out;
    for (const auto& c : catalogues_) {
        const KeyEntry* e = c->data.Find(k);
        if (!e) continue;
        // Made at the first hit, so a known key without locations gives an empty list, while an
        // unknown key gives nullopt.
        if (!out) out.emplace();
        for (const auto& l : e->locations)
            out->push_back(
                Location{String(l.id), String(k), String(c->data.bundles[l.bundle].name), String(c->data.id)});
    }
    return out;
}

}  // namespace Platform::Content
