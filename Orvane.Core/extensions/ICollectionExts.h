#pragma once
// Extension operations on collections, receiver first. A collection is a
// sequence container (add = push_back) or a set (add = insert); removal takes
// out the first equal item, or nothing when there is none.
#include <algorithm>
#include <memory>
#include <ranges>

#include "Orvane.Core/extensions/CollectionTraits.h"
#include "platform/core/Errors.h"

namespace Orvane {

template <class C>
concept SequenceCollection = requires(C& c, const typename C::value_type& v) {
    c.push_back(v);
    c.erase(c.begin());
    c.clear();
};
template <class C>
concept SetCollection = !SequenceCollection<C> && requires(C & c, const typename C::value_type& v) {
    c.insert(v);
    c.find(v);
    c.erase(c.find(v));
    c.clear();
};
template <class C>
concept Collection = SequenceCollection<C> || SetCollection<C>;

class ICollectionExts {
public:
    // Items that are the receiver or a view into its storage are walked as
    // the receiver: the first one is added, then the changed walk raises. A set
    // is the exception: adding its own items changes nothing, so nothing raises.
    // Other views are copied first, since they may reach into the receiver.
    template <Collection C, std::ranges::input_range R>
    static void AddRange(C& self, R&& items) {
        if constexpr (CollectionTraits::MayAlias<C, R>) {
            auto copy = CollectionTraits::CopyOf(items);
            AddRange(self, copy);
        } else {
            if (CollectionTraits::SharesStorage(self, items)) {
                if constexpr (SetCollection<C>) return;
                auto it = std::ranges::begin(items);
                if (it == std::ranges::end(items)) return;
                auto first = *it;  // a copy: the receiver's growth may move the original
                Add(self, std::move(first));
                throw Modified();
            }
            for (auto&& item : items) Add(self, item);
        }
    }
    template <Collection C, std::ranges::input_range R>
    static void RemoveRange(C& self, R&& items) {
        if constexpr (CollectionTraits::MayAlias<C, R>) {
            auto copy = CollectionTraits::CopyOf(items);
            RemoveRange(self, copy);
        } else {
            if (CollectionTraits::SharesStorage(self, items)) {
                auto it = std::ranges::begin(items);
                if (it == std::ranges::end(items)) return;
                auto first = *it;
                Remove(self, first);
                throw Modified();
            }
            for (auto&& item : items) Remove(self, item);
        }
    }
    // Clears first, so the receiver itself (or a view into it) as `items` leaves it empty.
    template <Collection C, std::ranges::input_range R>
    static void Replace(C& self, R&& items) {
        if constexpr (CollectionTraits::MayAlias<C, R>) {
            auto copy = CollectionTraits::CopyOf(items);
            self.clear();
            AddRange(self, copy);
        } else {
            const bool own = CollectionTraits::SharesStorage(self, items);
            self.clear();
            if (!own) AddRange(self, std::forward<R>(items));
        }
    }

private:
    template <class C, class V>
    static void Add(C& c, V&& v) {
        if constexpr (SequenceCollection<C>) c.push_back(std::forward<V>(v));
        else c.insert(std::forward<V>(v));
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
    static Platform::InvalidOperationException Modified() {
        return Platform::InvalidOperationException("Collection was modified; enumeration operation may not execute.");
    }
};

}  // namespace Orvane
