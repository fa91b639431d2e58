#pragma once
// The hidden component that runs awaiters' routines and posts work to the
// main thread. Reach it through Instance() (main thread only); it hides its
// object and is kept across scene loads. Its routines stop when it is destroyed.
#include <functional>

#include "Orvane.Core/runtime/CoroutineAwaiter.h"
#include "Orvane.Core/runtime/Singleton.h"
#include "platform/core/Delegate.h"
#include "platform/core/Value.h"

namespace Orvane::Awaitable {

// A callback taking one object.
using SendOrPostCallback = Platform::Delegate<void(Platform::Value)>;

class CoroutineAwaiterMonitor : public MonoSingleton<CoroutineAwaiterMonitor> {
public:
    // From any thread: runs `sendOrPostCallback` later on the thread that
    // created the monitor, always with an absent value. Does not wait.
    void PostToMainThread(SendOrPostCallback sendOrPostCallback);

    template <class T>
    void StartAwaitableCoroutine(CoroutineAwaiter<T>& awaiterCoroutine) {
        StartRoutine(awaiterCoroutine.Coroutine());
    }
    // The continuation of a stopped wait never runs.
    template <class T>
    void StopAwaitableCoroutine(CoroutineAwaiter<T>& awaiterCoroutine) {
        StopRoutine(awaiterCoroutine.Coroutine().get());
    }

protected:
    void Awake() override;

private:
    // Posts work to the creating thread's queue; empty when that thread has none.
    std::function<void(std::function<void()>)> synchronizationContext;
};

}  // namespace Orvane::Awaitable
