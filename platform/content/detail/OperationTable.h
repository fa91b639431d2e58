#pragma once
// The table behind the operation handles: a handle is the plain id of a record
// here, and the record stays until the caller releases it (never by itself).
// An operation's outcome is set once: the first Succeed or Fail wins, and a
// later one (or one for a released record) does nothing. Main thread only; the
// byte counts of `parts` are written by the downloader's threads.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/content/AssetCatalogue.h"

namespace Platform::Content::detail {

struct OperationRecord {
    std::string kind;  // the operation's name, for ToString and errors
    OperationStatus status = OperationStatus::None;
    std::string error;
    std::shared_ptr<void> result;
    const std::type_info* type = nullptr;  // of `result`
    bool needsFrames = false;              // cannot be waited for while running
    // A download: the bytes it fetches, and the transfers' counts of bytes on hand.
    int64_t total = 0;
    std::vector<std::shared_ptr<std::atomic<int64_t>>> parts;
    std::optional<AssetCatalogue::SceneOptions> scene;
};

class OperationTable {
public:
    // A new running operation; ids are never reused, not even by a facility
    // configured again, so an old handle never names a new operation.
    uint64_t Add(std::string kind);
    // The record, or null for an id never issued or released.
    OperationRecord* Find(uint64_t id);
    void Release(uint64_t id) { records_.erase(id); }

    template <class T>
    void Succeed(uint64_t id, T value) {
        OperationRecord* r = Running(id);
        if (!r) return;
        r->result = std::make_shared<T>(std::move(value));
        r->type = &typeid(T);
        r->status = OperationStatus::Succeeded;
    }
    void Fail(uint64_t id, const std::string& error);

private:
    OperationRecord* Running(uint64_t id);
    std::unordered_map<uint64_t, OperationRecord> records_;
};

}  // namespace Platform::Content::detail
