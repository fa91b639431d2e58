#pragma once
// Awaiters: an engine wait (seconds, until a predicate holds, one frame) or a
// whole routine, made awaitable. The awaiter's own routine runs on the hidden
// CoroutineAwaiterMonitor; when it ends, the awaiter completes and the waiting
// code's continuation runs once, on the main thread.
//
// Ownership: whoever awaits holds the awaiter (std::shared_ptr); the awaiter
// holds its routine; the routine (held by the engine while it runs) only
// refers back weakly. When the waiting code goes away before the wait ends,
// the routine finds no awaiter at its next step and ends without a call.
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/engine/Routine.h"

namespace Orvane::Awaitable {

template <class T>
class Awaiter {
public:
    virtual ~Awaiter() = default;

protected:
    virtual void SetIsCompleted(bool value) = 0;
};

template <class T>
class CoroutineAwaiter : public Awaiter<T>, public std::enable_shared_from_this<CoroutineAwaiter<T>> {
public:
    class AwaitableEnumerator final : public Platform::IEnumerator {
    public:
        // A nested routine is stepped by this one, its waits passed on; the
        // step in which it ends completes the awaiter. An instruction takes two
        // steps: the first yields it, the second completes the awaiter. An
        // empty instruction is yielded too (the engine waits one frame for it),
        // so every awaiter completes.
        bool MoveNext() override {
            auto a = awaiter.lock();
            if (!a) return false;  // nobody waits any more
            if (nestedCoroutine) {
                const bool more = nestedCoroutine->MoveNext();
                current_ = nestedCoroutine->Current();
                a->SetIsCompleted(!more);
                return more;
            }
            if (yielded_) {
                a->SetIsCompleted(true);
                return false;
            }
            if constexpr (std::is_convertible_v<const T&, Platform::Yield>)
                current_ = Platform::Yield(a->Instruction());
            else current_ = Platform::Yield();
            yielded_ = true;
            return true;
        }
        const Platform::Yield& Current() const override { return current_; }
        // Back to the first step; the awaiter is waiting again (no continuation runs).
        void Reset() override {
            current_ = Platform::Yield();
            yielded_ = false;
            if (auto a = awaiter.lock()) a->SetIsCompleted(false);
        }

    private:
        friend class CoroutineAwaiter;
        std::weak_ptr<CoroutineAwaiter> awaiter;
        std::shared_ptr<Platform::IEnumerator> nestedCoroutine;
        Platform::Yield current_;
        bool yielded_ = false;
    };

    // An awaiter of an engine wait instruction.
    static std::shared_ptr<CoroutineAwaiter> Create(T instruction) {
        auto a = std::shared_ptr<CoroutineAwaiter>(new CoroutineAwaiter(std::move(instruction)));
        a->coroutine_->awaiter = a;
        return a;
    }
    // An awaiter of a routine: it completes when `nested` has ended.
    static std::shared_ptr<CoroutineAwaiter> CreateForRoutine(std::shared_ptr<Platform::IEnumerator> nested) requires
        std::constructible_from<T, std::shared_ptr<Platform::IEnumerator>> {
        auto a = Create(T(nested));
        a->coroutine_->nestedCoroutine = std::move(nested);
        return a;
    }

    const T& Instruction() const noexcept { return instruction_; }
    const std::shared_ptr<AwaitableEnumerator>& Coroutine() const noexcept { return coroutine_; }

    bool IsCompleted() const noexcept { return isCompleted; }
    // Stores the code to run once the wait is over (replacing any before it).
    void OnCompleted(std::function<void()> c) { continuation = std::move(c); }

protected:
    // The continuation is taken out before it runs: it may register a new one
    // (after a reset) or free this awaiter, and neither may be undone here.
    void SetIsCompleted(bool value) override {
        isCompleted = value;
        if (value && continuation) {
            auto c = std::exchange(continuation, nullptr);
            c();
        }
    }

private:
    explicit CoroutineAwaiter(T instruction)
        : instruction_(std::move(instruction)), coroutine_(std::make_shared<AwaitableEnumerator>()) {}

    std::function<void()> continuation;
    bool isCompleted = false;
    T instruction_;
    std::shared_ptr<AwaitableEnumerator> coroutine_;
};

}  // namespace Orvane::Awaitable
