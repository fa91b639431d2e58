#pragma once
// The trusted catalogues: a catalogue is held only once its signature verified
// against the maker's key, as an immutable snapshot that locators share (a
// replaced catalogue stays alive while a view of it does). The installed ones
// come from the read-only folder, newer copies from the cache, and the cache
// holds verified pairs only: a copy that fails is deleted. Main thread only.
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content/CatalogueFile.h"
#include "platform/core/Value.h"

namespace Platform::Content {

struct CatalogueSnapshot {
    CatalogueData data;
    bool installed = false;  // read from the app's read-only folder
};

namespace detail {

using SnapshotPtr = std::shared_ptr<const CatalogueSnapshot>;

// A bundle of a loaded catalogue; the snapshot keeps the entry alive.
struct BundleRef {
    SnapshotPtr catalogue;
    const BundleEntry* entry = nullptr;
    std::string Label() const { return "bundle '" + entry->name + "' of catalogue '" + catalogue->data.id + "'"; }
};

// Where a key's asset is read from: its first location.
struct AssetRef {
    BundleRef bundle;
    std::string path;  // inside the bundle
};

// The largest .sig a catalogue may have.
inline constexpr std::size_t kMaxSignatureBytes = 1024;

class CatalogueStore {
public:
    // Installed pairs are <installedDir>/<id>.json and .sig, cached ones the same in cacheDir.
    CatalogueStore(std::string publicKeyPem, std::filesystem::path installedDir, std::filesystem::path cacheDir);

    // Loads the installed catalogues, then the cache's copies the app did not
    // bring newer. False with the reason when the key is no public key or an
    // installed catalogue fails; nothing is loaded then.
    bool Load(std::string& error);
    // Takes a downloaded pair: verifies it, stores it in the cache and puts it
    // in place of the loaded catalogue of its id. Null with the reason when it
    // does not verify or cannot be stored.
    SnapshotPtr Accept(const std::string& id, const std::string& json, const std::string& sig, std::string& error);

    // In load order; an updated catalogue keeps its place.
    const std::vector<SnapshotPtr>& Loaded() const { return loaded_; }
    bool IsLoaded(const std::string& id) const;
    // The bundles of the keys' locations in every loaded catalogue, each once,
    // in the order met; keys that are no text are skipped.
    std::vector<BundleRef> BundlesOf(const std::vector<Value>& keys) const;
    // The key's first location in the first catalogue that lists one.
    std::optional<AssetRef> FirstLocation(const std::string& key) const;
    // The SHA-256 of every bundle a loaded catalogue lists.
    std::set<std::string> ReferencedBundles() const;
    // The read-only folder's copy of a bundle of an installed catalogue.
    std::optional<std::filesystem::path> InstalledBundle(const std::string& sha256) const;

private:
    // The pair <dir>/<id>.json and .sig, read within bounds and verified.
    SnapshotPtr ReadVerified(const std::filesystem::path& dir, const std::string& id, bool installed,
                             std::string& error) const;
    std::optional<CatalogueData> Verify(const std::string& json, const std::string& sig, const std::string& id,
                                        std::string& error) const;
    void Replace(SnapshotPtr snapshot);

    std::string publicKeyPem_;
    std::filesystem::path installedDir_, cacheDir_;
    std::vector<SnapshotPtr> loaded_;
    std::unordered_map<std::string, std::filesystem::path> installedBundles_;  // SHA-256 -> file
};

}  // namespace detail

}  // namespace Platform::Content
