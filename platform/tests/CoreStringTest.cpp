#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/String.h"
#include "platform/tests/CorePrinters.h"

namespace {

using Platform::String;
using ::testing::ElementsAre;

std::vector<std::string> Utf8Parts(const std::vector<String>& parts) {
    std::vector<std::string> out;
    out.reserve(parts.size());
    for (const String& p : parts) out.push_back(p.ToUtf8());
    return out;
}

TEST(CoreString, NullAndEmptyDiffer) {
    EXPECT_TRUE(String().IsNull());
    EXPECT_TRUE(String(nullptr).IsNull());
    EXPECT_TRUE(String(static_cast<const char*>(nullptr)).IsNull());
    EXPECT_TRUE(String(static_cast<const char16_t*>(nullptr)).IsNull());
    EXPECT_FALSE(String("").IsNull());
    EXPECT_TRUE(String("").IsEmpty());
    EXPECT_FALSE(String().IsEmpty());
    EXPECT_NE(String(), String(""));
    EXPECT_EQ(String(), String());
    EXPECT_EQ(String::Empty(), String(u""));
    EXPECT_TRUE(String::IsNullOrEmpty(String()));
    EXPECT_TRUE(String::IsNullOrEmpty(String("")));
    EXPECT_FALSE(String::IsNullOrEmpty(String(" ")));
    EXPECT_TRUE(String::IsNullOrWhiteSpace(String()));
    EXPECT_TRUE(String::IsNullOrWhiteSpace(String(u" \t\r\n\u00A0\u3000")));
    EXPECT_FALSE(String::IsNullOrWhiteSpace(String(u" \u200B ")));  // zero-width space is no blank
    EXPECT_EQ(String("").ToUtf8(), "");
    EXPECT_EQ(String().ToUtf8(), "");
    EXPECT_EQ(String().View().size(), 0u);
}

// Every ordinal operation on a null receiver is a use of a missing object.
TEST(CoreString, NullReceiverThrowsNullReference) {
    const String s;
    const String x("x");
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"Length", [&] { (void)s.Length(); }},
        {"index", [&] { (void)s[0]; }},
        {"Substring", [&] { (void)s.Substring(0); }},
        {"Substring2", [&] { (void)s.Substring(0, 0); }},
        {"IndexOf", [&] { (void)s.IndexOf(x); }},
        {"IndexOfChar", [&] { (void)s.IndexOf(u'x'); }},
        {"LastIndexOf", [&] { (void)s.LastIndexOf(x); }},
        {"Contains", [&] { (void)s.Contains(x); }},
        {"StartsWith", [&] { (void)s.StartsWith(x); }},
        {"EndsWith", [&] { (void)s.EndsWith(x); }},
        {"Replace", [&] { (void)s.Replace(x, x); }},
        {"Trim", [&] { (void)s.Trim(); }},
        {"ToLower", [&] { (void)s.ToLowerInvariant(); }},
        {"ToUpper", [&] { (void)s.ToUpperInvariant(); }},
        {"Split", [&] { (void)s.Split(x); }},
    };
    for (const auto& [name, op] : ops) EXPECT_THROW(op(), Platform::NullReferenceException) << name;
}

TEST(CoreString, NullArgumentThrowsArgumentNullWithParameterName) {
    const String s("abc");
    const String none;
    const std::vector<std::tuple<const char*, std::function<void()>, const char*>> ops = {
        {"IndexOf", [&] { (void)s.IndexOf(none); }, "value"},
        {"LastIndexOf", [&] { (void)s.LastIndexOf(none); }, "value"},
        {"Contains", [&] { (void)s.Contains(none); }, "value"},
        {"StartsWith", [&] { (void)s.StartsWith(none); }, "value"},
        {"EndsWith", [&] { (void)s.EndsWith(none); }, "value"},
        {"Replace", [&] { (void)s.Replace(none, String("x")); }, "oldValue"},
    };
    for (const auto& [name, op, param] : ops) {
        try {
            op();
            ADD_FAILURE() << name << " did not throw";
        } catch (const Platform::ArgumentNullException& e) {
            EXPECT_EQ(e.ParamName(), String(param)) << name;
        }
    }
}

