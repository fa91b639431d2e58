#include "Orvane.Core/runtime/AsyncOperationMonitor.h"

#include <algorithm>

#include "platform/core/Errors.h"
#include "platform/engine/Engine.h"

namespace Orvane::AsyncOperation {

namespace {
AsyncOperationMonitor::List MakeList() {
    AsyncOperationMonitor::List l;
    l.reserve(512);
    return l;
}

bool Before(const std::shared_ptr<IAsyncOperation>& a, const std::shared_ptr<IAsyncOperation>& b) {
    auto* ca = dynamic_cast<const IComparableOperation*>(a.get());
    if (!ca || !dynamic_cast<const IComparableOperation*>(b.get()))
        throw Platform::InvalidOperationException("Failed to compare two elements in the array.");
    return ca->CompareTo(*b) < 0;
}
}  // namespace

AsyncOperationMonitor::List& AsyncOperationMonitor::operationList() {
    static List l = MakeList();
    return l;
}

AsyncOperationMonitor::List& AsyncOperationMonitor::newList() {
    static List l = MakeList();
    return l;
}

void AsyncOperationMonitor::Register(std::shared_ptr<IAsyncOperation> operation) {
    if (!operation) throw Platform::ArgumentNullException("operation");
    if (!Platform::MainThread::IsCurrent())
        throw Platform::InvalidOperationException("Operations are registered on the main thread only.");
    newList().push_back(std::move(operation));
}

void RegisterOperation(std::shared_ptr<IAsyncOperation> operation) {
    AsyncOperationMonitor::Register(std::move(operation));
}

void AsyncOperationMonitor::Update() {
    List& ops = operationList();
    List& added = newList();
    if (!added.empty()) {
        bool sort = false;
        for (const auto& op : added)
            if (op->Priority() != 0) {
                sort = true;
                break;
            }
        ops.insert(ops.end(), added.begin(), added.end());
        added.clear();
        if (sort && ops.size() >= 2) {
            // Sort a copy and commit only on success: a comparison that throws
            // leaves the merged list whole and in merge order.
            List sorted(ops);
            std::stable_sort(sorted.begin(), sorted.end(), Before);
            std::copy(sorted.begin(), sorted.end(), ops.begin());
        }
    }
    // The count is read again at every step.
    for (size_t i = 0; i < ops.size(); ++i) {
        IAsyncOperation& op = *ops[i];
        if (op.IsFinish()) continue;
        if (!op.IsDone()) op.OnUpdate();
        if (op.IsDone()) op.SetFinish();
    }
    // Removal from the last index down, keeping the order of the rest.
    for (size_t i = ops.size(); i-- > 0;)
        if (ops[i]->IsFinish()) ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace Orvane::AsyncOperation
