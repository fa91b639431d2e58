#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Orvane.Core/extensions/ICollectionExts.h"
#include "Orvane.Core/extensions/IDictionaryExts.h"
#include "Orvane.Core/extensions/ListExts.h"
#include "platform/core/Random.h"
#include "platform/core/String.h"
#include "platform/core/Value.h"

using namespace Platform;
using Orvane::ICollectionExts;
using Orvane::IDictionaryExts;
using Orvane::ListExts;

namespace {

using Strs = std::vector<std::string>;

// The views the receiver tests pass. clang before 15 cannot instantiate the
// standard library's view_interface (the base of every standard view), so
// there plain views of the same shape stand in: contiguous, reversed, and
// a sub-range of a node-based list.
#if defined(__clang__) && __clang_major__ < 15
template <class It>
struct PlainView : std::ranges::view_base {
    It first{}, last{};
    PlainView() = default;
    PlainView(It f, It l) : first(f), last(l) {}
    It begin() const { return first; }
    It end() const { return last; }
};
template <class C>
auto AllOf(C& c) {
    return PlainView(c.begin(), c.end());
}
template <class C>
auto Reversed(C& c) {
    return PlainView(c.rbegin(), c.rend());
}
template <class C>
auto SubrangeOf(C& c) {
    return PlainView(c.begin(), c.end());
}
#else
template <class C>
auto AllOf(C& c) {
    return std::views::all(c);
}
template <class C>
auto Reversed(C& c) {
    return c | std::views::reverse;
}
template <class C>
auto SubrangeOf(C& c) {
    return std::ranges::subrange(c.begin(), c.end());
}
#endif

// ---------------------------------------------------------------- ListExts

TEST(CollectionListExts, WrappedIndexingFollowsModuloForEveryIndex) {
    const std::vector<std::string> abc{"a", "b", "c"};
    struct Case {
        int32_t index;
        const char* expected;
    } cases[] = {{5, "c"},  {3, "a"},  {2, "c"}, {0, "a"},         {-1, "c"},
                 {-3, "a"}, {-4, "c"}, {4, "b"}, {INT32_MIN, "b"}, {INT32_MAX, "b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ListExts::AtWrapped(abc, c.index), c.expected);
        EXPECT_EQ(ListExts::AtWrappedOrDefault(abc, c.index, std::string("none")), c.expected);
        auto copy = abc;
        ListExts::SetAtWrapped(copy, c.index, std::string("X"));
        auto expectedList = abc;
        expectedList[static_cast<size_t>(c.expected[0] - 'a')] = "X";
        EXPECT_EQ(copy, expectedList);
    }
}

TEST(CollectionListExts, WrappedIndexingOnAnEmptyList) {
    std::deque<int> empty;
    for (int32_t i : {0, 1, -1, 7}) {
        EXPECT_THROW(ListExts::AtWrapped(empty, i), IndexOutOfRangeException);
        EXPECT_THROW(ListExts::SetAtWrapped(empty, i, 1), IndexOutOfRangeException);
        EXPECT_EQ(ListExts::AtWrappedOrDefault(empty, i, 42), 42);
        EXPECT_EQ(ListExts::AtWrappedOrDefault(empty, i), 0);
    }
}

TEST(CollectionListExts, FirstLastAndRemovalsAtTheEnds) {
    std::vector<String>* missing = nullptr;
    EXPECT_TRUE(ListExts::First(missing).IsNull());
    EXPECT_TRUE(ListExts::Last(missing).IsNull());
    EXPECT_TRUE(ListExts::RemoveFirst(missing).IsNull());
    EXPECT_TRUE(ListExts::RemoveLast(missing).IsNull());
    std::vector<int> none;
    EXPECT_EQ(ListExts::RemoveLast(none), 0);
    EXPECT_EQ(ListExts::First(none), 0);

    Strs xyz{"x", "y", "z"};
    EXPECT_EQ(ListExts::First(xyz), "x");
    EXPECT_EQ(ListExts::Last(&xyz), "z");
    EXPECT_EQ(ListExts::RemoveFirst(xyz), "x");
    EXPECT_EQ(xyz, (Strs{"y", "z"}));
    Strs xyz2{"x", "y", "z"};
    EXPECT_EQ(ListExts::RemoveLast(&xyz2), "z");
    EXPECT_EQ(xyz2, (Strs{"x", "y"}));
}

TEST(CollectionListExts, InsertRangeKeepsSequenceOrder) {
    struct Case {
        int32_t index;
        Strs expected;
    } cases[] = {{0, {"b", "c", "a", "d"}}, {1, {"a", "b", "c", "d"}}, {2, {"a", "d", "b", "c"}}};
    for (const auto& c : cases) {
        Strs l{"a", "d"};
        ListExts::InsertRange(l, c.index, std::list<std::string>{"b", "c"});
        EXPECT_EQ(l, c.expected) << c.index;
    }
}

TEST(CollectionListExts, InsertRangeErrors) {
    for (int32_t bad : {-1, 3}) {
        Strs l{"a", "d"};
        EXPECT_THROW(ListExts::InsertRange(l, bad, Strs{"b"}), ArgumentOutOfRangeException);
        EXPECT_EQ(l.size(), 2u);
        // An empty range never reaches the index check.
        EXPECT_NO_THROW(ListExts::InsertRange(l, bad, Strs{}));
    }
    // Running past the end of the list part-way: earlier items stay.
    Strs l{"a"};
    EXPECT_NO_THROW(ListExts::InsertRange(l, 1, Strs{"b", "c"}));
    EXPECT_EQ(l, (Strs{"a", "b", "c"}));

    Strs self{"p", "q"};
    EXPECT_THROW(ListExts::InsertRange(self, 1, self), InvalidOperationException);
    EXPECT_EQ(self, (Strs{"p", "p", "q"}));  // the first item went in before the walk failed
    Strs emptySelf;
    EXPECT_NO_THROW(ListExts::InsertRange(emptySelf, 0, emptySelf));
}

TEST(CollectionListExts, IndexOfOrDefault) {
    std::vector<int> l{4, 7, 4};
    EXPECT_EQ(ListExts::IndexOfOrDefault(l, 4, 9), 0);
    EXPECT_EQ(ListExts::IndexOfOrDefault(l, 7, 9), 1);
    EXPECT_EQ(ListExts::IndexOfOrDefault(l, 5, 7), 7);
}

TEST(CollectionListExts, RandomItemFollowsTheGeneratorAndFailsOnEmpty) {
    const std::vector<int> one{11};
    Random r(3);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ListExts::RandomItem(one, &r), 11);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ListExts::RandomItem(one), 11);

