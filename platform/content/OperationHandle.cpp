// The handles' side of the operation table: every query looks its record up in
// the facility configured last, so a handle of an earlier one is invalid.
#include "platform/content/AssetCatalogue.h"

#include <algorithm>

#include "platform/content/detail/CatalogueState.h"
#include "platform/core/Errors.h"

namespace Platform::Content {

namespace {

// Gives null for id 0, for an id not in the table and when no facility is configured, so callers
// need one null check for all three.
detail::OperationRecord* RecordOf(uint64_t id) {
    const auto& state = detail::CurrentState();
    return state && id ? state->ops.Find(id) : nullptr;
}

const char* StatusName(OperationStatus s) {
    switch (s) {
        case OperationStatus::Succeeded: return "Succeeded";
        case OperationStatus::Failed: return "Failed";
        default: return "None";
    }
}

}  // namespace

float DownloadStatus::Percent() const {
    // Without a known size there is no fraction to compute, and dividing by zero must be avoided,
    // so only the done flag decides. With a size, 150 of 200 bytes gives 0.75.
    if (TotalBytes <= 0) return IsDone ? 1.0f : 0.0f;
    return static_cast<float>(static_cast<double>(std::min(DownloadedBytes, TotalBytes)) /
                              static_cast<double>(TotalBytes));
}

String TextAsset::text() const {
    return String(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool OperationHandle::IsValid() const { return RecordOf(id_) != nullptr; }

OperationStatus OperationHandle::Status() const {
    auto* r = RecordOf(id_);
    return r ? r->status : OperationStatus::None;
}

bool OperationHandle::IsDone() const {
    auto* r = RecordOf(id_);
    // An invalid handle counts as done, so a caller polling for the end does not loop forever on a
    // released one.
    return !r || r->status != OperationStatus::None;
}

String OperationHandle::OperationException() const {
    auto* r = RecordOf(id_);
    return r && r->status == OperationStatus::Failed ? String(r->error) : String();
}

DownloadStatus OperationHandle::GetDownloadStatus() const {
    DownloadStatus s;
    auto* r = RecordOf(id_);
    if (!r) return s;
    s.IsDone = r->status != OperationStatus::None;
    s.TotalBytes = r->total;
    // Relaxed loads are enough: the counters only feed a sum, and no other data is read on the
    // strength of them.
    for (const auto& p : r->parts) s.DownloadedBytes += p->load(std::memory_order_relaxed);
    // Success reports the full size whatever the counters say; a failed operation keeps its
    // partial count. The cap below then turns parts of 60 and 50 against a total of 100 into 100.
    if (r->status == OperationStatus::Succeeded) s.DownloadedBytes = s.TotalBytes;
    s.DownloadedBytes = std::min(s.DownloadedBytes, s.TotalBytes);
    return s;
}

float OperationHandle::PercentComplete() const {
    auto* r = RecordOf(id_);
    if (!r) return 0.0f;
    if (r->total > 0) return GetDownloadStatus().Percent();
    // With no bytes to count, progress jumps from 0 to 1 at the end, for a failure as well as a
    // success.
    return r->status == OperationStatus::None ? 0.0f : 1.0f;
}

void OperationHandle::WaitForCompletion() const {
    auto* r = RecordOf(id_);
    if (!r) return;
    // Checked before the loop, so such an operation throws instead of blocking its caller; one
    // that has already finished returns normally.
    if (r->needsFrames && r->status == OperationStatus::None)
        throw InvalidOperationException(String(r->kind + " finishes over frames and cannot be waited for"));
    // A copy, so the state outlives the wait: the work pumped here may configure the facility again.
    auto state = detail::CurrentState();  // NOLINT(performance-unnecessary-copy-initialization): see above
    // Looks in the state held here, not through RecordOf, which would search a newly configured
    // facility's table. A record released during the pump ends the wait too.
    while (state->ops.Find(id_)) {
        state->queue.Pump();
        auto* rec = state->ops.Find(id_);  // found again: the pump may have changed the table
        if (!rec || rec->status != OperationStatus::None) return;
        state->queue.WaitForWork(std::chrono::milliseconds(100));
    }
}

String OperationHandle::ToString() const {
    auto* r = RecordOf(id_);
    if (!r) return String("invalid handle");
    return String(r->kind + " (" + StatusName(r->status) + ")");
}

const void* AssetCatalogue::ResultOf(uint64_t id, const std::type_info& type) {
    auto* r = RecordOf(id);
    if (!r) throw InvalidOperationException("The operation handle is invalid or has been released.");
    // Null covers an unfinished or failed operation and a result of another type; only an invalid
    // handle throws. The pointer returned carries no ownership.
    if (r->status != OperationStatus::Succeeded || !r->type || *r->type != type) return nullptr;
    return r->result.get();
}

void AssetCatalogue::Release(const OperationHandle& handle) {
    if (const auto& state = detail::CurrentState()) state->ops.Release(handle.id_);
}

std::optional<AssetCatalogue::SceneOptions> AssetCatalogue::SceneOptionsOf(const OperationHandle& handle) {
    auto* r = RecordOf(handle.id_);
    return r ? r->scene : std::nullopt;
}

}  // namespace Platform::Content
