#pragma once
// Extension operations on lists, receiver first.
//
// A "growable list" is a std::vector (null pointer accepted where a missing
// list is allowed); an "indexable list" is any random-access container with
// insert and clear (vector, deque); an "untyped list" holds Platform::Value.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <ranges>
#include <vector>

#include "Orvane.Core/extensions/CollectionTraits.h"
#include "platform/core/Errors.h"
#include "platform/core/Random.h"
#include "platform/core/Value.h"

namespace Orvane {

template <class L>
concept IndexableList = requires(L& l, const typename L::value_type& v, std::size_t i) {
    typename L::value_type;
    { l.size() } -> std::convertible_to<std::size_t>;
    l[i];
    l.insert(l.begin(), v);
    l.clear();
    std::ranges::begin(l);
    std::ranges::end(l);
};

class ListExts {
public:
    // ---- first and last: a missing or empty list gives the default

    template <class TValue>
    static TValue RemoveLast(std::vector<TValue>* self) {
        return self ? RemoveLast(*self) : TValue{};
    }
    template <class TValue>
    static TValue RemoveLast(std::vector<TValue>& self) {
        if (self.empty()) return TValue{};
        TValue v = std::move(self.back());
        self.pop_back();
        return v;
    }
    template <class TValue>
    static TValue RemoveFirst(std::vector<TValue>* self) {
        return self ? RemoveFirst(*self) : TValue{};
    }
    template <class TValue>
    static TValue RemoveFirst(std::vector<TValue>& self) {
        if (self.empty()) return TValue{};
        TValue v = std::move(self.front());
        self.erase(self.begin());
        return v;
    }
    template <class TValue>
    static TValue First(const std::vector<TValue>* self) {
        return self ? First(*self) : TValue{};
    }
    template <class TValue>
    static TValue First(const std::vector<TValue>& self) {
        return self.empty() ? TValue{} : self.front();
    }
    template <class TValue>
    static TValue Last(const std::vector<TValue>* self) {
        return self ? Last(*self) : TValue{};
    }
    template <class TValue>
    static TValue Last(const std::vector<TValue>& self) {
        return self.empty() ? TValue{} : self.back();
    }

    // ---- indexable lists

    // The item at an index drawn from `rnd`, or from the shared generator when
    // none is given. An empty list raises ArgumentOutOfRangeException (index 0
    // does not exist). The shared generator is locked: unsynchronised use from
    // two threads would be undefined behaviour, not just a worse sequence.
    template <IndexableList L>
    static typename L::value_type RandomItem(const L& self, Platform::Random* rnd = nullptr) {
        const int32_t count = Count(self);
        int32_t i;
        if (rnd) {
            i = rnd->Next(count);
        } else {
            std::lock_guard lock(_rndMutex);
            i = _rnd.Next(count);
        }
        if (i >= count) throw Platform::ArgumentOutOfRangeException("index");
        return self[static_cast<std::size_t>(i)];
    }

    // Inserts the items at `index`, `index` + 1, ... in sequence order. An index
    // outside [0, count] raises ArgumentOutOfRangeException at the first item;
    // the receiver itself, or a view into its storage, as `items` raises
    // InvalidOperationException once it has been changed, as walking a changed
    // collection does. Other views are copied first: they may reach into it.
    template <IndexableList L, std::ranges::input_range R>
    static void InsertRange(L& self, int32_t index, R&& items) {
        if constexpr (CollectionTraits::MayAlias<L, R>) {
            auto copy = CollectionTraits::CopyOf(items);
            InsertRange(self, index, copy);
        } else {
            if (CollectionTraits::SharesStorage(self, items)) {
                auto it = std::ranges::begin(items);
                if (it == std::ranges::end(items)) return;
                auto first = *it;  // a copy: the insertion may move the original
                InsertAt(self, index, std::move(first));
                throw CollectionModified();
            }
            for (auto&& item : items) InsertAt(self, index++, item);
        }
    }

