#include "Orvane.Core/runtime/CoroutineAwaiterMonitor.h"

#include "platform/core/Errors.h"
#include "platform/engine/Engine.h"

using namespace Platform;

namespace Orvane::Awaitable {

void CoroutineAwaiterMonitor::Awake() {
    if (auto go = gameObject()) go->SetHideFlags(HideFlags::HideInHierarchy);
    if (MainThread::IsCurrent())
        synchronizationContext = [](std::function<void()> work) { MainThread::Post(std::move(work)); };
}

void CoroutineAwaiterMonitor::PostToMainThread(SendOrPostCallback sendOrPostCallback) {
    if (!synchronizationContext) throw NullReferenceException();
    synchronizationContext([cb = std::move(sendOrPostCallback)] { cb(Value()); });
}

}  // namespace Orvane::Awaitable
