#pragma once
// The asset catalogue behind its facade, one per Configure: the operation
// table, the main-thread queue, the trusted catalogues, the transfers and the
// bundle cache, and each operation's work over them. It lives on the main
// thread; only the queue is filled from other threads. Work that finishes later
// comes back through the queue (which dies with the state) or, for waits over
// frames, through a weak pointer, so none of it runs on a state that is gone.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/AssetCatalogue.h"
#include "platform/content/detail/BundleCache.h"
#include "platform/content/detail/CatalogueStore.h"
#include "platform/content/detail/Fetcher.h"
#include "platform/content/detail/MainThreadQueue.h"
#include "platform/content/detail/OperationTable.h"

namespace Platform::Content::detail {

struct CatalogueState : std::enable_shared_from_this<CatalogueState> {
    explicit CatalogueState(const CatalogueSettings& settings);
    // The transfers stop before any member goes: their results and retry notes
    // come through the queue into the members below.
    ~CatalogueState() { fetcher.Stop(); }
    CatalogueState(const CatalogueState&) = delete;
    CatalogueState& operator=(const CatalogueState&) = delete;

    // From any thread: runs `work` on the main thread, at the next frame or inside a wait.
    void Post(std::function<void()> work);
    // Loads the catalogues on first use; false, with the reason in initError,
    // when they could not be (and so on every later call).
    bool EnsureInitialised();

    // The operations' work, once their record `id` exists and the catalogues
    // are loaded; each ends the record as it succeeds or fails.
    void CheckForUpdates(uint64_t id);
    void UpdateCatalogues(uint64_t id, const std::vector<String>& catalogueIds);
    int64_t DownloadSize(const std::vector<Value>& keys) const;
    void Download(uint64_t id, const std::vector<Value>& keys);
    void LoadText(uint64_t id, const Value& key);
    void LoadScene(uint64_t id, const String& key, LoadSceneMode mode);
    void CleanCache(uint64_t id);

    OperationTable ops;
    MainThreadQueue queue;
    CatalogueStore catalogues;
    Fetcher fetcher;
    BundleCache bundles;
    bool initialised = false;
    std::string initError;

private:
    // Reads the key's asset (fetching its bundle first when it is not on hand)
    // and hands the bytes to `use`; a failure fails the record.
    void WithAsset(uint64_t id, const Value& key, std::function<void(std::vector<uint8_t>)> use);
};

// The facility configured last; null before Configure and after Shutdown.
const std::shared_ptr<CatalogueState>& CurrentState();

}  // namespace Platform::Content::detail
