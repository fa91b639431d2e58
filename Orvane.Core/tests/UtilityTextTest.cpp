#include <gtest/gtest.h>

#include <list>
#include <thread>
#include <vector>

#include "CultureScope.h"
#include "Orvane.Core/utility/Text.h"
#include "platform/core/Errors.h"
#include "platform/core/Object.h"

using Orvane::Utility::Text;
using Platform::String;
using Strings = std::vector<String>;

namespace {

// A value whose text form itself goes through Append.
struct Nested : Platform::Object {
    String ToString() const override { return Text::Append("in", 1); }
};

String NullText() { return String(); }

}  // namespace

TEST(UtilityTextAppend, JoinsValueTexts) {
    EXPECT_EQ(Text::Append(1, nullptr, u'a'), String("1a"));
    EXPECT_EQ(Text::Append(), String(""));
    EXPECT_EQ(Text::Append(true, 2.5, String("x"), NullText(), int64_t{-3}), String("True2.5x-3"));
    EXPECT_EQ(Text::Append(Platform::Value()), String(""));
    EXPECT_EQ(Text::Append(std::vector<Platform::Value>{Platform::Value(1), Platform::Value(), Platform::Value("b")}),
              String("1b"));
    try {
        Text::Append(nullptr);
        FAIL();
    } catch (const Platform::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), String("Append is invalid."));
    }
    EXPECT_THROW(Text::Append(static_cast<const std::vector<Platform::Value>*>(nullptr)),
                 Platform::ArgumentNullException);
}

TEST(UtilityTextAppend, CallsDoNotSeeEachOther) {
    const String first = Text::Append("abc");
    const String second = Text::Append("x");
    EXPECT_EQ(first, String("abc"));
    EXPECT_EQ(second, String("x"));
    // The thread's builder is reused with its capacity, never shrunk.
    Text::Append(String(std::u16string(5000, u'z')));
    Text::Append("y");
    EXPECT_GE(Orvane::Utility::detail::TextBuilder::ThreadBuffer().capacity(), 5000u);
}

TEST(UtilityTextAppend, NestedUseKeepsTheOuterText) {
    const auto nested = std::make_shared<Nested>();
    EXPECT_EQ(Text::Append("a", nested, "b"), String("ain1b"));
}

TEST(UtilityTextAppend, EachThreadHasItsOwnBuilder) {
    String other;
    std::thread t([&] { other = Text::Append("thread", 2); });
    const String mine = Text::Append("main", 1);
    t.join();
    EXPECT_EQ(mine, String("main1"));
    EXPECT_EQ(other, String("thread2"));
}

TEST(UtilityTextCombine, ListsAndSequences) {
    EXPECT_EQ(Text::Combine(String("a"), NullText(), "c"), String("ac"));
    EXPECT_EQ(Text::Combine(Strings{String("x"), String("y")}), String("xy"));
    std::list<String> seq{String("1"), String("2"), String("3")};
    EXPECT_EQ(Text::Combine(seq), String("123"));
    try {
        Text::Combine(static_cast<const Strings*>(nullptr));
        FAIL();
    } catch (const Platform::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), String("Combine is invalid."));
    }
    EXPECT_THROW(Text::Combine(nullptr), Platform::ArgumentNullException);
}

TEST(UtilityTextIsNumeric, UnicodeNumberCategories) {
    struct Case {
        String text;
        bool numeric = false;
    } cases[] = {
        {String("123"), true},
        {String(u"\u0663\u2167\u00B2\u00BD"), true},  // Arabic-Indic 3, Roman 8, superscript 2, one half
        {String("-1"), false},
        {String("1.5"), false},
        {String(" 1"), false},
        {String(""), false},
        {String(), false},
        {String(u"\U0001D7CE"), false},  // a supplementary digit: its surrogates are no numbers
    };
    for (const Case& c : cases) EXPECT_EQ(Text::IsNumeric(c.text), c.numeric) << c.text.ToUtf8();
}