    std::vector<int> many(50);
    for (int i = 0; i < 50; ++i) many[i] = i;
    Random a(1234), b(1234), ref(1234);
    for (int i = 0; i < 100; ++i) {
        const int expected = many[ref.Next(50)];
        EXPECT_EQ(ListExts::RandomItem(many, &a), expected);
        EXPECT_EQ(ListExts::RandomItem(many, &b), expected);
    }

    const std::vector<int> empty;
    EXPECT_THROW(ListExts::RandomItem(empty, &r), ArgumentOutOfRangeException);
    EXPECT_THROW(ListExts::RandomItem(empty), ArgumentOutOfRangeException);
}

struct Res {
    Res(int id, std::vector<int>& log, bool fail = false) : id(id), log(log), fail(fail) {}
    void Dispose() {
        log.push_back(id);
        if (fail) throw InvalidOperationException("dispose failed");
    }
    int id;
    std::vector<int>& log;
    bool fail;
};

TEST(CollectionListExts, ClearAndDisposeInOrderAndStopsAtAFailure) {
    std::vector<int> log;
    std::vector<std::shared_ptr<Res>> l{std::make_shared<Res>(1, log), std::make_shared<Res>(2, log),
                                        std::make_shared<Res>(3, log)};
    ListExts::ClearAndDispose(l);
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(l.empty());

    log.clear();
    std::vector<std::shared_ptr<Res>> failing{std::make_shared<Res>(1, log), std::make_shared<Res>(2, log, true),
                                              std::make_shared<Res>(3, log)};
    EXPECT_THROW(ListExts::ClearAndDispose(failing), InvalidOperationException);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(failing.size(), 3u);

    log.clear();
    std::vector<std::shared_ptr<Res>> withNull{std::make_shared<Res>(1, log), nullptr, std::make_shared<Res>(3, log)};
    EXPECT_THROW(ListExts::ClearAndDispose(withNull), NullReferenceException);
    EXPECT_EQ(log, (std::vector<int>{1}));
    EXPECT_EQ(withNull.size(), 3u);
}

