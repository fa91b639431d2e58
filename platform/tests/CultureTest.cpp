#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Compare.h"
#include "platform/core/Culture.h"
#include "platform/core/Errors.h"
#include "platform/tests/CorePrinters.h"

using Platform::Culture;
using Platform::String;

TEST(Culture, InvariantIsTheDefault) {
    const Culture& c = Culture::Current();
    EXPECT_EQ(&c, &Culture::Invariant());
    EXPECT_TRUE(c.IsInvariant());
    EXPECT_EQ(c.DecimalSeparator(), String("."));
    EXPECT_EQ(c.NegativeSign(), String("-"));
    EXPECT_EQ(c.GroupSeparator(), String(","));
    EXPECT_EQ(&Culture::Get(""), &Culture::Invariant());
}

TEST(Culture, NamedCulturesAndUnknownNames) {
    const Culture& de = Culture::Get("de-DE");
    EXPECT_EQ(&Culture::Get("de-DE"), &de);
    EXPECT_EQ(de.Name(), String("de-DE"));
    EXPECT_EQ(de.DecimalSeparator(), String(","));
    EXPECT_EQ(de.GroupSeparator(), String("."));
    EXPECT_THROW(Culture::Get("qq-ZZ"), Platform::ArgumentException);
}

TEST(Culture, CurrentIsPerThreadOverTheDefault) {
    const Culture& fr = Culture::Get("fr-FR");
    Culture::SetCurrent(fr);
    EXPECT_EQ(&Culture::Current(), &fr);
    const Culture* other = nullptr;
    std::thread([&] { other = &Culture::Current(); }).join();
    EXPECT_EQ(other, &Culture::Invariant());
    Culture::ResetCurrent();
    Culture::SetDefault(fr);
    std::thread([&] { other = &Culture::Current(); }).join();
    EXPECT_EQ(other, &fr);
    Culture::SetDefault(Culture::Invariant());
    EXPECT_EQ(&Culture::Current(), &Culture::Invariant());
}

TEST(Culture, CollationOrder) {
    const Culture& inv = Culture::Invariant();
    struct Case {
        const char16_t *a, *b;
        int order, caseless;
    } cases[] = {
        {u"a", u"B", -1, -1},           // ordinal would put "B" first
        {u"b", u"B", -1, 0},            // lower case first; equal ignoring case
        {u"\u00E9", u"e\u0301", 0, 0},  // canonically equivalent
        {u"resume", u"r\u00E9sum\u00E9", -1, -1},
        {u"", u"a", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inv.Compare(c.a, c.b), c.order) << String(c.a).ToUtf8();
        EXPECT_EQ(inv.Compare(c.b, c.a), -c.order);
        EXPECT_EQ(inv.Compare(c.a, c.b, true), c.caseless);
    }
    // Swedish sorts "ä" after "z"; the root collation does not.
    EXPECT_LT(inv.Compare(u"\u00E4", u"z"), 0);
    EXPECT_GT(Culture::Get("sv-SE").Compare(u"\u00E4", u"z"), 0);
}

TEST(Culture, Search) {
    const Culture& inv = Culture::Invariant();
    EXPECT_EQ(inv.IndexOf(u"abcabc", u"bc").Index, 1);
    EXPECT_EQ(inv.IndexOf(u"abcabc", u"bc", 2).Index, 4);
    EXPECT_EQ(inv.IndexOf(u"abc", u"x").Index, -1);
    EXPECT_EQ(inv.IndexOf(u"abc", u"", 2).Index, 2);
    EXPECT_EQ(inv.IndexOf(u"xABx", u"ab", 0, true).Index, 1);
    const Platform::TextMatch m = inv.IndexOf(u"cafe\u0301!", u"\u00E9");
    EXPECT_EQ(m.Index, 3);
    EXPECT_EQ(m.Length, 2);
    EXPECT_EQ(inv.LastIndexOf(u"abcabc", u"bc").Index, 4);
    EXPECT_EQ(inv.LastIndexOf(u"abc", u"").Index, 3);
    EXPECT_EQ(inv.LastIndexOf(u"", u"a").Index, -1);
    EXPECT_THROW(inv.IndexOf(u"abc", u"a", 4), Platform::ArgumentOutOfRangeException);
}

TEST(CultureCompareTo, PlatformOrderOfKeys) {
    EXPECT_LT(Platform::CompareTo(String("a"), String("B")), 0);
    EXPECT_GT(Platform::CompareTo(String("a"), String()), 0);
    EXPECT_THROW(Platform::CompareTo(String(), String("a")), Platform::NullReferenceException);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Platform::CompareTo(nan, nan), 0);
    EXPECT_LT(Platform::CompareTo(nan, -double(INFINITY)), 0);
    EXPECT_GT(Platform::CompareTo(1.0, nan), 0);
    EXPECT_EQ(Platform::CompareTo(3, 3), 0);
}
