#pragma once
// Task<T>: the class library's coroutine type for asynchronous code.
//
//   Task<int> LoadAsync() { co_await SomethingAwaitable(); co_return 7; }
//
// - Eager: the body runs inside the call up to its first suspension.
// - One continuation: a Task can be awaited by one coroutine at a time; a
//   second awaiter while it is pending raises InvalidOperationException.
// - An error leaving the body is stored and rethrown by co_await / Result().
// - The Task object owns the coroutine frame. Dropping the last (only) owner
//   of an unfinished task destroys its frame there and then, with every local
//   and pending awaitable in it, so a wait that never ends leaks nothing.
//   Keep the Task for as long as the work should go on; never drop it from
//   inside its own body.
// - Parameters are taken by value: the frame outlives the caller's arguments.
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

#include "platform/core/Errors.h"

namespace Platform {

template <class T = void>
class Task;

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto c = std::exchange(h.promise().continuation, {});
            return c ? c : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class P>
class TaskBase {
public:
    TaskBase() = default;
    TaskBase(TaskBase&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    TaskBase& operator=(TaskBase&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~TaskBase() { Destroy(); }

    bool Valid() const noexcept { return static_cast<bool>(h_); }
    // Ran to its end, normally or with an error.
    bool IsCompleted() const noexcept { return h_ && h_.done(); }
    bool IsFaulted() const noexcept { return IsCompleted() && h_.promise().error; }

    bool await_ready() const noexcept { return !h_ || h_.done(); }
    void await_suspend(std::coroutine_handle<> awaiting) {
        if (h_.promise().continuation) throw InvalidOperationException("The task is already awaited.");
        h_.promise().continuation = awaiting;
    }

protected:
    explicit TaskBase(std::coroutine_handle<P> h) : h_(h) {}
    P& Finished() const {
        if (!h_) throw InvalidOperationException("The task has no work.");
        if (!h_.done()) throw InvalidOperationException("The task has not completed.");
        if (h_.promise().error) std::rethrow_exception(h_.promise().error);
        return h_.promise();
    }
    void Destroy() noexcept {
        if (h_) h_.destroy();
        h_ = {};
    }
    std::coroutine_handle<P> h_;
};

}  // namespace detail

namespace detail {
template <class T>
struct TaskPromise;
}  // namespace detail

template <class T>
class Task : public detail::TaskBase<detail::TaskPromise<T>> {
public:
    using promise_type = detail::TaskPromise<T>;

    Task() = default;
    // The result; the stored error when it failed; InvalidOperationException
    // while it is still running.
    const T& Result() const { return *this->Finished().value; }
    T await_resume() { return *this->Finished().value; }

private:
    friend struct detail::TaskPromise<T>;
    explicit Task(std::coroutine_handle<promise_type> h) : detail::TaskBase<promise_type>(h) {}
};

template <>
class Task<void> : public detail::TaskBase<detail::TaskPromise<void>> {
public:
    using promise_type = detail::TaskPromise<void>;

    Task() = default;
    void Result() const { Finished(); }
    void await_resume() { Finished(); }

private:
    friend struct detail::TaskPromise<void>;
    explicit Task(std::coroutine_handle<promise_type> h) : detail::TaskBase<promise_type>(h) {}
};

namespace detail {

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() { return Task<T>(std::coroutine_handle<TaskPromise>::from_promise(*this)); }
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object() { return Task<void>(std::coroutine_handle<TaskPromise>::from_promise(*this)); }
    void return_void() noexcept {}
};

}  // namespace detail

}  // namespace Platform
