#pragma once
// Routines: resumable sequences of steps that the engine runs over frames.
//
// A routine is any IEnumerator; Routine is the C++20 coroutine form of one:
//
//   Routine Blink(Ref<SceneObject> go, float period) {   // parameters by value
//       for (;;) { go->SetActive(!go->activeSelf()); co_yield WaitForSeconds(period); }
//   }
//
// Each step ends in a wait (Yield): seconds of scaled frame time, until a
// predicate holds (tested once per frame), until an operation is done (the
// same, but tested first as the wait begins, so that one already done costs no
// frame), one frame (an explicit value: the empty Yield means the same, but
// code should say what it means), or until another routine has ended.
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

#include "platform/core/Delegate.h"
#include "platform/core/Errors.h"

namespace Platform {

class RoutineState;

// What a started routine is known by; a null handle is possible.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(std::nullptr_t) {}
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : s_(std::move(s)) {}
    // True once the routine has run to its end, failed or been stopped.
    bool IsDone() const noexcept;
    explicit operator bool() const noexcept { return static_cast<bool>(s_); }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) noexcept { return a.s_ == b.s_; }
    const std::shared_ptr<RoutineState>& State() const noexcept { return s_; }

private:
    std::shared_ptr<RoutineState> s_;
};

class Yield {
public:
    enum class Kind { None, NextFrame, Seconds, Until, UntilDone, RoutineEnd };

    Yield() = default;
    Yield(std::nullptr_t) {}
    static Yield NextFrame() { return Yield(Kind::NextFrame); }
    static Yield Seconds(float s) {
        Yield y(Kind::Seconds);
        y.seconds_ = s;
        return y;
    }
    static Yield Until(Func<bool()> predicate) {
        if (!predicate) throw ArgumentNullException("predicate");
        Yield y(Kind::Until);
        y.predicate_ = std::move(predicate);
        return y;
    }
    // Until `done` holds; when it already does as the step ends, the routine
    // goes on at once, in the same step's frame.
    static Yield UntilDone(Func<bool()> done) {
        Yield y = Until(std::move(done));
        y.kind_ = Kind::UntilDone;
        return y;
    }
    static Yield RoutineEnd(RoutineHandle h) {
        Yield y(Kind::RoutineEnd);
        y.routine_ = std::move(h);
        return y;
    }

    Kind GetKind() const noexcept { return kind_; }
    bool IsEmpty() const noexcept { return kind_ == Kind::None; }
    float SecondsValue() const noexcept { return seconds_; }
    const Func<bool()>& Predicate() const noexcept { return predicate_; }
    const RoutineHandle& Routine() const noexcept { return routine_; }

private:
    explicit Yield(Kind k) : kind_(k) {}
    Kind kind_ = Kind::None;
    float seconds_ = 0.f;
    Func<bool()> predicate_;
    RoutineHandle routine_;
};

inline Yield WaitForSeconds(float s) { return Yield::Seconds(s); }
inline Yield WaitUntil(Func<bool()> p) { return Yield::Until(std::move(p)); }
inline Yield WaitUntilDone(Func<bool()> done) { return Yield::UntilDone(std::move(done)); }
inline Yield WaitFrame() { return Yield::NextFrame(); }
inline Yield WaitForRoutine(RoutineHandle h) { return Yield::RoutineEnd(std::move(h)); }

class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    // Runs the next step; false once the sequence has ended.
    virtual bool MoveNext() = 0;
    // The wait that ended the last step.
    virtual const Yield& Current() const = 0;
    virtual void Reset() = 0;
};

// The coroutine form of an IEnumerator. Move-only; the frame lives as long as the
// Routine (or the engine's copy of it once started).
class Routine final : public IEnumerator {
public:
    struct promise_type {
        Yield current;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Yield y) {
            current = std::move(y);
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() override { Destroy(); }

    bool MoveNext() override {
        if (!h_ || h_.done()) return false;
        if (running_) throw InvalidOperationException("A routine cannot resume itself.");
        running_ = true;
        h_.resume();
        running_ = false;
        if (auto e = std::exchange(h_.promise().error, nullptr)) std::rethrow_exception(e);
        return !h_.done();
    }
    const Yield& Current() const override {
        static const Yield none;
        return h_ ? h_.promise().current : none;
    }
    // Compiler-made sequences cannot restart.
    void Reset() override { throw NotSupportedException(); }
    bool Valid() const noexcept { return static_cast<bool>(h_); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
    void Destroy() noexcept {
        if (h_) h_.destroy();
        h_ = {};
    }
    std::coroutine_handle<promise_type> h_;
    bool running_ = false;
};

}  // namespace Platform