TEST(UtilityTextSplit, PiecesByIndex) {
    const Strings comma{String(",")};
    EXPECT_EQ(Text::StringSplit(String("a,,b"), comma, false, 1), String(""));
    EXPECT_EQ(Text::StringSplit(String("a,,b"), comma, true, 1), String("b"));
    EXPECT_EQ(Text::StringSplit(String("a,,b"), comma), (Strings{String("a"), String(""), String("b")}));
    EXPECT_THROW(Text::StringSplit(String("a,,b"), comma, true, 2), Platform::IndexOutOfRangeException);
    EXPECT_THROW(Text::StringSplit(String("a"), comma, true, -1), Platform::IndexOutOfRangeException);
    EXPECT_THROW(Text::StringSplit(String(), comma), Platform::NullReferenceException);
}

TEST(UtilityTextSplit, SeparatorRules) {
    struct Case {
        const char* text;
        Strings separators;
        Strings pieces;
    } cases[] = {
        // At each position the first separator in array order wins.
        {"a--b-c", {String("-"), String("--")}, {String("a"), String(""), String("b"), String("c")}},
        {"a--b-c", {String("--"), String("-")}, {String("a"), String("b"), String("c")}},
        // Empty and null separators are ignored.
        {"a,b", {String(""), String(), String(",")}, {String("a"), String("b")}},
        {"a,b", {String("")}, {String("a,b")}},
        // No separators: white space.
        {"a b\tc\u3000d", {}, {String("a"), String("b"), String("c"), String("d")}},
        {",a,", {String(",")}, {String(""), String("a"), String("")}},
        {"", {String(",")}, {String("")}},
    };
    for (const Case& c : cases) EXPECT_EQ(Text::StringSplit(String(c.text), c.separators), c.pieces) << c.text;
}

