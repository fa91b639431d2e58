#include <gtest/gtest.h>

#include <memory>

#include "CultureScope.h"
#include "Orvane.Core/extensions/ObjectExts.h"
#include "Orvane.Core/extensions/StringExts.h"
#include "platform/core/Errors.h"
#include "platform/core/Object.h"

using Orvane::ObjectExts;
using Orvane::StringComparison;
using Orvane::StringExts;
using Platform::String;

TEST(StringExtsContains, ByComparisonKind) {
    struct Case {
        const char16_t* text;
        const char16_t* word;
        StringComparison kind;
        bool found;
    } cases[] = {
        {u"xabcx", u"ABC", StringComparison::OrdinalIgnoreCase, true},
        {u"xabcx", u"ABC", StringComparison::Ordinal, false},
        {u"xabcx", u"abc", StringComparison::Ordinal, true},
        {u"x\u00E9x", u"\u00C9", StringComparison::OrdinalIgnoreCase, true},
        {u"xabcx", u"ABC", StringComparison::CurrentCulture, false},
        {u"xabcx", u"ABC", StringComparison::CurrentCultureIgnoreCase, true},
        {u"xabcx", u"ABC", StringComparison::InvariantCultureIgnoreCase, true},
        // The culture kinds match canonically equivalent text; ordinal does not.
        {u"caf\u00E9", u"e\u0301", StringComparison::InvariantCulture, true},
        {u"caf\u00E9", u"e\u0301", StringComparison::Ordinal, false},
        {u"abc", u"", StringComparison::Ordinal, true},
        {u"abc", u"", StringComparison::CurrentCulture, true},
        {u"", u"", StringComparison::OrdinalIgnoreCase, true},
        {u"", u"a", StringComparison::InvariantCulture, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringExts::Contains(String(c.text), String(c.word), c.kind), c.found)
            << String(c.text).ToUtf8() << " / " << String(c.word).ToUtf8() << " kind " << static_cast<int>(c.kind);
    EXPECT_THROW(StringExts::Contains(String("a"), String(), StringComparison::Ordinal),
                 Platform::ArgumentNullException);
    EXPECT_THROW(StringExts::Contains(String("a"), String("a"), static_cast<StringComparison>(6)),
                 Platform::ArgumentException);
}

TEST(StringExtsContains, CurrentCultureFollowsTheThread) {
    // Turkish upper-cases i to a dotted capital, so "I" is not "i" ignoring case.
    EXPECT_TRUE(StringExts::Contains(String("xix"), String("I"), StringComparison::CurrentCultureIgnoreCase));
    CultureScope turkish("tr-TR");
    EXPECT_FALSE(StringExts::Contains(String("xix"), String("I"), StringComparison::CurrentCultureIgnoreCase));
    EXPECT_TRUE(StringExts::Contains(String("xix"), String("I"), StringComparison::InvariantCultureIgnoreCase));
}

TEST(StringExtsChinese, BasicBlockOnly) {
    struct Case {
        std::u16string text;
        bool chinese;
    } cases[] = {{u"a\u4E00", true}, {u"\u9FBB", true},      {u"\u9FBC", false},        {u"\u4DFF", false},
                 {u"", false},       {u"\U00020000", false}, {u"abc\u4E2D\u6587", true}};
    for (const Case& c : cases) EXPECT_EQ(StringExts::IsContainChinese(String(c.text)), c.chinese);
    EXPECT_THROW(StringExts::IsContainChinese(String()), Platform::NullReferenceException);
}

TEST(StringExtsNullOrEmpty, MissingIsEmpty) {
    EXPECT_TRUE(StringExts::IsNullOrEmpty(String()));
    EXPECT_TRUE(StringExts::IsNullOrEmpty(String("")));
    EXPECT_FALSE(StringExts::IsNullOrEmpty(String(" ")));
}

TEST(StringExtsBase64, RoundTrip) {
    for (const char* text : {"", "plain", "中文 и кириллица"}) {
        const String s(text);
        EXPECT_EQ(StringExts::Base64ToString(StringExts::StringToBase64(s)), s);
    }
    EXPECT_EQ(StringExts::StringToBase64(String("")), String(""));
    EXPECT_THROW(StringExts::Base64ToString(String("ab$d")), Platform::FormatException);
    EXPECT_THROW(StringExts::StringToBase64(String()), Platform::ArgumentNullException);
    EXPECT_THROW(StringExts::Base64ToString(String()), Platform::ArgumentNullException);
}

TEST(StringExtsBetween, CutsAtTheLastMarkers) {
    struct Case {
        const char* text;
        const char* start;
        const char* end;
        bool include;
        const char* part;
    } cases[] = {
        {"a[bc]d", "[", "]", true, "[bc]"},     {"a[bc]d", "[", "]", false, "bc"},
        {"x<<ab>>y", "<<", ">>", false, "ab"},  {"x<<ab>>y", "<<", ">>", true, "<<ab>>"},
        {"[a][b]", "[", "]", false, "b"},       {"a[]b", "[", "]", false, ""},
        {"key=value", "=", "", false, "value"},  // an empty marker sits at the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringExts::Between(String(c.text), String(c.start), String(c.end), c.include), String(c.part))
            << c.text << " " << c.include;
    EXPECT_EQ(StringExts::Between(String("a[bc]d"), String("["), String("]")), String("bc"));
}

TEST(StringExtsBetween, Failures) {
    try {
        StringExts::Between(String(), String("x"), String("x"));
        FAIL();
    } catch (const Platform::ArgumentException& e) {
        EXPECT_EQ(e.Message(), String("Start string can't equals a end string."));
    }
    EXPECT_THROW(StringExts::Between(String("abc"), String(), String("]")), Platform::NullReferenceException);
    EXPECT_THROW(StringExts::Between(String(), String("["), String("]")), Platform::NullReferenceException);
    EXPECT_THROW(StringExts::Between(String("a[b"), String("["), String()), Platform::ArgumentNullException);
    for (const char* text : {"a[b", "ab]", "a]b[c"}) {
        EXPECT_THROW(StringExts::Between(String(text), String("["), String("]")), Platform::ArgumentOutOfRangeException)
            << text;
    }
    // Adjacent markers are no failure: the part between them is empty.
    EXPECT_EQ(StringExts::Between(String("a[]"), String("["), String("]")), String(""));
    EXPECT_EQ(StringExts::Between(String("a[]"), String("["), String("]"), true), String("[]"));
    // Overlapping markers leave no room between them.
    EXPECT_THROW(StringExts::Between(String("a<>b"), String("<>"), String(">")), Platform::ArgumentOutOfRangeException);
}

TEST(StringExtsLastChar, LastUnit) {
    EXPECT_EQ(StringExts::LastChar(String("abc")), String("c"));
    // Kept: the last UTF-16 unit, so a supplementary character gives its low surrogate.
    EXPECT_EQ(StringExts::LastChar(String(u"a\U0001F600")), String(std::u16string(1, u'\xDE00')));
    try {
        StringExts::LastChar(String(""));
        FAIL();
    } catch (const Platform::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), String("Sequence contains no elements"));
    }
    EXPECT_THROW(StringExts::LastChar(String()), Platform::ArgumentNullException);
}

namespace {
struct Animal : Platform::Object {};
struct Dog : Animal {};
struct Stone : Platform::Object {};
}  // namespace

TEST(ObjectExtsAs, CastsOrFails) {
    std::shared_ptr<Platform::Object> dog = std::make_shared<Dog>();
    EXPECT_EQ(ObjectExts::As<Animal>(dog).get(), dog.get());
    EXPECT_EQ(ObjectExts::As<Animal>(std::shared_ptr<Platform::Object>()), nullptr);
    EXPECT_THROW(ObjectExts::As<Animal>(std::shared_ptr<Platform::Object>(std::make_shared<Stone>())),
                 Platform::InvalidCastException);

    EXPECT_EQ(ObjectExts::As<Animal>(Platform::Value(std::make_shared<Dog>())) != nullptr, true);
    EXPECT_EQ(ObjectExts::As<Animal>(Platform::Value()), nullptr);
    EXPECT_THROW(ObjectExts::As<Animal>(Platform::Value(3)), Platform::InvalidCastException);
    EXPECT_THROW(ObjectExts::As<Animal>(Platform::Value(std::make_shared<Stone>())), Platform::InvalidCastException);
}
