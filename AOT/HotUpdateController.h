#pragma once
// Brings the app's downloadable content up to date through the asset catalogue:
// initialise, check for changed catalogues, update them, size and download
// their keys with per-frame progress, and report through four events. Handles
// are plain values released only at the points the update names (a stopped
// update releases nothing), so none of them is an owning object.
#include <cstdint>

#include "Orvane.Core/runtime/Singleton.h"
#include "platform/core/Delegate.h"
#include "platform/core/String.h"
#include "platform/engine/Routine.h"

namespace Platform::Content {
class OperationHandle;
}

class HotUpdateController : public Orvane::MonoSingleton<HotUpdateController> {
private:
    Platform::RoutineHandle coroutine;
    Platform::Event<void()> onCatalogUpdateComplete;
    Platform::Event<void(Platform::String)> onCatalogUpdateError;
    Platform::Event<void(Platform::String, int64_t)> onCatalogCheckSuccess;
    Platform::Event<void(float, Platform::String)> onCatalogAssetDownloading;

public:
    HotUpdateController() = default;

    Platform::EventAccessor<void()> CatalogUpdateCompleteEvent{onCatalogUpdateComplete};
    // (size text in MB with one decimal, size in bytes)
    Platform::EventAccessor<void(Platform::String, int64_t)> CatalogCheckSuccess{onCatalogCheckSuccess};
    Platform::EventAccessor<void(Platform::String)> CatalogUpdateErrorEvent{onCatalogUpdateError};
    // (fraction downloaded, progress text), each frame of the download
    Platform::EventAccessor<void(float, Platform::String)> CatalogAssetDownloadingEvent{onCatalogAssetDownloading};

    // Stops the routine started last, if any, and starts the update of the keys
    // matching either key.
    void StartCatalogUpdate(Platform::String assetKey, Platform::String bundleKey);
    // Starts the full update only if no update was ever started here; otherwise
    // stops the one started last and starts nothing.
    void StartCatalogAllUpdate();
    void StopCatalogUpdate();

private:
    Platform::Routine UpdateAsset(Platform::String assetKey, Platform::String bundleKey);
    Platform::Routine UpdateAllAsset();
    // The one body of both updates; `keyed` picks the keyed texts and selection.
    Platform::Routine RunUpdate(bool keyed, Platform::String assetKey, Platform::String bundleKey);
    enum class DownloadState { Running, Failed, Done };
    // One frame's look at the download: a failure raises its error, the end is
    // logged and releases the handle, and otherwise the progress is reported.
    DownloadState WatchDownload(const Platform::Content::OperationHandle& download, double downLoadMB,
                                const Platform::String& formatBytes);
    void RaiseError(const Platform::String& message);
};
