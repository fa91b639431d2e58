#pragma once
// The asset catalogue: signed catalogues of keys and bundles, loaded from the app's
// read-only folder and the persistent cache, updated from the content server, with
// bundles downloaded into the cache and assets read from verified bundles only.
// Every operation returns a handle: a plain value the caller releases with
// AssetCatalogue::Release (never automatically). Work finishes on the main thread
// (results are posted there), so a handle's state changes between frames; a failed
// operation counts as done, and releasing an invalid or released handle does nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Value.h"
#include "platform/engine/Scene.h"

namespace Platform::Content {

// Inputs of the facility; the app fills them from its settings.
struct CatalogueSettings {
    std::string readOnlyFolder;    // installed catalogues: <readOnlyFolder>/content/<id>.json and .sig
    std::string persistentFolder;  // cache: <persistentFolder>/content/{catalogues,bundles}
    // Base address of the server side ("https://cdn.example/game", "file:///srv/content");
    // <server>/<id>.json, .hash, .sig and <server>/<bundle address>. Empty: no remote content.
    std::string serverAddress;
    std::string publicKeyPem;     // the maker's Ed25519 public key
    bool allowPlainHttp = false;  // development only
    int maxParallelDownloads = 6;
    int maxAttempts = 3;
    long timeoutMs = 30'000;  // to connect
    // A download that moves no byte for this long is cut and tried again; each
    // new attempt is a warning in the log.
    long stallMs = 10'000;
};

enum class OperationStatus : int32_t { None = 0, Succeeded = 1, Failed = 2 };

struct DownloadStatus {
    int64_t TotalBytes = 0;
    int64_t DownloadedBytes = 0;
    bool IsDone = false;
    // Fraction of the bytes on hand, 0 to 1 (1 when there is nothing to download).
    float Percent() const;
};

// Where a key's asset is: its internal identifier (the asset path) in a bundle.
struct Location {
    String InternalId;
    String PrimaryKey;
    String BundleName;
    String CatalogueId;
    String ToString() const { return InternalId; }
};

struct TextAsset {
    std::vector<uint8_t> bytes;
    String text() const;  // the bytes as UTF-8
};

struct SceneInstance {
    String name;
    Scene scene;
};

struct CatalogueSnapshot;

// A view of one or more loaded catalogues as they were when it was handed out.
class Locator {
public:
    Locator() = default;
    // A view of these catalogues; the facility makes them.
    explicit Locator(std::vector<std::shared_ptr<const CatalogueSnapshot>> catalogues);
    String LocatorId() const;
    // Every key, in the catalogues' stable order; each key once.
    std::vector<Value> Keys() const;
    // The key's locations; absent when no catalogue of the view lists the key
    // (or the key is not a text), empty when it lists it with none.
    std::optional<std::vector<Location>> Locate(const Value& key) const;

private:
    std::vector<std::shared_ptr<const CatalogueSnapshot>> catalogues_;
};

// The untyped face of an operation handle.
class OperationHandle {
public:
    OperationHandle() = default;
    bool IsValid() const;
    // None while running (and for an invalid handle), then Succeeded or Failed.
    OperationStatus Status() const;
    // Succeeded or failed; an invalid handle counts as done so waits end.
    bool IsDone() const;
    // The failure's text, naming the catalogue or bundle; null otherwise.
    String OperationException() const;
    float PercentComplete() const;
    DownloadStatus GetDownloadStatus() const;
    // Blocks the main thread until the operation is done (asset loads, checks;
    // not scene loads, which need frames: InvalidOperationException).
    void WaitForCompletion() const;
    // "<operation> (<status>)", or "invalid handle".
    String ToString() const;
    uint64_t Id() const { return id_; }
    friend bool operator==(const OperationHandle&, const OperationHandle&) = default;

protected:
    friend class AssetCatalogue;
    explicit OperationHandle(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

template <class T>
class Operation : public OperationHandle {
public:
    Operation() = default;
    // The result once succeeded, a default value before or after a failure;
    // InvalidOperationException for an invalid or released handle. The
    // reference stays valid until the handle is released.
    const T& Result() const;

private:
    friend class AssetCatalogue;
    explicit Operation(uint64_t id) : OperationHandle(id) {}
};

class AssetCatalogue {
public:
    // Replaces the facility: everything loaded is dropped, running transfers
    // end, and every earlier handle becomes invalid.
    static void Configure(const CatalogueSettings& settings);
    // Drops the facility (tests, shutdown).
    static void Shutdown();

    // Loads the installed and cached catalogues, verified; the result views them all.
    static Operation<Locator> InitializeAsync();
    // Ids of the loaded catalogues whose remote .hash differs from theirs.
    static Operation<std::vector<String>> CheckForCatalogUpdates();
    // Fetches, verifies and stores those catalogues; one locator per catalogue.
    static Operation<std::vector<Locator>> UpdateCatalogs(const std::vector<String>& catalogueIds);
    // Bytes of the keys' bundles that are not on hand yet.
    static Operation<int64_t> GetDownloadSizeAsync(const std::vector<Value>& keys);
    // Downloads the bundles of the union of the keys' locations.
    static OperationHandle DownloadDependenciesAsync(const std::vector<Value>& keys);
    // The asset of the key's first location, from its verified bundle.
    static Operation<TextAsset> LoadTextAssetAsync(const Value& key);
    // Reads the key's scene asset, registers it under the key and loads it.
    static Operation<SceneInstance> LoadSceneAsync(const String& key, LoadSceneMode mode = LoadSceneMode::Single,
                                                   bool activateOnLoad = true, int32_t priority = 100);
    // Deletes cached bundles that no loaded catalogue references, in the background.
    static Operation<bool> CleanBundleCache();
    static void Release(const OperationHandle& handle);

    // The loaded catalogues, one locator each, in load order.
    static std::vector<Locator> ResourceLocators();
    // The recorded scene-load options of a scene operation (tests).
    struct SceneOptions {
        LoadSceneMode mode = LoadSceneMode::Single;
        bool activateOnLoad = true;
        int32_t priority = 0;
    };
    static std::optional<SceneOptions> SceneOptionsOf(const OperationHandle& handle);

private:
    friend class OperationHandle;
    template <class T>
    friend class Operation;
    static const void* ResultOf(uint64_t id, const std::type_info& type);
};

template <class T>
const T& Operation<T>::Result() const {
    static const T none{};
    const void* r = AssetCatalogue::ResultOf(id_, typeid(T));
    return r ? *static_cast<const T*>(r) : none;
}

}  // namespace Platform::Content
