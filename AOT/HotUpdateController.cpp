#include "AOT/HotUpdateController.h"

#include <string>
#include <vector>

#include "Orvane.Core/extensions/StringExts.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/content/AssetCatalogue.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/ToText.h"
#include "platform/engine/Log.h"

using namespace Platform;
using Orvane::DebugColor;
using Orvane::Utility::Debug;
using Platform::Content::AssetCatalogue;
using Platform::Content::Locator;
using Platform::Content::OperationHandle;
using Platform::Content::OperationStatus;

namespace {

constexpr double kBytesToMB = 9.5367431640625e-07;

// A size in mebibytes as "0.0", with the current culture's separator.
String SizeText(double mebibytes) { return NumberFormat::FixedOf15Digits(mebibytes, 1); }

// Yielding a handle: the routine goes on once the operation is done, at once
// when it already is.
Yield UntilDone(OperationHandle h) {
    return WaitUntilDone([h] { return h.IsDone(); });
}

void Info(const String& text) { Log::Write(LogType::Log, text); }

void Facade(const String& text) { Debug::LogInfo(text, DebugColor::cyan); }

// The texts the two update forms write; the keyed form prefixes most with "[test] ".
struct Texts {
    const char* start;
    const char* initInvalid;
    const char* checkInvalid;
    const char* checkFailed;
    const char* noChange;
    const char* updateFailed;
    const char* sizeFailed;
};

constexpr Texts kFull{"[test] on UpdateAllAsset!!!",
                      "Catalogues InitializeAsync Error: handle is invalid",
                      "CheckForCatalogUpdates Error: handle is invalid",
                      "CheckForCatalogUpdates Error: ",
                      "[test] UpdateAllAsset， 无资源更新",
                      "UpdateCatalogs Error: ",
                      "GetDownloadSizeAsync Error: "};
constexpr Texts kKeyed{"[test] UpdateAsset",
                       "[test] Catalogues InitializeAsync Error: handle is invalid",
                       "[test] CheckForCatalogUpdates Error: handle is invalid",
                       "[test] CheckForCatalogUpdates Error: ",
                       "[test] 无资源更新",
                       "UpdateCatalogs Error: ",
                       "[test] GetDownloadSizeAsync Error: "};

// Keyed selection: a key naming "Assets" matches either key exactly; any other
// text key matches through its first location, ignoring case.
bool Selected(const Value& key, const Locator& locator, const String& assetKey, const String& bundleKey) {
    if (key.GetKind() != Value::Kind::String) return false;
    const String text = key.Get<String>();
    if (text.Contains("Assets")) {
        // An absent key matches nothing.
        return (!assetKey.IsNull() && text.Contains(assetKey)) || (!bundleKey.IsNull() && text.Contains(bundleKey));
    }
    auto locations = locator.Locate(key);
    if (!locations || locations->empty() || assetKey.IsNull()) return false;
    return Orvane::StringExts::Contains(locations->front().ToString(), assetKey,
                                        Orvane::StringComparison::CurrentCultureIgnoreCase);
}

// The keys whose content the update downloads: every key of the updated
// catalogues in their order, or for the keyed form the selected ones (a key
// selected from two locators is in the list twice).
std::vector<Value> KeysToDownload(const std::vector<Locator>& updated, bool keyed, const String& assetKey,
                                  const String& bundleKey) {
    std::vector<Value> keys;
    for (const Locator& locator : updated)
        for (const Value& key : locator.Keys())
            if (!keyed || Selected(key, locator, assetKey, bundleKey)) keys.push_back(key);
    return keys;
}

}  // namespace

void HotUpdateController::StartCatalogUpdate(String assetKey, String bundleKey) {
    if (coroutine) StopRoutine(coroutine);
    coroutine = StartRoutine(UpdateAsset(std::move(assetKey), std::move(bundleKey)));
}

void HotUpdateController::StartCatalogAllUpdate() {
    Info("[test] StartCatalogAllUpdate!!");
    if (coroutine) {
        Info("[test] StopCoroutine!!");
        StopRoutine(coroutine);
        return;
    }
    Info("[test] StartCoroutine!!");
    coroutine = StartRoutine(UpdateAllAsset());
}

void HotUpdateController::StopCatalogUpdate() {
    if (coroutine) StopRoutine(coroutine);
}

void HotUpdateController::RaiseError(const String& message) {
    if (!onCatalogUpdateError.Empty()) onCatalogUpdateError.Invoke(message);
}

