/*
 * Checks the exact text that records are written as, and which input the parser takes, skips or
 * refuses. The records at the top are the fixtures: one with a field of each supported type, some
 * written by their run-time type, and one that points to its own kind. Larger tests run a table of
 * cases through one loop. The error tests put marker words in the input and search the message for
 * them, since an error may carry none of the input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/json/Json.h"

using namespace Platform;
using namespace Platform::Json;

namespace {

struct Inner {
    int32_t n = 0;
    String s;
    ORVANE_JSON_RECORD(Inner, n, s)
};

// One field of each type a record may have. `inner` starts null, and the order in the macro's list
// is the order of the keys written.
struct Sample {
    String text;
    int32_t i32 = 0;
    int64_t i64 = 0;
    bool flag = false;
    std::shared_ptr<Inner> inner;
    double d = 0;
    float f = 0;
    ORVANE_JSON_RECORD(Sample, text, i32, i64, flag, inner, d, f)
};

struct Base : JsonRecord {
    ORVANE_JSON_RECORD(Base)
};
struct Derived : Base {
    String placement;
    int32_t count = 0;
    ORVANE_JSON_RECORD_DERIVED(Derived, Base, placement, count)
};
// Derives from JsonRecord directly, so the plain macro is enough: its WriteJsonFields has the
// base's signature and so overrides it.
struct PlainMarked : JsonRecord {
    String key;
    ORVANE_JSON_RECORD(PlainMarked, key)
};

// Recursive through a shared pointer: its defaults must stop somewhere.
struct Node {
    int32_t v = 0;
    std::shared_ptr<Node> next;
    ORVANE_JSON_RECORD(Node, v, next)
};

TEST(JsonWriterTest, WritesEveryKeyInDeclarationOrderWithoutWhitespace) {
    Sample s;
    s.text = String(u"a\"b\\c\n\t\x01 \u00e9\U0001F600");
    s.i32 = -7;
    s.i64 = 9'000'000'000'000'000'000;
    s.flag = true;
    s.inner = std::make_shared<Inner>();
    s.inner->n = 3;
    s.d = 0.1;
    s.f = 1.5f;
    EXPECT_EQ(RecordToJsonUtf8(&s),
              "{\"text\":\"a\\\"b\\\\c\\n\\t\\u0001 \xC3\xA9\xF0\x9F\x98\x80\",\"i32\":-7,\"i64\":9000000000000000000,"
              "\"flag\":true,\"inner\":{\"n\":3,\"s\":\"\"},\"d\":0.1,\"f\":1.5}");
}

TEST(JsonWriterTest, DefaultsGiveEmptyTextsAndAnObjectForANullNestedRecord) {
    Sample s;
    EXPECT_EQ(RecordToJsonUtf8(&s),
              "{\"text\":\"\",\"i32\":0,\"i64\":0,\"flag\":false,\"inner\":{\"n\":0,\"s\":\"\"},\"d\":0,\"f\":0}");
    const Sample* none = nullptr;
    EXPECT_EQ(RecordToJson(none), String(""));
}

TEST(JsonWriterTest, NonFiniteNumbersAreZeroAndLoneSurrogatesBecomeReplacementCharacters) {
    Sample s;
    s.d = std::numeric_limits<double>::quiet_NaN();
    s.f = std::numeric_limits<float>::infinity();
    // Built from a count and a value, because a string literal cannot name a lone surrogate.
    s.text = String(std::u16string(1, char16_t(0xDC00)));
    std::string j = RecordToJsonUtf8(&s);
    EXPECT_NE(j.find("\"text\":\"\xEF\xBF\xBD\""), std::string::npos) << j;
    EXPECT_NE(j.find("\"d\":0,\"f\":0}"), std::string::npos) << j;
}

// Units as the writer meets them: ASCII escaped where JSON needs it, the rest
// as UTF-8, each lone surrogate as U+FFFD where it stands.
TEST(JsonWriterTest, TextsAreWrittenAsUtf8WithEachLoneSurrogateReplacedWhereItStands) {
    struct Case {
        const char* name;
        std::u16string units;
        std::string json;
    };
    // D83D and DE00 together are U+1F600, F0 9F 98 80 in UTF-8; each alone gives EF BF BD. With
    // two leads before a trail, the first is replaced and the second still pairs.
    const Case cases[] = {
        {"empty", u"", "\"\""},
        {"escapes between other characters", u"\u00e9\"\u4e2d\n\U0001F600\\",
         "\"\xC3\xA9\\\"\xE4\xB8\xAD\\n\xF0\x9F\x98\x80\\\\\""},
        {"a high surrogate ending the text", {u'a', char16_t(0xD83D)}, "\"a\xEF\xBF\xBD\""},
        {"a high surrogate before ASCII",
         {char16_t(0xD83D), u'a'},
         "\"\xEF\xBF\xBD"
         "a\""},
        {"a high surrogate before another character", {char16_t(0xD83D), u'\u00e9'}, "\"\xEF\xBF\xBD\xC3\xA9\""},
        {"a pair in the wrong order", {char16_t(0xDE00), char16_t(0xD83D)}, "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"two high surrogates and a low one",
         {char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
         "\"\xEF\xBF\xBD\xF0\x9F\x98\x80\""},
    };
    for (const Case& c : cases) {
        JsonWriter w;
        w.Text(String(c.units));
        EXPECT_EQ(w.Utf8(), c.json) << c.name;
    }
}

TEST(JsonWriterTest, ANullIsTheLiteralSeparatedLikeAnyOtherValue) {
    JsonWriter w;
    w.BeginObject();
    w.Key("a");
    // Key leaves no comma due, so null follows the colon directly; the comma comes with the next
    // Key.
    w.Null();
    w.Key("b");
    w.Null();
    w.EndObject();
    EXPECT_EQ(w.Utf8(), R"({"a":null,"b":null})");
}

TEST(JsonWriterTest, RecursiveDefaultsStopAtTheDepthCap) {
    Node n;
    std::string j = RecordToJsonUtf8(&n);
    // With a cap of 8, the record at depth 0 and its defaults at depths 1 to 8 make nine braces;
    // the last one's null `next` adds the tenth.
    EXPECT_EQ(std::count(j.begin(), j.end(), '{'), kMaxDefaultDepth + 2);  // the record, its defaults, then {}
    EXPECT_NE(j.find("\"next\":{}"), std::string::npos);
}

TEST(JsonWriterTest, RecordsAreWrittenByTheirRunTimeType) {
    Base plain;
    EXPECT_EQ(RecordToJsonUtf8(&plain), "{}");
    Derived d;
    d.placement = String("banner");
    d.count = 2;
    // The template sees only Base, whose own list is empty, so the two keys must come from the
    // virtual call.
    const Base* asBase = &d;
    EXPECT_EQ(RecordToJsonUtf8(asBase), "{\"placement\":\"banner\",\"count\":2}");
    PlainMarked m;
    m.key = String("k");
    // JsonRecord has no field list. This compiles because JsonRecord and the types derived from it
    // are written through the virtual call, not through JsonFields.
    const JsonRecord* asRoot = &m;
    EXPECT_EQ(RecordToJsonUtf8(asRoot), "{\"key\":\"k\"}");
}

TEST(JsonParseTest, TheEmptyTextGivesNoRecord) {
    EXPECT_EQ(ParseRecord<Sample>(String("")), nullptr);
    EXPECT_EQ(ParseRecordUtf8<Sample>(""), nullptr);
}

TEST(JsonParseTest, KeysPresentFillTheirFieldsAndANestedObjectCreatesItsRecord) {
    auto r = ParseRecord<Sample>(
        String(R"({"text":"h\u00e9 \ud83d\ude00","i32":-2147483648,"i64":-9223372036854775808,"flag":true,)"
               R"("inner":{"n":5,"s":"x"},"d":2.5e3,"f":0.25})"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, String(u"h\u00e9 \U0001F600"));
    EXPECT_EQ(r->i32, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r->i64, std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(r->flag);
    ASSERT_TRUE(r->inner);
    EXPECT_EQ(r->inner->n, 5);
    EXPECT_EQ(r->inner->s, String("x"));
    EXPECT_EQ(r->d, 2500.0);
    EXPECT_EQ(r->f, 0.25f);
}

// What a Sample should hold after parsing `json`. textNull tells a null text from one that was
// set; `text` is compared only when it is false.
struct FieldCase {
    const char* json;
    int32_t i32;
    int64_t i64;
    bool textNull;
    const char16_t* text;
    bool hasInner;
};

TEST(JsonParseTest, MissingUnknownWrongAndOutOfRangeValuesLeaveTheDefaults) {
    // Integer fields refuse 1.0 and 1e3, which arrive as floats, and 2147483648 and
    // 9223372036854775808, each one above its type's maximum. A repeated key is set again, so the
    // later value stays. An empty object creates `inner`, while a number does not. The doubled
    // backslash is an escaped backslash, so the ud800 after it is plain text.
    const FieldCase cases[] = {
        {R"({})", 0, 0, true, u"", false},
        {R"({"unknown":[1,{"a":[]}],"other":{"x":{"y":1}},"i32":4})", 4, 0, true, u"", false},
        {R"({"i32":1.0,"i64":1e3})", 0, 0, true, u"", false},
        {R"({"i32":2147483648,"i64":9223372036854775808})", 0, 0, true, u"", false},
        {R"({"i32":-2147483649})", 0, 0, true, u"", false},
        {R"({"i32":"5","text":5,"flag":1})", 0, 0, true, u"", false},
        {R"({"i32":1,"i32":2,"text":"a","text":"b"})", 2, 0, false, u"b", false},
        {R"({"text":null})", 0, 0, true, u"", false},
        {R"({"inner":null})", 0, 0, true, u"", false},
        {R"({"inner":5,"i64":7})", 0, 7, true, u"", false},
        {R"({"inner":{}})", 0, 0, true, u"", true},
        {R"({"text":"\ud800 lone"})", 0, 0, false, u"\uFFFD lone", false},
        {R"({"text":"\\ud800 kept as text"})", 0, 0, false, u"\\ud800 kept as text", false},
        {" \n{\"i32\":9}\t ", 9, 0, true, u"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto r = ParseRecordUtf8<Sample>(c.json);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->i32, c.i32);
        EXPECT_EQ(r->i64, c.i64);
        EXPECT_EQ(r->text.IsNull(), c.textNull);
        if (!c.textNull) {
            EXPECT_EQ(r->text, String(c.text));
        }
        EXPECT_EQ(r->inner != nullptr, c.hasInner);
        // The 1 that one row gives for flag is a number, and must not count as true.
        EXPECT_FALSE(r->flag);
    }
}

TEST(JsonParseTest, AnythingButOneObjectIsAParseErrorWithPositionAndReasonOnly) {
    // Offsets start at 0. Text that ends too early is reported at its length, 3 for the spaces and
    // 12 for the open string; text after the object at its first character, 8 for the x; a wrong
    // root at its start.
    const std::pair<const char*, size_t> cases[] = {
        {"   ", 3},
        {"null", 0},
        {"[1]", 0},
        {"\"SECRET\"", 0},
        {"{\"a\":SECRET}", 5},
        {"{\"a\":1} x", 8},
        {"{\"a\":\"SECRET", 12},
        {"{} {}", 3},
        {"42", 0},
    };
    for (const auto& [text, pos] : cases) {
        SCOPED_TRACE(text);
        try {
            ParseRecordUtf8<Sample>(text);
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.Position(), pos);
            EXPECT_EQ(std::string(e.what()).find("SECRET"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("last read"), std::string::npos) << e.what();
            EXPECT_FALSE(e.Reason().empty());
        }
    }
}

// Texts whose faults the library reports with a piece of the text itself (the
// number it could not hold, the character it refused): the reason names the
// fault in the parser's own words only, so it stays short and holds no input.
TEST(JsonParseTest, AParseErrorHoldsNoPieceOfTheTextWhateverTheFault) {
    // Far above the largest double, about 1.8e308, though written without an exponent.
    const std::string hugeNumber(5000, '7');
    struct Case {
        const char* name;
        std::string text;
        std::string marker;  // a piece of the text that must not come back
    };
    const Case cases[] = {
        {"a number too large for a double", R"({"code":73577357e999999})", "73577357"},
        {"a number of 5,000 digits", "{\"code\":" + hugeNumber + "}", "777"},
        {"a negative number too large", R"({"code":-73577357e999999})", "73577357"},
        {"a number too large inside an array", R"({"a":[1,2,73577357e999999]})", "73577357"},
        {"a control character inside a text", "{\"text\":\"SECRET\x01\"}", "SECRET"},
        {"a control character alone", "{\"text\":\"\x1f\"}", "U+001F"},
        {"a literal cut short", R"({"text":tSECRET})", "SECRET"},
        {"a number with a bad exponent", R"({"code":73577357e+})", "73577357"},
        {"an escape cut short", R"({"text":"\u73x5"})", "73x5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ParseRecordUtf8<Sample>(c.text);
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            const std::string what = e.what();
            // Keeps the failure output short should the 5,000 digits turn up in the message.
            const std::string shown = what.substr(0, 160);
            EXPECT_EQ(what.find(c.marker), std::string::npos) << shown;
            EXPECT_EQ(e.Reason().find(c.marker), std::string::npos) << shown;
            EXPECT_LT(what.size(), 160u) << shown;
            EXPECT_FALSE(e.Reason().empty());
        }
    }
}

TEST(JsonParseTest, ANumberTooLargeIsReportedWhereItEnds) {
    try {
        ParseRecordUtf8<Sample>(R"({"code":73577357e999999})");
        FAIL() << "no error";
    } catch (const ParseError& e) {
        EXPECT_EQ(e.Reason(), "a number is out of range");
        // The number starts at 8 and has 15 characters, so its last digit is at 8 + 14 = 22.
        EXPECT_EQ(e.Position(), 22u);
    }
}

TEST(JsonParseTest, NestingBeyondTheLimitIsAParseErrorNotADeepRecursion) {
    std::string deep = "{\"a\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    try {
        ParseRecordUtf8<Sample>(deep);
        FAIL() << "no error";
    } catch (const ParseError& e) {
        // The object is level 1 and the arrays start at offset 5, so the 128th array is level 129,
        // the first one too deep: 5 + 127 = 132.
        EXPECT_EQ(e.Position(), 5u + kMaxDepth - 1);
        EXPECT_EQ(e.Reason(), "nesting deeper than 128 levels");
    }
    // The object and 127 arrays make exactly 128 levels, which is allowed. Reading i32 afterwards
    // shows that the parser is back in the root record once the skipped arrays close.
    std::string ok = "{\"a\":" + std::string(kMaxDepth - 1, '[') + std::string(kMaxDepth - 1, ']') + ",\"i32\":1}";
    EXPECT_EQ(ParseRecordUtf8<Sample>(ok)->i32, 1);
}

TEST(JsonParseTest, ADerivedRecordParsesItsBaseFieldsAndItsOwn) {
    auto d = ParseRecordUtf8<Derived>(R"({"placement":"top","count":3})");
    EXPECT_EQ(d->placement, String("top"));
    EXPECT_EQ(d->count, 3);
}

TEST(JsonParseTest, WrittenRecordsReadBackUnchanged) {
    Sample s;
    s.text = String(u"\u4e2d \U0001F600 \"q\"");
    s.i32 = 12;
    s.i64 = -5;
    // Values near the edges: 1e-300 is too small for a float, and 3.4e38 is just under the largest
    // float, about 3.4028e38, so the range check must let it through.
    s.d = 1e-300;
    s.f = 3.4e38f;
    auto back = ParseRecordUtf8<Sample>(RecordToJsonUtf8(&s));
    EXPECT_EQ(back->text, s.text);
    EXPECT_EQ(back->i64, -5);
    EXPECT_EQ(back->d, 1e-300);
    EXPECT_EQ(back->f, 3.4e38f);
    ASSERT_TRUE(back->inner);  // written as defaults, read back as a record
}

}  // namespace
