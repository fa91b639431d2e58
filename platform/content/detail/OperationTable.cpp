#include "platform/content/detail/OperationTable.h"

namespace Platform::Content::detail {

namespace {

uint64_t g_nextId = 1;

}  // namespace

uint64_t OperationTable::Add(std::string kind) {
    uint64_t id = g_nextId++;
    records_[id].kind = std::move(kind);
    return id;
}

OperationRecord* OperationTable::Find(uint64_t id) {
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : &it->second;
}

OperationRecord* OperationTable::Running(uint64_t id) {
    OperationRecord* r = Find(id);
    return r && r->status == OperationStatus::None ? r : nullptr;
}

void OperationTable::Fail(uint64_t id, const std::string& error) {
    OperationRecord* r = Running(id);
    if (!r) return;
    r->error = error;
    r->status = OperationStatus::Failed;
}

}  // namespace Platform::Content::detail
