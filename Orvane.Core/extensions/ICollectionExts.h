#pragma once
// Extension operations on collections, receiver first. A collection is a
// sequence container (add = push_back) or a set (add = insert); removal takes
// out the first equal item, or nothing when there is none.
#include <algorithm>
#include <memory>
#include <ranges>

#include "platform/core/Errors.h"

namespace Orvane {

template <class C>
concept SequenceCollection = requires(C& c, const typename C::value_type& v) {
    c.push_back(v);
    c.erase(c.begin());
    c.clear();
};
template <class C>
concept SetCollection = !SequenceCollection<C> && requires(C& c, const typename C::value_type& v) {
    c.insert(v);
    c.find(v);
    c.erase(c.find(v));
    c.clear();
};
template <class C>
concept Collection = SequenceCollection<C> || SetCollection<C>;

class ICollectionExts {
public:
    template <Collection C, std::ranges::input_range R>
    static void AddRange(C& self, R&& items) {
        if (IsSelf(self, items)) {
            // Walking a collection while adding to it fails once it has changed.
            if (self.empty()) return;
            auto first = *self.begin();
            Add(self, std::move(first));
            throw Modified();
        }
        for (auto&& item : items) Add(self, item);
    }
    template <Collection C, std::ranges::input_range R>
    static void RemoveRange(C& self, R&& items) {
        if (IsSelf(self, items)) {
            if (self.empty()) return;
            auto first = *self.begin();
            Remove(self, first);
            throw Modified();
        }
        for (auto&& item : items) Remove(self, item);
    }
    // Clears first, so the receiver itself as `items` leaves it empty.
    template <Collection C, std::ranges::input_range R>
    static void Replace(C& self, R&& items) {
        self.clear();
        AddRange(self, std::forward<R>(items));
    }

private:
    template <class C, class V>
    static void Add(C& c, V&& v) {
        if constexpr (SequenceCollection<C>)
            c.push_back(std::forward<V>(v));
        else
            c.insert(std::forward<V>(v));
    }
    template <class C, class V>
    static void Remove(C& c, const V& v) {
        if constexpr (SequenceCollection<C>) {
            auto it = std::find(c.begin(), c.end(), v);
            if (it != c.end()) c.erase(it);
        } else {
            auto it = c.find(v);
            if (it != c.end()) c.erase(it);
        }
    }
    template <class A, class B>
    static bool IsSelf(const A& a, const B& b) {
        return static_cast<const void*>(std::addressof(a)) == static_cast<const void*>(std::addressof(b));
    }
    static Platform::InvalidOperationException Modified() {
        return Platform::InvalidOperationException(
            "Collection was modified; enumeration operation may not execute.");
    }
};

}  // namespace Orvane