    template <IndexableList L>
    static typename L::value_type AtWrapped(const L& self, int32_t index) {
        return self[static_cast<std::size_t>(WrapIndex(index, Count(self)))];
    }
    template <IndexableList L>
    static typename L::value_type AtWrappedOrDefault(const L& self, int32_t index,
                                                     typename L::value_type defaultValue = {}) {
        if (Count(self) < 1) return defaultValue;
        return AtWrapped(self, index);
    }
    template <IndexableList L>
    static void SetAtWrapped(L& self, int32_t index, typename L::value_type value) {
        self[static_cast<std::size_t>(WrapIndex(index, Count(self)))] = std::move(value);
    }
    template <IndexableList L>
    static int32_t IndexOfOrDefault(const L& self, const typename L::value_type& value, int32_t defaultIndex) {
        auto it = std::find(std::begin(self), std::end(self), value);
        return it == std::end(self) ? defaultIndex : static_cast<int32_t>(std::distance(std::begin(self), it));
    }

    // Disposes every item in index order, then clears. A missing item or a
    // failing disposal stops the walk; the list is then not cleared.
    template <IndexableList L>
        requires CollectionTraits::Disposable<typename L::value_type>
    static void ClearAndDispose(L& self) {
        for (auto& item : self) CollectionTraits::Deref(item).Dispose();
        self.clear();
    }

    // ---- untyped lists

    // The receiver or a view into it as `items` behaves as in InsertRange.
    template <std::ranges::input_range R>
    static void AddRangeUntyped(std::vector<Platform::Value>& self, R&& items) {
        using Self = std::vector<Platform::Value>;
        if constexpr (CollectionTraits::MayAlias<Self, R>) {
            auto copy = CollectionTraits::CopyOf(items);
            AddRangeUntyped(self, copy);
        } else {
            if (CollectionTraits::SharesStorage(self, items)) {
                auto it = std::ranges::begin(items);
                if (it == std::ranges::end(items)) return;
                Platform::Value first(*it);
                self.push_back(std::move(first));
                throw CollectionModified();
            }
            for (auto&& item : items) self.push_back(Platform::Value(item));
        }
    }
    template <std::ranges::input_range R>
    static void RemoveRangeUntyped(std::vector<Platform::Value>& self, R&& items) {
        using Self = std::vector<Platform::Value>;
        if constexpr (CollectionTraits::MayAlias<Self, R>) {
            auto copy = CollectionTraits::CopyOf(items);
            RemoveRangeUntyped(self, copy);
        } else {
            const bool own = CollectionTraits::SharesStorage(self, items);
            for (auto&& item : items) {
                const Platform::Value& v = item;
                auto it = std::find(self.begin(), self.end(), v);
                if (it != self.end()) self.erase(it);
                if (own) throw CollectionModified();  // the walk's own list has changed
            }
        }
    }
    // Clears first, so the receiver itself (or a view into it) as `items` leaves it empty.
    template <std::ranges::input_range R>
    static void ReplaceUntyped(std::vector<Platform::Value>& self, R&& items) {
        using Self = std::vector<Platform::Value>;
        if constexpr (CollectionTraits::MayAlias<Self, R>) {
            auto copy = CollectionTraits::CopyOf(items);
            self.clear();
            AddRangeUntyped(self, copy);
        } else {
            const bool own = CollectionTraits::SharesStorage(self, items);
            self.clear();
            if (!own) AddRangeUntyped(self, std::forward<R>(items));
        }
    }

private:
    // index modulo count in [0, count); an empty list has no index to wrap to.
    static int32_t WrapIndex(int32_t index, int32_t count) {
        if (count == 0) throw Platform::IndexOutOfRangeException();
        if (index >= count) return index % count;
        if (index < 0) {
            const int32_t r = index % count;
            return r == 0 ? 0 : count + r;
        }
        return index;
    }

    template <class L>
    static int32_t Count(const L& l) {
        return static_cast<int32_t>(l.size());
    }
    template <class L, class V>
    static void InsertAt(L& l, int32_t index, V&& v) {
        if (index < 0 || index > Count(l)) throw Platform::ArgumentOutOfRangeException("index");
        l.insert(l.begin() + index, std::forward<V>(v));
    }
    static Platform::InvalidOperationException CollectionModified() {
        return Platform::InvalidOperationException("Collection was modified; enumeration operation may not execute.");
    }

    // The shared generator: seeded differently in every run, made before
    // first use and kept for the whole process.
    inline static Platform::Random _rnd;
    inline static std::mutex _rndMutex;
};

}  // namespace Orvane
