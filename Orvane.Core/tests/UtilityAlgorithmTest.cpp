#include <gtest/gtest.h>

#include "CultureScope.h"
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include "Orvane.Core/utility/Algorithm.h"
#include "platform/core/Errors.h"

using Orvane::Utility::Algorithm;
using Platform::String;

namespace {

// An item whose key may repeat; the tag tells equal-keyed items apart.
struct Item {
    int key;
    char tag;
    bool operator==(const Item&) const = default;
};
int KeyOf(const Item& i) { return i.key; }

std::vector<char> Tags(const std::vector<Item>& v) {
    std::vector<char> out;
    out.reserve(v.size());
    for (const Item& i : v) out.push_back(i.tag);
    return out;
}

}  // namespace

TEST(UtilityAlgorithmExchangeSort, OrdersByKeyAndByComparison) {
    std::vector<int> a{3, 1, 2};
    Algorithm::SortByAscend(a, [](const int& x) { return x; });
    EXPECT_EQ(a, (std::vector<int>{1, 2, 3}));
    Algorithm::SortByDescend(a, [](const int& x) { return x; });
    EXPECT_EQ(a, (std::vector<int>{3, 2, 1}));
    Algorithm::SortByAscend(a, [](const int& x, const int& y) { return x - y; });
    EXPECT_EQ(a, (std::vector<int>{1, 2, 3}));
    Algorithm::SortByDescend(a, [](const int& x, const int& y) { return x - y; });
    EXPECT_EQ(a, (std::vector<int>{3, 2, 1}));
}

TEST(UtilityAlgorithmExchangeSort, EqualKeysEndWhereTheFullDoubleLoopPutsThem) {
    // The n x n loop exchanges the two 1s on the way: a stable sort would not.
    std::vector<Item> v{{1, 'a'}, {1, 'b'}, {0, 'c'}};
    Algorithm::SortByAscend(v, KeyOf);
    EXPECT_EQ(Tags(v), (std::vector<char>{'c', 'b', 'a'}));
}