TEST(CollectionListExts, UntypedRanges) {
    std::vector<Value> l{Value(1), Value("a"), Value(1), Value(2)};
    ListExts::RemoveRangeUntyped(l, std::vector<Value>{Value(1), Value(9), Value(int64_t{2})});
    // Only the first equal item goes; a 64-bit 2 is not a 32-bit 2.
    EXPECT_EQ(l, (std::vector<Value>{Value("a"), Value(1), Value(2)}));
    ListExts::AddRangeUntyped(l, std::vector<int>{5, 6});
    EXPECT_EQ(l.size(), 5u);
    EXPECT_EQ(l[4], Value(6));
    ListExts::ReplaceUntyped(l, std::vector<Value>{Value(true)});
    EXPECT_EQ(l, (std::vector<Value>{Value(true)}));

    ListExts::ReplaceUntyped(l, l);
    EXPECT_TRUE(l.empty());
    std::vector<Value> self{Value(1)};
    EXPECT_THROW(ListExts::AddRangeUntyped(self, self), InvalidOperationException);
    std::vector<Value> self2{Value(1), Value(2)};
    EXPECT_THROW(ListExts::RemoveRangeUntyped(self2, self2), InvalidOperationException);
}

// ---------------------------------------------------------------- ICollectionExts

TEST(CollectionICollectionExts, RangesOnSequencesAndSets) {
    Strs v{"a", "a", "b"};
    ICollectionExts::RemoveRange(v, Strs{"a", "zz"});
    EXPECT_EQ(v, (Strs{"a", "b"}));
    ICollectionExts::AddRange(v, std::list<std::string>{"c"});
    EXPECT_EQ(v, (Strs{"a", "b", "c"}));
    ICollectionExts::Replace(v, Strs{"q"});
    EXPECT_EQ(v, (Strs{"q"}));

    std::multiset<int> ms{1, 1, 2};
    ICollectionExts::RemoveRange(ms, std::vector<int>{1});
    EXPECT_EQ(ms, (std::multiset<int>{1, 2}));
    std::unordered_set<int> us;
    ICollectionExts::AddRange(us, std::vector<int>{3, 3, 4});
    EXPECT_EQ(us.size(), 2u);
}

TEST(CollectionICollectionExts, ReceiverAsItsOwnItems) {
    Strs v{"a", "b"};
    ICollectionExts::Replace(v, v);
    EXPECT_TRUE(v.empty());
    Strs w{"a"};
    EXPECT_THROW(ICollectionExts::AddRange(w, w), InvalidOperationException);
    Strs e;
    EXPECT_NO_THROW(ICollectionExts::AddRange(e, e));
}

// ---------------------------------------------------------------- IDictionaryExts

enum class Kind : int32_t { A = 0, B = 1 };

struct Thing {
    int n = 7;
};