TEST(CoreString, Utf8RoundTripKeepsEveryCharacter) {
    const std::vector<std::string> texts = {
        "plain ascii",
        "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C",  // two- and three-byte sequences
        "\xF0\x9F\x98\x80 smile",                 // outside the basic plane
        std::string("nul\0inside", 10),
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): split so the escape ends before "b"
        "\xEF\xBB\xBF"
        "bom kept",  // NOLINT(bugprone-suspicious-missing-comma): split so the escape ends before "b"; a byte-order
                     // mark is an ordinary character
    };
    for (const std::string& t : texts) EXPECT_EQ(String(t).ToUtf8(), t) << t;
}

TEST(CoreString, LengthCountsUtf16Units) {
    EXPECT_EQ(String("\xF0\x9F\x98\x80").Length(), 2);
    EXPECT_EQ(String("\xF0\x9F\x98\x80")[0], char16_t(0xD83D));
    EXPECT_EQ(String("\xF0\x9F\x98\x80")[1], char16_t(0xDE00));
    EXPECT_EQ(String("\xE4\xB8\x96").Length(), 1);
    EXPECT_EQ(String(std::string("a\0b", 3)).Length(), 3);
}

TEST(CoreString, IndexerChecksBounds) {
    const String s("ab");
    EXPECT_EQ(s[1], u'b');
    EXPECT_THROW((void)s[2], Platform::IndexOutOfRangeException);
    EXPECT_THROW((void)s[-1], Platform::IndexOutOfRangeException);
    EXPECT_THROW((void)String("")[0], Platform::IndexOutOfRangeException);
}

struct InvalidUtf8Case {
    const char* name;
    std::string bytes;
    std::u16string units;
};

TEST(CoreString, InvalidUtf8BecomesReplacementCharacter) {
    const std::vector<InvalidUtf8Case> cases = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"byte never used", "a\xFFz", u"a\uFFFDz"},
        {"truncated at end", "a\xE4\xB8", u"a\uFFFD"},
        {"truncated before ascii", "\xE4\xB8z", u"\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::Utf8ToUtf16(c.bytes), c.units) << c.name;
        EXPECT_EQ(String(c.bytes).View(), std::u16string_view(c.units)) << c.name;
    }
}

TEST(CoreString, LoneSurrogatesAreHeldButWrittenAsReplacementCharacter) {
    const std::string fffd = "\xEF\xBF\xBD";
    const String high(std::u16string(u"a\xD800z"));
    EXPECT_EQ(high.Length(), 3);  // the String itself keeps the unit
    EXPECT_EQ(high[1], char16_t(0xD800));
    EXPECT_EQ(high.ToUtf8(), "a" + fffd + "z");
    EXPECT_EQ(String(std::u16string(u"\xDC00")).ToUtf8(), fffd);
    EXPECT_EQ(String(std::u16string(u"x\xD800")).ToUtf8(), "x" + fffd);        // high surrogate at the very end
    EXPECT_EQ(String(std::u16string(u"\xDE00\xD83D")).ToUtf8(), fffd + fffd);  // pair in the wrong order
    EXPECT_EQ(String(std::u16string(u"\xD83D\xDE00")).ToUtf8(), "\xF0\x9F\x98\x80");
    // Worst case for the output buffer: every unit grows to three bytes.
    const std::u16string lone(1000, char16_t(0xDFFF));
    std::string expected;
    for (int i = 0; i < 1000; ++i) expected += fffd;
    EXPECT_EQ(Platform::Utf16ToUtf8(lone), expected);
}

TEST(CoreString, OrdinalComparisonByUtf16Unit) {
    EXPECT_LT(String(), String(""));
    EXPECT_LT(String(""), String("a"));
    EXPECT_LT(String("A"), String("a"));  // ordinal, not culture order
    EXPECT_LT(String("a"), String("ab"));
    EXPECT_LT(String("ab"), String("b"));
    EXPECT_EQ(String("abc") <=> String(u"abc"), std::strong_ordering::equal);
    // Units, not code points: U+FFFF sorts after a surrogate pair.
    EXPECT_GT(String(u"\uFFFF"), String("\xF0\x9F\x98\x80"));
    EXPECT_EQ(String() <=> String(), std::strong_ordering::equal);
    EXPECT_NE(String("a"), String("A"));
}

