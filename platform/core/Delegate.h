#pragma once
// Comparable callbacks and multicast events.
//
// std::function has no equality, but callers take a handler out of an event by
// handing the same handler again. A Delegate has an identity:
//   - a free function: its address;
//   - an object and a member function: Delegate::Bind<&C::F>(obj);
//   - a wrapped callable (a lambda): a shared box, so copies of that Delegate
//     compare equal while two wrappings of the same lambda do not.
// An Event holds an immutable list: adding and removing replace it, and a raise
// runs the list as it was when the raise began.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"

namespace Platform {

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    using Fn = R (*)(A...);

    Delegate() noexcept = default;
    Delegate(std::nullptr_t) noexcept {}
    Delegate(Fn f) noexcept {
        if (f) {
            target_ = reinterpret_cast<void*>(f);
            thunk_ = &CallFree;
        }
    }
    // Wraps any other callable. Each wrapping is a new identity. A captureless
    // lambda is wrapped too: were it left to convert to Fn, it could not be passed
    // where a Delegate is expected (two user conversions in a row).
    template <class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                            !std::is_same_v<std::decay_t<F>, Fn> && std::is_invocable_r_v<R, F&, A...>,
                                        int> = 0>
    Delegate(F&& f) {
        auto box = std::make_shared<std::decay_t<F>>(std::forward<F>(f));
        target_ = box.get();
        holder_ = std::move(box);
        thunk_ = &CallBoxed<std::decay_t<F>>;
    }

    // Binds a member function to an object; equal to every other binding of the
    // same member function to the same object.
    template <auto M, class C>
    static Delegate Bind(C* obj) {
        Delegate d;
        if (!obj) throw ArgumentNullException("target");
        d.target_ = const_cast<void*>(static_cast<const void*>(obj));
        d.thunk_ = &CallMember<M, C>;
        d.tag_ = &MemberTag<M>::id;
        return d;
    }

    R operator()(A... args) const {
        if (!thunk_) throw NullReferenceException();
        return thunk_(target_, std::forward<A>(args)...);
    }
    R Invoke(A... args) const { return (*this)(std::forward<A>(args)...); }

    explicit operator bool() const noexcept { return thunk_ != nullptr; }

    friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
        return a.target_ == b.target_ && a.thunk_ == b.thunk_ && a.tag_ == b.tag_;
    }

private:
    template <class Sig>
    friend class Event;
    // For callers that know the delegate is set (an event never holds a null one).
    R CallSet(A... args) const { return thunk_(target_, std::forward<A>(args)...); }

    template <auto M>
    struct MemberTag {
        static inline const char id = 0;
    };

    static R CallFree(void* t, A... args) { return reinterpret_cast<Fn>(t)(std::forward<A>(args)...); }
    template <class F>
    static R CallBoxed(void* t, A... args) {
        return (*static_cast<F*>(t))(std::forward<A>(args)...);
    }
    template <auto M, class C>
    static R CallMember(void* t, A... args) {
        return (static_cast<C*>(t)->*M)(std::forward<A>(args)...);
    }

    void* target_ = nullptr;
    R (*thunk_)(void*, A...) = nullptr;
    const void* tag_ = nullptr;
    std::shared_ptr<void> holder_;
};

using Action = Delegate<void()>;
template <class Sig>
using Func = Delegate<Sig>;

template <class Sig>
class Event;

template <class... A>
class Event<void(A...)> {
public:
    using Handler = Delegate<void(A...)>;
    using List = std::vector<Handler>;

    // Appends; a null handler is ignored.
    void Add(const Handler& h) {
        if (!h) return;
        if (List* own = Exclusive()) {
            own->push_back(h);
            return;
        }
        auto next = std::make_shared<List>();
        if (list_) {
            next->reserve(list_->size() + 1);
            next->assign(list_->begin(), list_->end());
        }
        next->push_back(h);
        Retire();
        list_ = std::move(next);
    }

    // Takes out the last entry equal to h; nothing happens when there is none.
    void Remove(const Handler& h) {
        if (!list_ || !h) return;
        for (size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == h) {
                if (list_->size() == 1) {
                    Retire();
                    list_.reset();
                    return;
                }
                if (List* own = Exclusive()) {
                    own->erase(own->begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
                auto next = std::make_shared<List>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                Retire();
                list_ = std::move(next);
                return;
            }
        }
    }

    Event& operator+=(const Handler& h) {
        Add(h);
        return *this;
    }
    Event& operator-=(const Handler& h) {
        Remove(h);
        return *this;
    }

    // Runs the handlers in the order they were added, over the list as it is now:
    // a handler that adds or removes handlers changes what later raises see, not
    // this one. An error from a handler ends the raise and reaches the caller.
    void Invoke(A... args) const {
        const List* list = list_.get();
        if (!list) return;
        // While raising, changes copy the list and keep the old one alive (retired_)
        // instead of taking a counted snapshot on every raise. A raise inside a
        // handler leaves the mark to the outermost one, which alone ends it: the
        // mark is set and cleared, never counted, so raise after raise does not
        // wait on the value the last one stored.
        if (raising_) return RunHandlers(*list, args...);
        raising_ = true;
        try {
            RunHandlers(*list, args...);
        } catch (...) {
            EndRaise();
            throw;
        }
        EndRaise();
    }
    void operator()(A... args) const { Invoke(args...); }

    bool Empty() const noexcept { return !list_ || list_->empty(); }
    size_t Count() const noexcept { return list_ ? list_->size() : 0; }
    void Clear() {
        Retire();
        list_.reset();
    }
    // The list as it is now; stays valid while held, whatever is added or removed.
    std::shared_ptr<const List> Snapshot() const noexcept { return list_; }

private:
    static void RunHandlers(const List& list, A&... args) {
        for (const Handler& h : list) h.CallSet(args...);
    }
    void EndRaise() const noexcept {
        raising_ = false;
        if (!retired_.empty()) [[unlikely]]
            retired_.clear();
    }
    // The list may be changed in place only while no raise or Snapshot holds it;
    // events are used on one thread, so the count is exact.
    List* Exclusive() noexcept {
        return list_ && !raising_ && list_.use_count() == 1 ? const_cast<List*>(list_.get()) : nullptr;
    }
    // Keeps the current list alive until the running raises end.
    void Retire() {
        if (raising_ && list_) retired_.push_back(list_);
    }

    std::shared_ptr<const List> list_;
    mutable bool raising_ = false;  // a raise is running (set by the outermost)
    mutable std::vector<std::shared_ptr<const List>> retired_;
};

// The add/remove face of an event that a class raises itself: callers can
// subscribe and unsubscribe but not raise or clear.
template <class Sig>
class EventAccessor {
public:
    using Handler = typename Event<Sig>::Handler;
    explicit EventAccessor(Event<Sig>& e) noexcept : e_(e) {}
    EventAccessor(const EventAccessor&) = delete;
    EventAccessor& operator=(const EventAccessor&) = delete;
    void Add(const Handler& h) { e_.Add(h); }
    void Remove(const Handler& h) { e_.Remove(h); }
    EventAccessor& operator+=(const Handler& h) {
        e_.Add(h);
        return *this;
    }
    EventAccessor& operator-=(const Handler& h) {
        e_.Remove(h);
        return *this;
    }

private:
    Event<Sig>& e_;
};

}  // namespace Platform