TEST(CollectionIDictionaryExts, RemoveAndTryRemoveGiveTheValueOrTheDefault) {
    std::unordered_map<int64_t, Kind> kinds{{3, Kind::B}};
    Kind k = Kind::B;
    EXPECT_FALSE(IDictionaryExts::TryRemove(kinds, 4, k));
    EXPECT_EQ(k, Kind::A);
    EXPECT_TRUE(IDictionaryExts::TryRemove(kinds, 3, k));
    EXPECT_EQ(k, Kind::B);
    EXPECT_TRUE(kinds.empty());

    auto obj = std::make_shared<Thing>();
    std::unordered_map<int64_t, std::shared_ptr<Thing>> objs{{1, obj}};
    std::shared_ptr<Thing> out = obj;
    EXPECT_FALSE(IDictionaryExts::Remove(objs, 2, out));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(IDictionaryExts::Remove(objs, 1, out));
    EXPECT_EQ(out, obj);
}

TEST(CollectionIDictionaryExts, TryAddLeavesAPresentValue) {
    std::map<std::string, int> d{{"a", 1}};
    EXPECT_FALSE(IDictionaryExts::TryAdd(d, "a", 2));
    EXPECT_EQ(d["a"], 1);
    EXPECT_TRUE(IDictionaryExts::TryAdd(d, "b", 2));
    EXPECT_EQ(d["b"], 2);
}

TEST(CollectionIDictionaryExts, AddOrUpdateCallsOnlyTheNeededFactory) {
    std::map<String, int> d;
    IDictionaryExts::AddOrUpdate(
        d, String("k"), [](String) { return 1; }, nullptr);
    EXPECT_EQ(d[String("k")], 1);
    IDictionaryExts::AddOrUpdate(d, String("k"), nullptr, [](String, int v) { return v + 10; });
    EXPECT_EQ(d[String("k")], 11);
    EXPECT_THROW(IDictionaryExts::AddOrUpdate(d, String("new"), nullptr, nullptr), NullReferenceException);
    EXPECT_EQ(d.count(String("new")), 0u);
}

