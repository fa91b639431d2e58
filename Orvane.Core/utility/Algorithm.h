#pragma once
// Utility::Algorithm: list algorithms (sorts, selection, search, removal of
// adjacent repeats, exchange) and small random and numeric functions.
//
// An item list is anything with size() and operator[] (std::vector, std::array,
// std::span, the engine's lists), or a pointer to one, which may be null. Every
// index is checked: outside the list raises IndexOutOfRangeException. Keys
// compare with Platform::CompareTo (texts culture-sensitively).
// Key selectors and comparisons share names: a callable of one item is a key
// selector, a callable of two items returning int is a comparison.
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Compare.h"
#include "platform/core/Errors.h"
#include "platform/core/Random.h"
#include "platform/core/String.h"

namespace Orvane::Utility {

namespace detail {

template <class L>
concept ItemList = requires(L& l, size_t i) {
    { l.size() } -> std::convertible_to<size_t>;
    l[i];
};

template <class A>
using ListOf = std::remove_pointer_t<std::remove_cvref_t<A>>;

template <class A>
concept ListArg = ItemList<ListOf<A>>;

template <class A>
using ItemOf = std::remove_cvref_t<decltype(std::declval<ListOf<A>&>()[0])>;

// The list behind a reference or a nullable pointer; a null list is the
// platform's null-reference error on first use.
template <class A>
auto& Deref(A& a) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<A>>) {
        if (!a) throw Platform::NullReferenceException();
        return *a;
    } else {
        return a;
    }
}

template <class A>
bool IsNull(const A& a) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<A>>) return a == nullptr;
    else return false;
}

template <class F>
bool IsNullCallable(const F& f) {
    if constexpr (requires { f == nullptr; }) return f == nullptr;
    else return false;
}

// Calls a callback; a null one (empty std::function, null pointer) is the
// platform's null-reference error.
template <class F, class... Args>
decltype(auto) Call(F& f, Args&&... args) {
    if (IsNullCallable(f)) throw Platform::NullReferenceException();
    return std::invoke(f, std::forward<Args>(args)...);
}

template <class L>
int32_t Count(const L& l) {
    return static_cast<int32_t>(l.size());
}

template <class L>
decltype(auto) At(L& l, int32_t i) {
    if (i < 0 || i >= Count(l)) throw Platform::IndexOutOfRangeException();
    return l[static_cast<size_t>(i)];
}

template <class L>
void SwapAt(L& l, int32_t a, int32_t b) {
    auto saved = At(l, a);
    At(l, a) = At(l, b);
    At(l, b) = std::move(saved);
}

template <class F, class T>
concept KeySelector = std::invocable<F&, const T&> && !std::invocable<F&, const T&, const T&>;

template <class F, class T>
concept Comparison =
    std::invocable<F&, const T&, const T&> && std::convertible_to < std::invoke_result_t<F&, const T&, const T&>,
int > ;

template <class F, class T>
int CompareKeys(F& handler, const T& a, const T& b) {
    return Platform::CompareTo(Call(handler, a), Call(handler, b));
}

// The item list's own item, read through a plain reference (not a proxy).
template <class L>
inline constexpr bool PlainItems = std::is_lvalue_reference_v<decltype(std::declval<L&>()[0])>;

// Items cheap enough to copy that the partition can write both of a pair
// every step instead of branching on the comparison.
template <class L, class T>
inline constexpr bool BranchFree = PlainItems<L>&& std::is_trivially_copyable_v<T> && sizeof(T) <= 16;

template <int Dir, class K>
bool Before(const K& a, const K& b) {
    if constexpr (Dir > 0) return Platform::CompareTo(a, b) < 0;
    else return Platform::CompareTo(a, b) > 0;
}

// Finishes [start, end] with a stable merge sort of its keys, each key taken once.
template <int Dir, class L, class F>
void KeyMergeSort(L& list, F& handler, int32_t start, int32_t end) {
    using T = std::remove_cvref_t<decltype(list[0])>;
    using K = std::remove_cvref_t<std::invoke_result_t<F&, const T&>>;
    std::vector<std::pair<K, int32_t>> keyed;
    keyed.reserve(static_cast<size_t>(end - start) + 1);
    for (int32_t i = start; i <= end; ++i)
        keyed.emplace_back(Call(handler, static_cast<const T&>(list[static_cast<size_t>(i)])), i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return Before<Dir>(a.first, b.first); });
    std::vector<T> items;
    items.reserve(keyed.size());
    for (const auto& k : keyed) items.push_back(std::move(list[static_cast<size_t>(k.second)]));
    for (size_t j = 0; j < items.size(); ++j) list[static_cast<size_t>(start) + j] = std::move(items[j]);
}