Routine HotUpdateController::UpdateAllAsset() { return RunUpdate(false, nullptr, nullptr); }

Routine HotUpdateController::UpdateAsset(String assetKey, String bundleKey) {
    return RunUpdate(true, std::move(assetKey), std::move(bundleKey));
}

HotUpdateController::DownloadState HotUpdateController::WatchDownload(const OperationHandle& download,
                                                                      double downLoadMB, const String& formatBytes) {
    // A failure is looked for before completion: a failed download counts as done.
    if (download.Status() == OperationStatus::Failed) {
        RaiseError(String("DownloadDependenciesAsync Error: ") + ToText(download.OperationException()));
        return DownloadState::Failed;
    }
    if (download.IsDone()) {
        Facade("下载完成");
        AssetCatalogue::Release(download);
        return DownloadState::Done;
    }
    const float f = download.GetDownloadStatus().Percent();
    if (!onCatalogAssetDownloading.Empty()) {
        String progress =
            String("正在下载相应资源(") + SizeText(downLoadMB * f) + String("MB/") + formatBytes + String("MB)");
        onCatalogAssetDownloading.Invoke(f, progress);
    }
    return DownloadState::Running;
}

Routine HotUpdateController::RunUpdate(bool keyed, String assetKey, String bundleKey) {
    const Texts& t = keyed ? kKeyed : kFull;
    Info(t.start);
    auto init = AssetCatalogue::InitializeAsync();
    co_yield UntilDone(init);
    if (!init.IsValid()) {
        RaiseError(t.initInvalid);
        AssetCatalogue::Release(init);
        co_return;
    }
    auto check = AssetCatalogue::CheckForCatalogUpdates();
    co_yield UntilDone(check);
    if (!check.IsValid()) {
        RaiseError(t.checkInvalid);
        AssetCatalogue::Release(check);
        co_return;
    }
    if (check.Status() != OperationStatus::Succeeded) {
        RaiseError(String(t.checkFailed) + ToText(check.OperationException()));
        co_return;
    }
    const std::vector<String>& changed = check.Result();
    if (!changed.empty()) {
        const String count = ToText(static_cast<int32_t>(changed.size()));
        Facade(keyed ? String("[test] checkForCatalogUpdatesHandle Result Count ") + count
                     : String("checkForCatalogUpdatesHandle Result Count ") + count + String(" - ") + check.ToString());
        auto update = AssetCatalogue::UpdateCatalogs(changed);
        co_yield UntilDone(update);
        if (update.Status() != OperationStatus::Succeeded) {
            RaiseError(String(t.updateFailed) + ToText(update.OperationException()));
            AssetCatalogue::Release(update);
            co_return;
        }
        const std::vector<Value> keys = KeysToDownload(update.Result(), keyed, assetKey, bundleKey);
        auto size = AssetCatalogue::GetDownloadSizeAsync(keys);
        co_yield UntilDone(size);
        if (size.Status() != OperationStatus::Succeeded) {
            RaiseError(String(t.sizeFailed) + ToText(size.OperationException()));
            co_return;
        }
        const int64_t totalDownloadSize = size.Result();
        const double downLoadMB = static_cast<double>(totalDownloadSize) * kBytesToMB;
        const String formatBytes = SizeText(downLoadMB);
        if (!onCatalogCheckSuccess.Empty()) onCatalogCheckSuccess.Invoke(formatBytes, totalDownloadSize);
        co_yield WaitFrame();
        if (totalDownloadSize > 0) {
            Facade(String("Need Download Assets Size ") + formatBytes + String(" MB"));
            auto download = AssetCatalogue::DownloadDependenciesAsync(keys);
            DownloadState state = WatchDownload(download, downLoadMB, formatBytes);
            while (state == DownloadState::Running) {
                co_yield WaitFrame();
                state = WatchDownload(download, downLoadMB, formatBytes);
            }
            if (state == DownloadState::Failed) co_return;
        }
        AssetCatalogue::Release(size);
        AssetCatalogue::Release(update);
    } else {
        Facade(t.noChange);
    }
    if (keyed) Info("[test] on UpdateAsset checkForCatalogUpdatesHandle");
    AssetCatalogue::Release(check);
    if (keyed) Info("[test] on UpdateAsset initHandle");
    AssetCatalogue::Release(init);
    if (!onCatalogUpdateComplete.Empty()) onCatalogUpdateComplete.Invoke();
}