TEST(CoreString, EqualStringsHashEqual) {
    const String a("h\xC3\xA9llo");
    const String b(std::u16string(u"h\u00E9llo"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_EQ(std::hash<String>()(String()), std::hash<String>()(String()));
    EXPECT_NE(String().Hash(), String("").Hash());
    std::unordered_set<String> set = {a, String(""), String()};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.count(b));
    EXPECT_TRUE(set.count(String()));
}

TEST(CoreString, SubstringEdgesAndErrors) {
    const String s("abc");
    EXPECT_EQ(s.Substring(0), s);
    EXPECT_EQ(s.Substring(1), String("bc"));
    EXPECT_EQ(s.Substring(3), String(""));
    EXPECT_FALSE(s.Substring(3).IsNull());
    EXPECT_EQ(s.Substring(1, 1), String("b"));
    EXPECT_EQ(s.Substring(3, 0), String(""));
    struct Bad {
        int32_t start, length;
        const char* param;
    };
    const std::vector<Bad> bad = {
        {-1, 0, "startIndex"}, {4, 0, "startIndex"}, {0, 4, "length"}, {2, 2, "length"}, {1, -1, "length"}};
    for (const Bad& b : bad) {
        try {
            (void)s.Substring(b.start, b.length);
            ADD_FAILURE() << b.start << "," << b.length;
        } catch (const Platform::ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), String(b.param)) << b.start << "," << b.length;
        }
    }
    try {
        (void)s.Substring(4);
        ADD_FAILURE();
    } catch (const Platform::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), String("startIndex"));
    }
}

TEST(CoreString, IndexOfAndSearches) {
    const String s("abcabc");
    EXPECT_EQ(s.IndexOf(String("bc")), 1);
    EXPECT_EQ(s.IndexOf(String("bc"), 2), 4);
    EXPECT_EQ(s.IndexOf(String("bc"), 5), -1);
    EXPECT_EQ(s.IndexOf(String("x")), -1);
    EXPECT_EQ(s.IndexOf(String(""), 6), 6);  // the empty text is found where the search starts
    EXPECT_EQ(s.IndexOf(String(""), 2), 2);
    EXPECT_EQ(s.IndexOf(u'c'), 2);
    EXPECT_EQ(s.IndexOf(u'c', 3), 5);
    EXPECT_EQ(s.IndexOf(u'z'), -1);
    EXPECT_THROW((void)s.IndexOf(String("a"), 7), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW((void)s.IndexOf(String("a"), -1), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW((void)s.IndexOf(u'a', 7), Platform::ArgumentOutOfRangeException);
    EXPECT_EQ(s.LastIndexOf(String("bc")), 4);
    EXPECT_EQ(s.LastIndexOf(String("x")), -1);
    EXPECT_TRUE(s.Contains(String("ca")));
    EXPECT_TRUE(s.Contains(String("")));
    EXPECT_FALSE(s.Contains(String("cb")));
    EXPECT_TRUE(s.StartsWith(String("abc")));
    EXPECT_TRUE(s.StartsWith(String("")));
    EXPECT_FALSE(s.StartsWith(String("bc")));
    EXPECT_TRUE(s.EndsWith(String("cabc")));
    EXPECT_FALSE(s.EndsWith(String("ab")));
    EXPECT_FALSE(String("ab").StartsWith(String("abc")));
}

TEST(CoreString, SplitKeepsEmptyParts) {
    struct Case {
        const char* text;
        const char* sep;
        std::vector<std::string> parts;
    };
    const std::vector<Case> cases = {
        {"a,b,c", ",", {"a", "b", "c"}},
        {"a,,b,", ",", {"a", "", "b", ""}},
        {",", ",", {"", ""}},
        {"", ",", {""}},
        {"abc", ",", {"abc"}},
        {"a::b::", "::", {"a", "b", ""}},
        {"aaa", "aa", {"", "a"}},  // matches do not overlap
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8Parts(String(c.text).Split(String(c.sep))), c.parts) << c.text << " / " << c.sep;
    EXPECT_THAT(Utf8Parts(String("a b").Split(String())), ElementsAre("a b"));
}

TEST(CoreString, Replace) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"abc", "a", "x", "xbc"},  // a match at the very start
        {"abc", "c", "xyz", "abxyz"}, {"aaa", "aa", "b", "ba"},           {"a.b.c", ".", "", "abc"},
        {"abc", "z", "q", "abc"},     {"abab", "ab", "abab", "abababab"},  // replacement text is not searched again
    };
    for (const Case& c : cases)
        EXPECT_EQ(String(c.text).Replace(String(c.from), String(c.to)), String(c.result)) << c.text;
    EXPECT_EQ(String("a-b").Replace(String("-"), String()), String("ab"));  // a null replacement removes
    try {
        (void)String("abc").Replace(String(""), String("x"));
        ADD_FAILURE();
    } catch (const Platform::ArgumentException& e) {
        EXPECT_STREQ(e.TypeName(), "System.ArgumentException");
        EXPECT_EQ(e.ParamName(), String("oldValue"));
    }
}