// Lomuto partition of [start, end] around the item at `start`: returns the
// pivot's final index. Indices are known to lie in the list.
template <int Dir, class L, class F>
int32_t Partition(L& list, F& handler, int32_t start, int32_t end) {
    using T = std::remove_cvref_t<decltype(list[0])>;
    const auto item = [&](int32_t i) -> decltype(auto) { return list[static_cast<size_t>(i)]; };
    {
        T saved = std::move(item(end));
        item(end) = std::move(item(start));
        item(start) = std::move(saved);
    }
    const auto pivot = Call(handler, static_cast<const T&>(item(end)));
    int32_t s = start;
    if constexpr (BranchFree<L, T>) {
        // Both of the pair are written every step: the same exchanges, no jump to mispredict.
        for (int32_t i = start; i < end; ++i) {
            T& at = item(i);
            T& low = item(s);
            const T x = at, y = low;
            const bool less = Before<Dir>(Call(handler, x), pivot);
            low = less ? x : y;
            at = less ? y : x;
            s += less;
        }
    } else {
        for (int32_t i = start; i < end; ++i) {
            if (Before<Dir>(Call(handler, static_cast<const T&>(item(i))), pivot)) {
                if (i != s) {
                    T saved = std::move(item(i));
                    item(i) = std::move(item(s));
                    item(s) = std::move(saved);
                }
                ++s;
            }
        }
    }
    {
        T saved = std::move(item(s));
        item(s) = std::move(item(end));
        item(end) = std::move(saved);
    }
    return s;
}

template <int Dir, class L, class F>
void QuickSortRange(L& list, F& handler, int32_t start, int32_t end, int depthLeft) {
    using T = std::remove_cvref_t<decltype(list[0])>;
    while (start < end) {
        {
            // One pass over the keys: in order, strictly reversed, or neither.
            bool ordered = true, reversed = true;
            auto prev = Call(handler, static_cast<const T&>(list[static_cast<size_t>(start)]));
            for (int32_t i = start + 1; i <= end && (ordered || reversed); ++i) {
                auto key = Call(handler, static_cast<const T&>(list[static_cast<size_t>(i)]));
                const int c = Platform::CompareTo(prev, key) * Dir;
                if (c > 0) ordered = false;
                if (c <= 0) reversed = false;
                prev = std::move(key);
            }
            if (ordered) return;
            if (reversed) {
                for (int32_t a = start, b = end; a < b; ++a, --b)
                    std::swap(list[static_cast<size_t>(a)], list[static_cast<size_t>(b)]);
                return;
            }
        }
        if (depthLeft-- == 0) {
            KeyMergeSort<Dir>(list, handler, start, end);
            return;
        }
        const int32_t s = Partition<Dir>(list, handler, start, end);
        if (s - start < end - s) {
            QuickSortRange<Dir>(list, handler, start, s - 1, depthLeft);
            start = s + 1;
        } else {
            QuickSortRange<Dir>(list, handler, s + 1, end, depthLeft);
            end = s - 1;
        }
    }
}

// Quick sort of [start, end], Lomuto partition with the range's first item as
// pivot; dir is 1 for ascending, -1 for descending. It recurses into the
// shorter side and loops over the longer one, so the depth stays logarithmic.
// A range already in order is left as the partitions would leave it (unchanged),
// and a range in strictly reverse order has only one possible result, so both
// are settled in one pass. Other inputs that defeat the first-item pivot
// (reversed with repeats, say) are bounded as an introsort is: past 2 log2(n)
// partitions on one path, that range is finished by a stable merge sort of
// its keys. Ranges the partitions settle within that depth come out exactly
// as the partitions leave them.
template <class L, class F>
void QuickSort(L& list, F& handler, int32_t start, int32_t end, int dir) {
    if (start >= end || start < 0) return;
    if (end >= Count(list)) throw Platform::IndexOutOfRangeException();
    int depth = 0;
    for (uint32_t n = static_cast<uint32_t>(end - start + 1); n > 1; n >>= 1) depth += 2;
    if (dir > 0) QuickSortRange<1>(list, handler, start, end, depth);
    else QuickSortRange<-1>(list, handler, start, end, depth);
}