TEST(CollectionIDictionaryExts, GetOrDefaultForms) {
    std::unordered_map<std::string, int> d{{"a", 1}};
    EXPECT_EQ(IDictionaryExts::GetOrDefault(d, "a"), 1);
    EXPECT_EQ(IDictionaryExts::GetOrDefault(d, "x"), 0);
    EXPECT_EQ(IDictionaryExts::GetOrDefault(d, "x", 5), 5);

    int calls = 0;
    auto f = [&] { return ++calls * 100; };
    EXPECT_EQ(IDictionaryExts::GetOrDefault(d, "x", f), 100);
    EXPECT_EQ(IDictionaryExts::GetOrDefault(d, "x", f), 200);
    EXPECT_EQ(IDictionaryExts::GetOrDefault(d, "a", f), 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(d.size(), 1u);

    EXPECT_EQ(IDictionaryExts::GetOrDefault(d, "x", std::nullopt), std::nullopt);
    EXPECT_EQ(IDictionaryExts::GetOrDefault(d, "x", std::optional<int>(3)), std::optional<int>(3));
    EXPECT_EQ(IDictionaryExts::GetOrDefault(d, "a", std::optional<int>()), std::optional<int>(1));
    EXPECT_EQ(IDictionaryExts::GetValue(d, "zz"), 0);
    EXPECT_EQ(IDictionaryExts::GetValue(d, "a"), 1);
    EXPECT_EQ(d.size(), 1u);

    // A boolean dictionary must not take a captureless function for a default value.
    std::map<int, bool> flags;
    EXPECT_TRUE(IDictionaryExts::GetOrDefault(flags, 1, [] { return true; }));
    EXPECT_FALSE(IDictionaryExts::GetOrDefault(flags, 1, [] { return false; }));
}

TEST(CollectionIDictionaryExts, GetOrAddStoresOnceAndMakesNewObjects) {
    std::unordered_map<int, std::shared_ptr<Thing>> d;
    auto first = IDictionaryExts::GetOrAdd(d, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->n, 7);
    EXPECT_EQ(IDictionaryExts::GetOrAdd(d, 1), first);

    std::map<int, int> counts;
    EXPECT_EQ(IDictionaryExts::GetOrAdd(counts, 4), 0);
    int calls = 0;
    EXPECT_EQ(IDictionaryExts::GetOrAdd(counts, 5, [&] { return ++calls + 40; }), 41);
    EXPECT_EQ(IDictionaryExts::GetOrAdd(counts, 5, [&] { return ++calls + 40; }), 41);
    EXPECT_EQ(calls, 1);

    // A failing factory stores nothing.
    EXPECT_THROW(IDictionaryExts::GetOrAdd(counts, 6, []() -> int { throw FormatException(); }), FormatException);
    EXPECT_EQ(counts.count(6), 0u);
    EXPECT_THROW(IDictionaryExts::GetOrAdd(counts, 6, std::function<int()>()), NullReferenceException);
    EXPECT_EQ(counts.count(6), 0u);
}

TEST(CollectionIDictionaryExts, GetAndIncrementCountsFromTheStart) {
    std::map<std::string, int32_t> d;
    EXPECT_EQ(IDictionaryExts::GetAndIncrement(d, "a", 5), 5);
    EXPECT_EQ(IDictionaryExts::GetAndIncrement(d, "a", 5), 6);
    EXPECT_EQ(IDictionaryExts::GetAndIncrement(d, "a"), 7);
    EXPECT_EQ(IDictionaryExts::GetAndIncrement(d, "b"), 0);
    EXPECT_EQ(IDictionaryExts::GetAndIncrement(d, "b"), 1);
    d["max"] = INT32_MAX;
    EXPECT_EQ(IDictionaryExts::GetAndIncrement(d, "max"), INT32_MIN);
}

TEST(CollectionIDictionaryExts, InvertSwapsAndRejectsDuplicatesAndNulls) {
    std::map<std::string, int> d{{"a", 1}, {"b", 2}};
    auto inv = IDictionaryExts::Invert(d);
    EXPECT_EQ(inv, (std::map<int, std::string>{{1, "a"}, {2, "b"}}));
    EXPECT_EQ(d.size(), 2u);

    std::unordered_map<std::string, int> dup{{"a", 1}, {"b", 1}};
    EXPECT_THROW(IDictionaryExts::Invert(dup), DuplicateKeyException);

    std::map<int, String> withNull{{1, String("x")}, {2, String()}};
    EXPECT_THROW(IDictionaryExts::Invert(withNull), ArgumentNullException);
}

TEST(CollectionIDictionaryExts, NullKeysAreRejectedEverywhere) {
    std::map<String, int> d{{String("a"), 1}};
    const String null;
    int v = 0;
    EXPECT_THROW(IDictionaryExts::TryAdd(d, null, 1), ArgumentNullException);
    EXPECT_THROW(IDictionaryExts::Remove(d, null, v), ArgumentNullException);
    EXPECT_THROW(IDictionaryExts::TryRemove(d, null, v), ArgumentNullException);
    EXPECT_THROW(IDictionaryExts::AddOrUpdate(
                     d, null, [](String) { return 1; }, nullptr),
                 ArgumentNullException);
    EXPECT_THROW(IDictionaryExts::GetOrDefault(d, null), ArgumentNullException);
    EXPECT_THROW(IDictionaryExts::GetOrDefault(d, null, [] { return 1; }), ArgumentNullException);
    EXPECT_THROW(IDictionaryExts::GetOrDefault(d, null, std::nullopt), ArgumentNullException);
    EXPECT_THROW(IDictionaryExts::GetOrAdd(d, null), ArgumentNullException);
    EXPECT_THROW(IDictionaryExts::GetAndIncrement(d, null), ArgumentNullException);
    EXPECT_THROW(IDictionaryExts::GetValue(d, null), ArgumentNullException);
    EXPECT_EQ(d.size(), 1u);
}

}  // namespace

// ---------------------------------------------------------------- items that live in the receiver