TEST(CoreString, TrimRemovesUnicodeBlanksOnly) {
    EXPECT_EQ(String("  a b  ").Trim(), String("a b"));
    EXPECT_EQ(String(u"\u3000\u00A0\t\na\u2003\u2028").Trim(), String("a"));
    EXPECT_EQ(String(u"\u200Ba\u200B").Trim(), String(u"\u200Ba\u200B"));
    EXPECT_EQ(String(" \t ").Trim(), String(""));
    EXPECT_FALSE(String(" ").Trim().IsNull());
    EXPECT_EQ(String("").Trim(), String(""));
    EXPECT_EQ(String("x").Trim(), String("x"));
}

TEST(CoreString, InvariantCasingMapsEachCharacterAlone) {
    EXPECT_EQ(String("Hello, World").ToUpperInvariant(), String("HELLO, WORLD"));
    EXPECT_EQ(String("Hello, World").ToLowerInvariant(), String("hello, world"));
    EXPECT_EQ(String(u"\u00C9t\u00C9").ToLowerInvariant(), String(u"\u00E9t\u00E9"));
    EXPECT_EQ(String(u"\u0391\u03B2").ToUpperInvariant(), String(u"\u0391\u0392"));
    // No character grows into several: the length never changes.
    EXPECT_EQ(String(u"stra\u00DFe").ToUpperInvariant(), String(u"STRA\u00DFE"));
    EXPECT_EQ(String(u"\uFB01").ToUpperInvariant(), String(u"\uFB01"));
    // A pair is cased as one character; a lone surrogate is left alone.
    EXPECT_EQ(String(u"\U00010428").ToUpperInvariant(), String(u"\U00010400"));
    EXPECT_EQ(String(u"\U00010400").ToLowerInvariant(), String(u"\U00010428"));
    EXPECT_EQ(String(std::u16string(u"a\xD801")).ToUpperInvariant(), String(std::u16string(u"A\xD801")));
    EXPECT_EQ(String("").ToUpperInvariant(), String(""));
}

TEST(CoreString, ConcatAndJoin) {
    EXPECT_EQ(String("ab") + String("cd"), String("abcd"));
    EXPECT_EQ(String() + String("x"), String("x"));
    EXPECT_EQ(String("x") + String(), String("x"));
    const String both = String() + String();
    EXPECT_FALSE(both.IsNull());  // joining absent texts gives the empty text
    EXPECT_EQ(both, String(""));
    EXPECT_EQ(String::Join(String(", "), {String("a"), String(), String("c")}), String("a, , c"));
    EXPECT_EQ(String::Join(String(), {String("a"), String("b")}), String("ab"));
    EXPECT_EQ(String::Join(String(","), {}), String(""));
}

TEST(CoreString, FormatsAsUtf8) {
    EXPECT_EQ(fmt::format("[{}]", String("h\xC3\xA9")), "[h\xC3\xA9]");
    EXPECT_EQ(fmt::format("[{}]", String()), "[]");
    EXPECT_EQ(fmt::format("[{:>3}]", String("a")), "[  a]");
}

}  // namespace