// The literal n by n exchange loop; the order of equal keys depends on it.
template <class L, class C>
void ExchangeSort(L& list, C&& cmp, int sign) {
    const int32_t n = Count(list);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            if (cmp(At(list, i), At(list, j)) * sign < 0) SwapAt(list, i, j);
}

template <class L, class C>
auto Select(L& list, C&& cmp, bool wantMax) {
    auto best = At(list, 0);
    for (int32_t i = 0, n = Count(list); i < n; ++i) {
        const int c = cmp(best, At(list, i));
        if (wantMax ? c < 0 : c > 0) best = At(list, i);
    }
    return best;
}

}  // namespace detail

class Algorithm {
public:
    // ---- Quick sort over the index range [start, end], by key ----

    template <class A, class F>
        requires detail::ListArg<A> && detail::KeySelector<F, detail::ItemOf<A>>
    static void SortByDescend(A&& array, F handler, int32_t start, int32_t end) {
        if (detail::IsNull(array)) throw Platform::ArgumentNullException("SortByDescend : array is null");
        if (detail::IsNullCallable(handler)) throw Platform::ArgumentNullException("SortByDescend : handler is null");
        if (start >= end || start < 0 || end < 0) return;
        detail::QuickSort(detail::Deref(array), handler, start, end, -1);
    }

    template <class A, class F>
        requires detail::ListArg<A> && detail::KeySelector<F, detail::ItemOf<A>>
    static void SortByAscend(A&& array, F handler, int32_t start, int32_t end) {
        if (detail::IsNull(array)) throw Platform::ArgumentNullException("QuickSortByAscend : array is null");
        if (detail::IsNullCallable(handler))
            throw Platform::ArgumentNullException("QuickSortByAscend : handler is null");
        if (start >= end || start < 0 || end < 0) return;
        detail::QuickSort(detail::Deref(array), handler, start, end, 1);
    }

    // ---- Exchange sorts (n by n comparisons) ----

    template <class A, class F>
        requires detail::ListArg<A> && detail::KeySelector<F, detail::ItemOf<A>>
    static void SortByAscend(A&& array, F handler) {
        using T = detail::ItemOf<A>;
        detail::ExchangeSort(
            detail::Deref(array), [&](const T& a, const T& b) { return detail::CompareKeys(handler, a, b); }, 1);
    }

    template <class A, class F>
        requires detail::ListArg<A> && detail::KeySelector<F, detail::ItemOf<A>>
    static void SortByDescend(A&& array, F handler) {
        using T = detail::ItemOf<A>;
        detail::ExchangeSort(
            detail::Deref(array), [&](const T& a, const T& b) { return detail::CompareKeys(handler, a, b); }, -1);
    }

    template <class A, class F>
        requires detail::ListArg<A> && detail::Comparison<F, detail::ItemOf<A>>
    static void SortByAscend(A&& array, F comparison) {
        using T = detail::ItemOf<A>;
        detail::ExchangeSort(
            detail::Deref(array),
            [&](const T& a, const T& b) { return static_cast<int>(detail::Call(comparison, a, b)); }, 1);
    }

    template <class A, class F>
        requires detail::ListArg<A> && detail::Comparison<F, detail::ItemOf<A>>
    static void SortByDescend(A&& array, F comparison) {
        using T = detail::ItemOf<A>;
        detail::ExchangeSort(
            detail::Deref(array),
            [&](const T& a, const T& b) { return static_cast<int>(detail::Call(comparison, a, b)); }, -1);
    }

    // ---- The general (unstable) list sort, by key ----
    // Sorts a copy and writes it back only when every comparison succeeded, so a
    // failing key selector never loses or duplicates an item.

    template <class A, class F>
        requires detail::ListArg<A> && detail::KeySelector<F, detail::ItemOf<A>>
    static void SortByAscending(A&& array, F handler) { ListSort(detail::Deref(array), handler, 1); }

    template <class A, class F>
        requires detail::ListArg<A> && detail::KeySelector<F, detail::ItemOf<A>>
    static void SortByDescending(A&& array, F handler) { ListSort(detail::Deref(array), handler, -1); }