TEST(UtilityTextSplit, CountFormReturnsTheLastPiece) {
    const Strings comma{String(",")};
    struct Case {
        const char* text;
        int32_t count;
        bool removeEmpty;
        const char* last;
    } cases[] = {
        {"a,b,c", 2, false, "b,c"},   {"a,b,c", 5, false, "c"}, {"a,,b,c", 2, true, "b,c"}, {"a,b,", 3, true, "b"},
        {"a,b,c", 1, false, "a,b,c"}, {"a,b,c", 0, false, ""},  {"", 2, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text::StringSplit(String(c.text), comma, c.count, c.removeEmpty), String(c.last))
            << c.text << " " << c.count;
    EXPECT_THROW(Text::StringSplit(String("a"), comma, -1, false), Platform::ArgumentOutOfRangeException);
}

TEST(UtilityTextCount, CharCount) {
    EXPECT_EQ(Text::CharCount(String("a.b.c"), u'.'), 2);
    EXPECT_EQ(Text::CharCount(String("abc"), u'.'), 0);
    for (const String& bad : {String(""), String()}) {
        try {
            Text::CharCount(bad, u'.');
            FAIL();
        } catch (const Platform::ArgumentNullException& e) {
            EXPECT_EQ(e.ParamName(), String("charCount \n string invaild!"));
            EXPECT_EQ(e.ParamName().Length(), 27);
        }
    }
}

TEST(UtilityTextCount, SubstringCountIsCultureSensitiveAndNonOverlapping) {
    EXPECT_EQ(Text::SubstringCount(String("aaaa"), String("aa")), 2);
    EXPECT_EQ(Text::SubstringCount(String("abcabc"), String("x")), 0);
    // Canonically equivalent: "e" + combining acute matches the precomposed form.
    EXPECT_EQ(Text::SubstringCount(String(u"caf\u00E9"), String(u"e\u0301")), 1);
    // Matches one unit long for a two-unit word: the search goes on after the
    // match, not after the word's length.
    EXPECT_EQ(Text::SubstringCount(String(u"\u00E9\u00E9"), String(u"e\u0301")), 2);
    EXPECT_THROW(Text::SubstringCount(String("abc"), String("")), Platform::ArgumentException);
    EXPECT_THROW(Text::SubstringCount(String("abc"), String()), Platform::ArgumentNullException);
    EXPECT_THROW(Text::SubstringCount(String(), String("a")), Platform::NullReferenceException);
}

TEST(UtilityTextCount, SubstringCountRefusesAZeroLengthMatch) {
    // A soft hyphen is ignorable: it matches an empty text and would never advance.
    EXPECT_THROW(Text::SubstringCount(String("abc"), String(u"\u00AD")), Platform::ArgumentException);
    EXPECT_EQ(Text::SubstringCount(String("abcabc"), String(u"b\u00AD")), 2);
}

TEST(UtilityTextCount, SubstringCountWithRegexIsLiteral) {
    struct Case {
        const char* text;
        const char* word;
        int32_t count;
    } cases[] = {{"a.b", ".", 1}, {"aaaa", "aa", 2}, {"abc", "", 4}, {"a+b+", "+", 2}, {"AbAB", "ab", 0}};
    for (const Case& c : cases) EXPECT_EQ(Text::SubstringCountWithRegex(String(c.text), String(c.word)), c.count);
    EXPECT_THROW(Text::SubstringCountWithRegex(String(), String("a")), Platform::ArgumentNullException);
    EXPECT_THROW(Text::SubstringCountWithRegex(String("a"), String()), Platform::ArgumentNullException);
}

TEST(UtilityTextUtf8Length, CountsEncodedBytes) {
    struct Case {
        String text;
        int32_t bytes = 0;
    } cases[] = {{String(""), 0},
                 {String("abc"), 3},
                 {String(u"\u00E9"), 2},
                 {String(u"\u4E2D"), 3},
                 {String(u"\U0001F600"), 4},
                 {String(std::u16string(1, u'\xDC00')), 3},
                 {String(std::u16string{u'\xD800', u'a'}), 4}};
    for (const Case& c : cases) EXPECT_EQ(Text::GetUTF8Length(c.text), c.bytes);
    EXPECT_THROW(Text::GetUTF8Length(String()), Platform::ArgumentNullException);
}

TEST(UtilityTextValidity, ContainsAndChecks) {
    EXPECT_FALSE(Text::StringContans(String("abc"), Strings{}));
    EXPECT_TRUE(Text::StringContans(String("abc"), Strings{String("x"), String("b")}));
    EXPECT_TRUE(Text::StringContans(String("abc"), Strings{String("")}));
    EXPECT_FALSE(Text::StringContans(String("abc"), Strings{String("B")}));
    EXPECT_THROW(Text::StringContans(String("abc"), Strings{String()}), Platform::ArgumentNullException);
    EXPECT_THROW(Text::StringContans(String(), Strings{String("a")}), Platform::NullReferenceException);
    EXPECT_FALSE(Text::StringContans(String(), Strings{}));
    EXPECT_THROW(Text::StringContans(String("a"), static_cast<const Strings*>(nullptr)),
                 Platform::NullReferenceException);

    EXPECT_TRUE(Text::IsStringValid(String("a")));
    EXPECT_FALSE(Text::IsStringValid(String("")));
    EXPECT_FALSE(Text::IsStringValid(String()));
    EXPECT_NO_THROW(Text::IsStringValid(String("a"), String("unused")));
    try {
        Text::IsStringValid(String(""), String("name is empty"));
        FAIL();
    } catch (const Platform::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), String("name is empty"));
        EXPECT_EQ(e.Message(), String("Value cannot be null.\nParameter name: name is empty"));
    }
}

TEST(UtilityTextReplace, WordsInTurn) {
    EXPECT_EQ(Text::Replace(String("ab"), Strings{String("a"), String("xb")}, String("x")), String("x"));
    EXPECT_EQ(Text::Replace(String("abab"), Strings{}, String("x")), String("abab"));
    EXPECT_EQ(Text::Replace(String("aaa"), Strings{String("aa")}, String("b")), String("ba"));
    struct Case {
        String context;
        const Strings* words = nullptr;
        String replacement;
        const char* name = nullptr;
    };
    const Strings some{String("a")};
    const Case cases[] = {
        {String(""), &some, String("x"), "context is invalid."},
        {String(), nullptr, String(), "context is invalid."},
        {String("ab"), nullptr, String("x"), "oldContext is invalid."},
        {String("ab"), &some, String(""), "newContext is invalid."},
    };
    for (const Case& c : cases) {
        try {
            Text::Replace(c.context, c.words, c.replacement);
            ADD_FAILURE() << c.name;
        } catch (const Platform::ArgumentNullException& e) {
            EXPECT_EQ(e.ParamName(), String(c.name));
        }
    }
    EXPECT_THROW(Text::Replace(String("ab"), Strings{String("")}, String("x")), Platform::ArgumentException);
    EXPECT_THROW(Text::Replace(String("ab"), Strings{String()}, String("x")), Platform::ArgumentNullException);
}