TEST(UtilityAlgorithmExchangeSort, OneItemIsComparedWithItselfOnce) {
    std::vector<int> one{7};
    int calls = 0;
    Algorithm::SortByAscend(one, [&](const int& x, const int& y) {
        ++calls;
        EXPECT_EQ(&x, &y);
        return 0;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(UtilityAlgorithmQuickSort, SortsRangesInBothDirections) {
    std::vector<int> v(500);
    std::iota(v.begin(), v.end(), 0);
    Algorithm::Shuffle(v, 11);
    std::vector<int> asc = v, desc = v;
    Algorithm::SortByAscend(
        asc, [](const int& x) { return x; }, 0, 499);
    EXPECT_TRUE(std::is_sorted(asc.begin(), asc.end()));
    Algorithm::SortByDescend(
        desc, [](const int& x) { return x; }, 0, 499);
    EXPECT_TRUE(std::is_sorted(desc.rbegin(), desc.rend()));
    // Only [start, end] moves.
    std::vector<int> part{9, 3, 2, 1, 0};
    Algorithm::SortByAscend(
        part, [](const int& x) { return x; }, 1, 3);
    EXPECT_EQ(part, (std::vector<int>{9, 1, 2, 3, 0}));
}

// Lists that are indexable but not contiguous sort in place as well.
TEST(UtilityAlgorithmQuickSort, SortsADequeInPlace) {
    Platform::Random r(3);
    std::deque<int> d;
    for (int i = 0; i < 3000; ++i) d.push_back(r.Next(100));
    std::vector<int> expected(d.begin(), d.end());
    std::sort(expected.begin(), expected.end());
    Algorithm::SortByAscend(
        d, [](const int& x) { return x; }, 0, static_cast<int32_t>(d.size()) - 1);
    EXPECT_EQ(std::vector<int>(d.begin(), d.end()), expected);
}

TEST(UtilityAlgorithmQuickSort, EqualKeysFollowTheFirstItemPivotPartition) {
    // Partitioning around the first item keeps keys equal to the pivot on its
    // right and the smaller ones in their order: b and d stay reversed.
    std::vector<Item> v{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}};
    Algorithm::SortByAscend(v, KeyOf, 0, 3);
    EXPECT_EQ(Tags(v), (std::vector<char>{'d', 'b', 'a', 'c'}));

    std::vector<Item> same{{5, 'a'}, {5, 'b'}, {5, 'c'}, {5, 'd'}};
    Algorithm::SortByDescend(same, KeyOf, 0, 3);
    EXPECT_EQ(Tags(same), (std::vector<char>{'a', 'b', 'c', 'd'}));
}

TEST(UtilityAlgorithmQuickSort, ReversedAndOrderedInputsComeOutSorted) {
    for (int dir : {1, -1}) {
        std::vector<int> v(2000);
        std::iota(v.begin(), v.end(), 0);
        if (dir < 0) std::reverse(v.begin(), v.end());
        std::vector<int> expected = v;
        std::sort(expected.begin(), expected.end());
        Algorithm::SortByAscend(
            v, [](const int& x) { return x; }, 0, 1999);
        EXPECT_EQ(v, expected);
    }
}

// Pairs of equal keys in reverse order defeat both one-pass short cuts and the
// first-item pivot; the work must still grow as n log n, not n squared.
TEST(UtilityAlgorithmQuickSort, ReversedKeysWithRepeatsCostNLogNKeyCalls) {
    constexpr int n = 4000;
    for (int dir : {1, -1}) {
        std::vector<Item> v;
        v.reserve(n);
        for (int i = 0; i < n; ++i) v.push_back({dir > 0 ? (n - 1 - i) / 2 : i / 2, static_cast<char>('a' + i % 2)});
        long calls = 0;
        const auto key = [&](const Item& x) {
            ++calls;
            return x.key;
        };
        if (dir > 0) Algorithm::SortByAscend(v, key, 0, n - 1);
        else Algorithm::SortByDescend(v, key, 0, n - 1);
        const double nLogN = n * std::log2(static_cast<double>(n));
        EXPECT_LT(static_cast<double>(calls), 8 * nLogN) << dir;  // the pivot-only form makes about n * n / 3
        for (int i = 1; i < n; ++i) {
            const int c = v[i - 1].key - v[i].key;
            ASSERT_TRUE(dir > 0 ? c <= 0 : c >= 0) << dir << " at " << i;
        }
    }
}

namespace {
// The partition steps as written, recursing on both sides; `depth` reports the
// deepest partition.
void PlainQuickSort(std::vector<Item>& v, int start, int end, int level, int& depth) {
    if (start >= end) return;
    depth = std::max(depth, level + 1);
    std::swap(v[start], v[end]);
    const int pivot = v[end].key;
    int s = start;
    for (int i = start; i < end; ++i)
        if (v[i].key < pivot) std::swap(v[i], v[s++]);
    std::swap(v[s], v[end]);
    PlainQuickSort(v, start, s - 1, level + 1, depth);
    PlainQuickSort(v, s + 1, end, level + 1, depth);
}
}  // namespace

// Within the depth bound the order of equal keys is the partitions' own.
TEST(UtilityAlgorithmQuickSort, EqualKeysWithinTheDepthBoundKeepThePartitionOrder) {
    Platform::Random r(5);
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = 2 + r.Next(60);
        std::vector<Item> v;
        v.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) v.push_back({r.Next(5), static_cast<char>('a' + i % 26)});
        std::vector<Item> expected = v;
        int depth = 0;
        PlainQuickSort(expected, 0, n - 1, 0, depth);
        if (depth > 2 * static_cast<int>(std::floor(std::log2(n)))) continue;
        Algorithm::SortByAscend(v, KeyOf, 0, n - 1);
        ASSERT_EQ(Tags(v), Tags(expected)) << "round " << round;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

namespace {
void* SortRotatedOnSmallStack(void* arg) {
    auto* v = static_cast<std::vector<int>*>(arg);
    Algorithm::SortByAscend(
        *v, [](const int& x) { return x; }, 0, static_cast<int32_t>(v->size()) - 1);
    return nullptr;
}
}  // namespace

TEST(UtilityAlgorithmQuickSort, WorstCaseInputDoesNotRecurseDeeply) {
    // 1, 2, ..., n-1, 0 splits off one item per partition: a recursion as deep as
    // the range would overflow this small stack.
    std::vector<int> v(3000);
    std::iota(v.begin(), v.end(), 1);
    v.back() = 0;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, static_cast<size_t>(256) * 1024);
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, &attr, SortRotatedOnSmallStack, &v), 0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
}