    // ---- Selection: the earliest best item; an empty list raises IndexOutOfRangeException ----

    template <class A, class F>
        requires detail::ListArg<A> && detail::KeySelector<F, detail::ItemOf<A>>
    static detail::ItemOf<A> Min(A&& array, F handler) {
        using T = detail::ItemOf<A>;
        return detail::Select(
            detail::Deref(array), [&](const T& a, const T& b) { return detail::CompareKeys(handler, a, b); }, false);
    }

    template <class A, class F>
        requires detail::ListArg<A> && detail::KeySelector<F, detail::ItemOf<A>>
    static detail::ItemOf<A> Max(A&& array, F handler) {
        using T = detail::ItemOf<A>;
        return detail::Select(
            detail::Deref(array), [&](const T& a, const T& b) { return detail::CompareKeys(handler, a, b); }, true);
    }

    template <class A, class F>
        requires detail::ListArg<A> && detail::Comparison<F, detail::ItemOf<A>>
    static detail::ItemOf<A> Min(A&& array, F comparison) {
        using T = detail::ItemOf<A>;
        return detail::Select(
            detail::Deref(array),
            [&](const T& a, const T& b) { return static_cast<int>(detail::Call(comparison, a, b)); }, false);
    }

    template <class A, class F>
        requires detail::ListArg<A> && detail::Comparison<F, detail::ItemOf<A>>
    static detail::ItemOf<A> Max(A&& array, F comparison) {
        using T = detail::ItemOf<A>;
        return detail::Select(
            detail::Deref(array),
            [&](const T& a, const T& b) { return static_cast<int>(detail::Call(comparison, a, b)); }, true);
    }

    // ---- Search ----

    // The first match, else the default value (null for handles).
    template <class A, class F>
        requires detail::ListArg<A> && std::predicate < F&, const detail::ItemOf<A>
    & > static detail::ItemOf<A> Find(A&& array, F handler) {
        auto& list = detail::Deref(array);
        for (int32_t i = 0, n = detail::Count(list); i < n; ++i)
            if (detail::Call(handler, static_cast<const detail::ItemOf<A>&>(detail::At(list, i))))
                return detail::At(list, i);
        return detail::ItemOf<A>{};
    }

    // Every match in list order; a new array, empty when nothing matches.
    template <class A, class F>
        requires detail::ListArg<A> && std::predicate < F&, const detail::ItemOf<A>
    & > static std::vector<detail::ItemOf<A>> FindAll(A&& array, F handler) {
        auto& list = detail::Deref(array);
        std::vector<detail::ItemOf<A>> out;
        out.reserve(list.size());
        for (int32_t i = 0, n = detail::Count(list); i < n; ++i)
            if (detail::Call(handler, static_cast<const detail::ItemOf<A>&>(detail::At(list, i))))
                out.push_back(detail::At(list, i));
        out.shrink_to_fit();
        return out;
    }

    // Index of an item whose key equals target in a list sorted by ascending key,
    // else -1; with repeated keys, the first one the halving meets.
    template <class A, class K, class F>
        requires detail::ListArg<A> && detail::KeySelector<F, detail::ItemOf<A>>
    static int32_t BinarySearch(A&& array, const K& target, F handler) {
        auto& list = detail::Deref(array);
        using Key = std::remove_cvref_t<std::invoke_result_t<F&, const detail::ItemOf<A>&>>;
        const Key& want = target;
        int32_t lo = 0, hi = detail::Count(list) - 1;
        while (hi >= lo) {
            const int32_t mid = lo + (hi - lo) / 2;
            const int c = Platform::CompareTo(
                detail::Call(handler, static_cast<const detail::ItemOf<A>&>(detail::At(list, mid))), want);
            if (c > 0) hi = mid - 1;
            else if (c == 0) return mid;
            else lo = mid + 1;
        }
        return -1;
    }

    // ---- Exchange and adjacent repeats ----

    template <class T>
    static void Swap(T& t1, T& t2) {
        T saved = std::move(t1);
        t1 = std::move(t2);
        t2 = std::move(saved);
    }

    template <class A>
        requires detail::ListArg<A>
    static void Swap(A&& array, int32_t idxA, int32_t idxB) { detail::SwapAt(detail::Deref(array), idxA, idxB); }