namespace {

// Views into the receiver's own storage are walked as the receiver: the walk
// never reads storage that the receiver's growth has freed.
TEST(CollectionViewsOfTheReceiver, AContiguousViewRaisesAsTheReceiverDoes) {
    struct Case {
        const char* name;
        std::function<void(Strs&)> call;
        Strs after;
    };
    const std::vector<Case> cases = {
        {"AddRange span", [](Strs& v) { ICollectionExts::AddRange(v, std::span<const std::string>(v)); },
         Strs{"a", "b", "c", "a"}},
        {"AddRange sub-range", [](Strs& v) { ICollectionExts::AddRange(v, std::span<std::string>(v).subspan(1)); },
         Strs{"a", "b", "c", "b"}},
        {"AddRange all", [](Strs& v) { ICollectionExts::AddRange(v, AllOf(v)); }, Strs{"a", "b", "c", "a"}},
        {"RemoveRange span", [](Strs& v) { ICollectionExts::RemoveRange(v, std::span<std::string>(v).subspan(1)); },
         Strs{"a", "c"}},
        {"InsertRange span", [](Strs& v) { ListExts::InsertRange(v, 0, std::span<std::string>(v).subspan(2)); },
         Strs{"c", "a", "b", "c"}},
    };
    for (const auto& c : cases) {
        Strs v{"a", "b", "c"};
        v.shrink_to_fit();  // the first growth moves every item
        EXPECT_THROW(c.call(v), InvalidOperationException) << c.name;
        EXPECT_EQ(v, c.after) << c.name;
    }
    Strs v{"a", "b"};
    ICollectionExts::Replace(v, std::span<std::string>(v));
    EXPECT_TRUE(v.empty());  // as the receiver itself: cleared, nothing left to add
}

TEST(CollectionViewsOfTheReceiver, UntypedRangesOverTheirOwnStorageRaise) {
    std::vector<Value> v{Value(1), Value(2)};
    v.shrink_to_fit();
    EXPECT_THROW(ListExts::AddRangeUntyped(v, std::span<const Value>(v)), InvalidOperationException);
    EXPECT_EQ(v, (std::vector<Value>{Value(1), Value(2), Value(1)}));
    EXPECT_THROW(ListExts::RemoveRangeUntyped(v, std::span<const Value>(v).subspan(1)), InvalidOperationException);
    EXPECT_EQ(v, (std::vector<Value>{Value(1), Value(1)}));
    ListExts::ReplaceUntyped(v, std::span<const Value>(v));
    EXPECT_TRUE(v.empty());
}

// Views that cannot be told apart from the receiver cheaply are copied first.
TEST(CollectionViewsOfTheReceiver, OtherViewsAreCopiedBeforeTheWalk) {
    Strs v{"a", "b"};
    v.shrink_to_fit();
    ICollectionExts::AddRange(v, Reversed(v));
    EXPECT_EQ(v, (Strs{"a", "b", "b", "a"}));
    std::deque<std::string> d{"x", "y"};
    ListExts::InsertRange(d, 1, AllOf(d));
    EXPECT_EQ(d, (std::deque<std::string>{"x", "x", "y", "y"}));
    std::list<int> l{1, 2};
    ICollectionExts::AddRange(l, SubrangeOf(l));  // would never end when walked live
    EXPECT_EQ(l, (std::list<int>{1, 2, 1, 2}));
    std::vector<Value> u{Value(1)};
    ListExts::AddRangeUntyped(u, Reversed(u));
    EXPECT_EQ(u, (std::vector<Value>{Value(1), Value(1)}));
}

// Adding a set's own items changes nothing, so nothing raises.
TEST(CollectionViewsOfTheReceiver, ASetAddedToItselfIsUnchanged) {
    std::set<int> s{1, 2, 3};
    EXPECT_NO_THROW(ICollectionExts::AddRange(s, s));
    EXPECT_EQ(s, (std::set<int>{1, 2, 3}));
    std::unordered_set<std::string> us{"a", "b"};
    EXPECT_NO_THROW(ICollectionExts::AddRange(us, AllOf(us)));
    EXPECT_EQ(us.size(), 2u);
    std::set<int> r{1, 2};
    EXPECT_THROW(ICollectionExts::RemoveRange(r, r), InvalidOperationException);  // removing does change it
    EXPECT_EQ(r, (std::set<int>{2}));
}

}  // namespace
