#pragma once
// co_await on engine waits and routines, from any coroutine (e.g. a
// Platform::Task) running on the main thread:
//
//   using namespace Orvane::Awaitable;
//   co_await Platform::WaitForSeconds(0.5f);     // or Wait(WaitForSeconds(0.5f))
//   co_await Wait(MyRoutine());                  // until the routine has ended
//
// The wait's routine starts on the CoroutineAwaiterMonitor when the awaiting
// code suspends; the code resumes on the main thread, inside the routine phase
// of the frame in which the wait is over. A routine that ends in its first step
// does not suspend the code at all. Destroying the awaiting frame (dropping its
// Task) while it waits ends the wait without resuming anything.
#include <coroutine>
#include <memory>
#include <utility>

#include "Orvane.Core/runtime/CoroutineAwaiter.h"
#include "Orvane.Core/runtime/CoroutineAwaiterMonitor.h"
#include "platform/engine/Routine.h"

namespace Orvane::Awaitable {

template <class T>
class WaitAwaitable {
public:
    explicit WaitAwaitable(std::shared_ptr<CoroutineAwaiter<T>> awaiter) : awaiter_(std::move(awaiter)) {}

    bool await_ready() const noexcept { return awaiter_->IsCompleted(); }
    // Starts the routine before the continuation is stored, so a routine that
    // completes inside the start cannot resume the awaiting code from in here.
    bool await_suspend(std::coroutine_handle<> awaiting) {
        CoroutineAwaiterMonitor::Instance()->StartAwaitableCoroutine(*awaiter_);
        if (awaiter_->IsCompleted()) return false;
        awaiter_->OnCompleted([awaiting] { awaiting.resume(); });
        return true;
    }
    void await_resume() const noexcept {}

    const std::shared_ptr<CoroutineAwaiter<T>>& Awaiter() const noexcept { return awaiter_; }

private:
    std::shared_ptr<CoroutineAwaiter<T>> awaiter_;
};

using RoutineRef = std::shared_ptr<Platform::IEnumerator>;

inline WaitAwaitable<Platform::Yield> Wait(Platform::Yield instruction) {
    return WaitAwaitable<Platform::Yield>(CoroutineAwaiter<Platform::Yield>::Create(std::move(instruction)));
}
inline WaitAwaitable<RoutineRef> Wait(RoutineRef routine) {
    if (!routine) throw Platform::ArgumentNullException("routine");
    return WaitAwaitable<RoutineRef>(CoroutineAwaiter<RoutineRef>::CreateForRoutine(std::move(routine)));
}
inline WaitAwaitable<RoutineRef> Wait(Platform::Routine routine) {
    if (!routine.Valid()) throw Platform::ArgumentNullException("routine");
    return Wait(RoutineRef(std::make_shared<Platform::Routine>(std::move(routine))));
}

inline WaitAwaitable<Platform::Yield> operator co_await(Platform::Yield instruction) {
    return Wait(std::move(instruction));
}
inline WaitAwaitable<RoutineRef> operator co_await(Platform::Routine routine) { return Wait(std::move(routine)); }

}  // namespace Orvane::Awaitable