    // The list without adjacent repeats. An empty list raises
    // IndexOutOfRangeException: the first item is read unconditionally.
    template <class A>
        requires detail::ListArg<A>
    static std::vector<detail::ItemOf<A>> Distinct(A&& array) {
        auto& list = detail::Deref(array);
        std::vector<detail::ItemOf<A>> out;
        out.reserve(list.size());
        out.push_back(detail::At(list, 0));
        for (int32_t i = 1, n = detail::Count(list); i < n; ++i)
            if (Platform::CompareTo(out.back(), static_cast<const detail::ItemOf<A>&>(detail::At(list, i))) != 0)
                out.push_back(detail::At(list, i));
        out.shrink_to_fit();
        return out;
    }

    // ---- Random numbers and small math ----

    // Joins decimal digits: the sum of |item i| * 10^(n-1-i). A term outside the
    // 32-bit range raises OverflowException; the sum wraps around.
    static int32_t ConvertIntArrayToInt(const std::vector<int32_t>& array);
    static int32_t ConvertIntArrayToInt(const std::vector<int32_t>* array);

    // A number of `length` decimal digits (leading zeros allowed) from minValue to
    // maxValue inclusive, uniform over the reachable values. length <= 0 raises
    // FormatException; a range no such number reaches raises
    // ArgumentOutOfRangeException.
    static int32_t RandomRange(int32_t length, int32_t minValue, int32_t maxValue);
    // [minValue, maxValue) from a generator made for this call.
    static int32_t RandomRange(int32_t minValue, int32_t maxValue);
    // [minValue, maxValue) from the shared generator; any span, up to the full range.
    static int64_t RandomRange(int64_t minValue, int64_t maxValue);

    // Exchanges every position of [startIndex, startIndex + count) with a random
    // position of the range; not reproducible.
    template <class A>
        requires detail::ListArg<A>
    static void Disrupt(A&& array) {
        auto& list = detail::Deref(array);
        Disrupt(list, 0, detail::Count(list));
    }

    template <class A>
        requires detail::ListArg<A>
    static void Disrupt(A&& array, int32_t startIndex, int32_t count) {
        auto& list = detail::Deref(array);
        const int64_t end64 = static_cast<int64_t>(startIndex) + count;
        const int32_t end = static_cast<int32_t>(std::min<int64_t>(end64, INT32_MAX));
        for (int32_t i = startIndex; i < end; ++i) {
            const int32_t j = RandomRange(startIndex, end);
            if (j != i) detail::SwapAt(list, i, j);
        }
    }

    // Uniform on a grid of 0.0001 in [minValue, maxValue). The bounds times 10000
    // truncate to 32 bits, saturating, NaN giving 0.
    static double AverageRandom(double minValue, double maxValue);
    // Log-normal density at x.
    static double NormalDistributionProbability(double x, double miu, double sigma);
    // A sample in [min, max) by rejection against the density at x = miu.
    static double RandomNormalDistribution(double miu, double sigma, double min, double max);

    static bool IsOdd(int64_t value) noexcept { return (static_cast<uint64_t>(value) & 1u) == 1u; }
    static bool IsEven(int64_t value) noexcept { return (static_cast<uint64_t>(value) & 1u) == 0u; }

    // A reproducible permutation: the same seed and count give the same one.
    template <class A>
        requires detail::ListArg<A>
    static void Shuffle(A&& array, int32_t randomValue) {
        auto& list = detail::Deref(array);
        Platform::Random random(randomValue);
        for (int32_t i = detail::Count(list) - 1; i > 0; --i) detail::SwapAt(list, i, random.Next(i + 1));
    }

private:
    template <class L, class F>
    static void ListSort(L& list, F& handler, int dir) {
        using T = std::remove_cvref_t<decltype(list[0])>;
        const int32_t n = detail::Count(list);
        if (n < 2) return;
        std::vector<T> copy;
        copy.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) copy.push_back(list[static_cast<size_t>(i)]);
        std::sort(copy.begin(), copy.end(),
                  [&](const T& a, const T& b) { return detail::CompareKeys(handler, a, b) * dir < 0; });
        for (int32_t i = 0; i < n; ++i) list[static_cast<size_t>(i)] = std::move(copy[static_cast<size_t>(i)]);
    }
};

}  // namespace Orvane::Utility