TEST(UtilityAlgorithmQuickSort, ArgumentChecksAndEmptyRanges) {
    std::vector<int>* none = nullptr;
    std::function<int(const int&)> noHandler;
    try {
        Algorithm::SortByAscend(none, noHandler, 0, 3);
        FAIL();
    } catch (const Platform::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), String("QuickSortByAscend : array is null"));
    }
    std::vector<int> v{2, 1};
    try {
        Algorithm::SortByDescend(v, noHandler, 0, 1);
        FAIL();
    } catch (const Platform::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), String("SortByDescend : handler is null"));
    }
    int calls = 0;
    auto counting = [&](const int& x) {
        ++calls;
        return x;
    };
    Algorithm::SortByAscend(v, counting, 1, 1);
    Algorithm::SortByAscend(v, counting, -1, 1);
    Algorithm::SortByAscend(v, counting, 1, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(v, (std::vector<int>{2, 1}));
    EXPECT_THROW(Algorithm::SortByAscend(v, counting, 0, 2), Platform::IndexOutOfRangeException);
}

TEST(UtilityAlgorithmListSort, SortsByKeyAndKeepsItemsWhenAKeyFails) {
    std::vector<int> v{1, 3, 2};
    Algorithm::SortByDescending(v, [](const int& x) { return x; });
    EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
    Algorithm::SortByAscending(v, [](const int& x) { return x; });
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));

    std::vector<std::shared_ptr<int>> owned;
    owned.reserve(40);
    for (int i = 0; i < 40; ++i) owned.push_back(std::make_shared<int>((i * 17) % 40));
    int calls = 0;
    EXPECT_THROW(Algorithm::SortByAscending(owned,
                                            [&](const std::shared_ptr<int>& p) {
                                                if (++calls == 60) throw Platform::FormatException();
                                                return *p;
                                            }),
                 Platform::FormatException);
    std::vector<int> seen;
    seen.reserve(owned.size());
    for (auto& p : owned) seen.push_back(p ? *p : -1);
    std::sort(seen.begin(), seen.end());
    std::vector<int> all(40);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(seen, all);
}

TEST(UtilityAlgorithmListSort, NanKeysSortFirstWithoutBreakingTheOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> v;
    v.reserve(100);
    for (int i = 0; i < 100; ++i) v.push_back(i % 7 == 0 ? nan : (i * 37) % 100);
    Algorithm::SortByAscending(v, [](const double& x) { return x; });
    const auto firstNumber = std::find_if(v.begin(), v.end(), [](double x) { return !std::isnan(x); });
    EXPECT_EQ(firstNumber - v.begin(), 15);
    EXPECT_TRUE(std::is_sorted(firstNumber, v.end()));
}

TEST(UtilityAlgorithmListSort, TextKeysUseCultureOrder) {
    // Ordinal order would put "B" first.
    std::vector<String> v{String("b"), String("B"), String("a")};
    Algorithm::SortByAscending(v, [](const String& s) { return s; });
    EXPECT_EQ(v, (std::vector<String>{String("a"), String("b"), String("B")}));
    std::vector<String> withNull{String("a"), String()};
    EXPECT_THROW(Algorithm::SortByAscend(withNull, [](const String& s) { return s; }),
                 Platform::NullReferenceException);
}

TEST(UtilityAlgorithmSelection, EarliestBestWinsAndEmptyListsFail) {
    std::vector<Item> maxKeys{{2, 'a'}, {5, 'b'}, {5, 'c'}};
    EXPECT_EQ(Algorithm::Max(maxKeys, KeyOf).tag, 'b');
    std::vector<Item> minKeys{{4, 'a'}, {1, 'b'}, {1, 'c'}};
    EXPECT_EQ(Algorithm::Min(minKeys, KeyOf).tag, 'b');
    auto byKey = [](const Item& x, const Item& y) { return x.key - y.key; };
    EXPECT_EQ(Algorithm::Max(maxKeys, byKey).tag, 'b');
    EXPECT_EQ(Algorithm::Min(minKeys, byKey).tag, 'b');

    std::vector<Item> empty;
    EXPECT_THROW(Algorithm::Min(empty, KeyOf), Platform::IndexOutOfRangeException);
    EXPECT_THROW(Algorithm::Max(empty, byKey), Platform::IndexOutOfRangeException);
    std::vector<Item>* none = nullptr;
    EXPECT_THROW(Algorithm::Max(none, KeyOf), Platform::NullReferenceException);
}

TEST(UtilityAlgorithmSearch, FindAndFindAll) {
    std::vector<std::shared_ptr<int>> v{std::make_shared<int>(1), std::make_shared<int>(4), std::make_shared<int>(6)};
    auto even = [](const std::shared_ptr<int>& p) { return *p % 2 == 0; };
    EXPECT_EQ(Algorithm::Find(v, even), v[1]);
    EXPECT_EQ(Algorithm::Find(v, [](const std::shared_ptr<int>& p) { return *p > 9; }), nullptr);
    EXPECT_EQ(Algorithm::FindAll(v, even), (std::vector<std::shared_ptr<int>>{v[1], v[2]}));
    EXPECT_TRUE(Algorithm::FindAll(v, [](const std::shared_ptr<int>&) { return false; }).empty());
}

TEST(UtilityAlgorithmSearch, BinarySearch) {
    struct Case {
        std::vector<int> keys;
        int target;
        int expected;
    } cases[] = {
        {{}, 1, -1}, {{1, 3, 5}, 5, 2}, {{1, 3, 5}, 4, -1}, {{1, 3, 5}, 1, 0}, {{1, 3, 5}, 0, -1}, {{1, 3, 5}, 6, -1},
    };
    for (const Case& c : cases) {
        int calls = 0;
        const int got = Algorithm::BinarySearch(c.keys, c.target, [&](const int& x) {
            ++calls;
            return x;
        });
        EXPECT_EQ(got, c.expected) << "target " << c.target;
        if (c.keys.empty()) {
            EXPECT_EQ(calls, 0);
        }
    }
}

TEST(UtilityAlgorithmSwap, ExchangesVariablesAndItems) {
    String a("x"), b("y");
    Algorithm::Swap(a, b);
    EXPECT_EQ(a, String("y"));
    EXPECT_EQ(b, String("x"));
    std::vector<int> v{1, 2, 3};
    Algorithm::Swap(v, 0, 2);
    EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
    EXPECT_THROW(Algorithm::Swap(v, 0, 3), Platform::IndexOutOfRangeException);
    EXPECT_THROW(Algorithm::Swap(v, -1, 0), Platform::IndexOutOfRangeException);
}

TEST(UtilityAlgorithmDistinct, RemovesAdjacentRepeatsOnly) {
    struct Case {
        std::vector<int> in, out;
    } cases[] = {{{1, 1, 2, 2, 1}, {1, 2, 1}}, {{7}, {7}}, {{3, 3, 3}, {3}}};
    for (const Case& c : cases) EXPECT_EQ(Algorithm::Distinct(c.in), c.out);
    // Kept on purpose: the first item is read even when there is none.
    std::vector<int> empty;
    EXPECT_THROW(Algorithm::Distinct(empty), Platform::IndexOutOfRangeException);
}
