#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Reflection.h"
#include "platform/core/ToText.h"
#include "platform/core/Value.h"
#include "platform/tests/CorePrinters.h"

namespace ValueTest {

enum class Color : uint8_t { Red, Green };
enum class Size : uint8_t { Small, Large };

// Equal by content, so the box must ask the object, not only compare addresses.
class Point : public Platform::Object {
public:
    Point(int x = 0) : x_(x) {}
    bool Equals(const Platform::Object& other) const override {
        auto p = dynamic_cast<const Point*>(&other);
        return p && p->x_ == x_;
    }
    Platform::String ToString() const override { return Platform::String(fmt::format("Point({})", x_)); }

private:
    int x_;
};

class Plain : public Platform::Object {};

}  // namespace ValueTest

namespace {

using namespace Platform;
using ValueTest::Color;
using ValueTest::Point;
using ValueTest::Size;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();

TEST(CoreValue, KindFollowsTheStaticType) {
    struct Case {
        Value v;
        Value::Kind kind;
    };
    const std::vector<Case> cases = {
        {Value(), Value::Kind::Null},
        {Value(nullptr), Value::Kind::Null},
        {Value(String()), Value::Kind::Null},
        {Value(static_cast<const char*>(nullptr)), Value::Kind::Null},
        {Value(std::shared_ptr<Point>()), Value::Kind::Null},
        {Value(true), Value::Kind::Bool},
        {Value(u'a'), Value::Kind::Char},
        {Value(int8_t(1)), Value::Kind::SByte},
        {Value(uint8_t(1)), Value::Kind::Byte},
        {Value(int16_t(1)), Value::Kind::Int16},
        {Value(uint16_t(1)), Value::Kind::UInt16},
        {Value(1), Value::Kind::Int32},
        {Value(1u), Value::Kind::UInt32},
        {Value(1L), Value::Kind::Int64},
        {Value(1LL), Value::Kind::Int64},
        {Value(1UL), Value::Kind::UInt64},
        {Value(1ULL), Value::Kind::UInt64},
        {Value(1.0f), Value::Kind::Single},
        {Value(1.0), Value::Kind::Double},
        {Value(""), Value::Kind::String},
        {Value(Color::Red), Value::Kind::Enum},
        {Value(std::make_shared<Point>()), Value::Kind::Object},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].v.GetKind(), cases[i].kind) << i;
        EXPECT_EQ(cases[i].v.IsNull(), cases[i].kind == Value::Kind::Null) << i;
    }
}

TEST(CoreValue, EqualityNeedsTheSameKind) {
    auto p = std::make_shared<Point>(3);
    struct Case {
        const char* name;
        Value a, b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"int32 1 vs int32 1", Value(1), Value(1), true},
        {"int32 1 vs int64 1", Value(int32_t(1)), Value(int64_t(1)), false},
        {"long vs long long", Value(1L), Value(1LL), true},
        {"int32 vs uint32", Value(1), Value(1u), false},
        {"int16 vs uint16", Value(int16_t(1)), Value(uint16_t(1)), false},
        {"byte vs sbyte", Value(uint8_t(1)), Value(int8_t(1)), false},
        {"char vs uint16", Value(u'a'), Value(uint16_t(97)), false},
        {"bool vs int", Value(true), Value(1), false},
        {"float vs double", Value(1.0f), Value(1.0), false},
        {"double NaN", Value(kNaN), Value(kNaN), true},
        {"float NaN", Value(kNaNf), Value(kNaNf), true},
        {"NaN vs number", Value(kNaN), Value(0.0), false},
        {"float NaN vs double NaN", Value(kNaNf), Value(kNaN), false},
        {"zero and negative zero", Value(0.0), Value(-0.0), true},
        {"null vs null", Value(), Value(String()), true},
        {"null vs empty text", Value(), Value(""), false},
        {"null vs zero", Value(), Value(0), false},
        {"null vs false", Value(), Value(false), false},
        {"texts by content", Value("ab"), Value(String(u"ab")), true},
        {"texts differ", Value("ab"), Value("aB"), false},
        {"text vs char", Value("a"), Value(u'a'), false},
        {"enum same", Value(Color::Green), Value(Color::Green), true},
        {"enum value differs", Value(Color::Red), Value(Color::Green), false},
        {"enum type differs", Value(Color::Red), Value(Size::Small), false},
        {"enum vs its number", Value(Color::Red), Value(uint8_t(0)), false},
        {"same object", Value(p), Value(p), true},
        {"equal objects", Value(p), Value(std::make_shared<Point>(3)), true},
        {"unequal objects", Value(p), Value(std::make_shared<Point>(4)), false},
        {"identity objects", Value(std::make_shared<ValueTest::Plain>()), Value(std::make_shared<ValueTest::Plain>()),
         false},
        {"object vs null", Value(p), Value(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
        EXPECT_EQ(c.b == c.a, c.equal) << c.name << " (swapped)";
    }
}

TEST(CoreValue, GetReturnsOnlyTheExactKind) {
    EXPECT_EQ(Value(7).Get<int32_t>(), 7);
    EXPECT_EQ(Value(7LL).Get<int64_t>(), 7);
    EXPECT_EQ(Value(7L).Get<long long>(), 7);
    EXPECT_EQ(Value(7ULL).Get<uint64_t>(), 7u);
    EXPECT_EQ(Value(u'x').Get<char16_t>(), u'x');
    EXPECT_EQ(Value(2.5f).Get<float>(), 2.5f);
    EXPECT_EQ(Value("t").Get<String>(), String("t"));
    EXPECT_EQ(Value(Color::Green).Get<Color>(), Color::Green);

    EXPECT_THROW((void)Value(7).Get<int64_t>(), InvalidCastException);
    EXPECT_THROW((void)Value(7LL).Get<int32_t>(), InvalidCastException);
    EXPECT_THROW((void)Value(7).Get<double>(), InvalidCastException);
    EXPECT_THROW((void)Value(1.0f).Get<double>(), InvalidCastException);
    EXPECT_THROW((void)Value(true).Get<int32_t>(), InvalidCastException);
    EXPECT_THROW((void)Value(7).Get<String>(), InvalidCastException);
    EXPECT_THROW((void)Value("7").Get<int32_t>(), InvalidCastException);
    EXPECT_THROW((void)Value(Color::Red).Get<Size>(), InvalidCastException);
    EXPECT_THROW((void)Value(uint8_t(0)).Get<Color>(), InvalidCastException);
    EXPECT_THROW((void)Value(7).Get<std::shared_ptr<Object>>(), InvalidCastException);

    // A null box read as a value type is a missing object; read as a reference it is null.
    EXPECT_THROW((void)Value().Get<int32_t>(), NullReferenceException);
    EXPECT_THROW((void)Value().Get<bool>(), NullReferenceException);
    EXPECT_THROW((void)Value().Get<Color>(), NullReferenceException);
    EXPECT_TRUE(Value().Get<String>().IsNull());
    EXPECT_EQ(Value().Get<std::shared_ptr<Object>>(), nullptr);
}

TEST(CoreValue, AsCastsHeldObjects) {
    auto p = std::make_shared<Point>(1);
    EXPECT_EQ(Value(p).As<Point>(), p);
    EXPECT_EQ(Value(p).As<Object>(), p);
    EXPECT_EQ(Value(p).As<ValueTest::Plain>(), nullptr);
    EXPECT_EQ(Value(1).As<Point>(), nullptr);
    EXPECT_EQ(Value().As<Point>(), nullptr);
    EXPECT_EQ(Value(p).Get<std::shared_ptr<Object>>(), p);
}

TEST(CoreValue, GetTypeGivesThePlatformDescriptor) {
    EXPECT_EQ(Value().GetType(), nullptr);
    EXPECT_EQ(Value(1).GetType()->FullName(), String("System.Int32"));
    EXPECT_EQ(Value(1LL).GetType()->FullName(), String("System.Int64"));
    EXPECT_EQ(Value(1.0f).GetType()->FullName(), String("System.Single"));
    EXPECT_EQ(Value("a").GetType()->FullName(), String("System.String"));
    EXPECT_EQ(Value(true).GetType(), &TypeOf<bool>());
    EXPECT_EQ(Value(Color::Red).GetType(), &TypeOf<Color>());
    EXPECT_EQ(Value(std::make_shared<Point>()).GetType(), &TypeOf<Point>());
}

TEST(CoreToText, BooleansCharactersAndIntegers) {
    EXPECT_EQ(ToText(true), String("True"));
    EXPECT_EQ(ToText(false), String("False"));
    EXPECT_EQ(ToText(u'\u00E9'), String(u"\u00E9"));
    EXPECT_EQ(ToText(int8_t(-5)), String("-5"));
    EXPECT_EQ(ToText(uint8_t(200)), String("200"));  // a byte is a number, not a character
    EXPECT_EQ(ToText(std::numeric_limits<int64_t>::min()), String("-9223372036854775808"));
    EXPECT_EQ(ToText(std::numeric_limits<uint64_t>::max()), String("18446744073709551615"));
    EXPECT_EQ(Value(true).ToString(), String("True"));
    EXPECT_EQ(Value(int8_t(-5)).ToString(), String("-5"));
    EXPECT_EQ(Value(uint8_t(200)).ToString(), String("200"));
    EXPECT_EQ(Value(u'q').ToString(), String("q"));
}

TEST(CoreToText, FloatingPointIsTheShortestTextThatReadsBack) {
    struct Case {
        double value;
        const char* text;
    };
    const std::vector<Case> doubles = {
        {0.1, "0.1"},
        {2.0, "2"},
        {-60.0, "-60"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456789.0, "123456789"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-300, "1.5E-300"},
        {1e20, "1E+20"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {-0.0, "-0"},
        {kNaN, "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : doubles) {
        EXPECT_EQ(ToText(c.value), String(c.text)) << c.text;
        EXPECT_EQ(Value(c.value).ToString(), String(c.text)) << c.text;
    }
    struct FloatCase {
        float value;
        const char* text;
    };
    const std::vector<FloatCase> floats = {
        {0.1f, "0.1"},  // not the digits of the widened double
        {2.0f, "2"},
        {1.5f, "1.5"},
        {1.0f / 3.0f, "0.33333334"},
        {16777216.0f, "16777216"},
        {1e-5f, "1E-05"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {kNaNf, "NaN"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const FloatCase& c : floats) {
        EXPECT_EQ(ToText(c.value), String(c.text)) << c.text;
        EXPECT_EQ(Value(c.value).ToString(), String(c.text)) << c.text;
    }
}

TEST(CoreToText, ErrorsShowKindAndMessage) {
    EXPECT_EQ(ToText(InvalidOperationException(String("Not now."))),
              String("System.InvalidOperationException: Not now."));
    EXPECT_EQ(ToText(ArgumentNullException(String("obj"))),
              String("System.ArgumentNullException: Value cannot be null.\nParameter name: obj"));
    // Through a reference to the base: the run-time kind is shown.
    const Exception& base = KeyNotFoundException();
    EXPECT_EQ(ToText(base), String("System.Collections.Generic.KeyNotFoundException: "
                                   "The given key was not present in the dictionary."));
    EXPECT_EQ(ToText(std::runtime_error("boom")), String("System.Exception: boom"));
}

TEST(CoreToText, AbsentValuesGiveEmptyText) {
    const std::vector<String> texts = {
        ToText(nullptr),
        ToText(String()),
        ToText(static_cast<const char*>(nullptr)),
        ToText(std::shared_ptr<Point>()),
        ToText(static_cast<const Point*>(nullptr)),
        ToText(std::optional<int>()),
        ToText(Value()),
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(texts[i].IsNull()) << i;
        EXPECT_EQ(texts[i], String("")) << i;
    }
}

TEST(CoreToText, ObjectsTextsAndEnums) {
    auto p = std::make_shared<Point>(4);
    EXPECT_EQ(ToText(p), String("Point(4)"));
    EXPECT_EQ(ToText(*p), String("Point(4)"));
    EXPECT_EQ(ToText(static_cast<const Point*>(p.get())), String("Point(4)"));
    EXPECT_EQ(Value(p).ToString(), String("Point(4)"));
    EXPECT_EQ(ToText(std::optional<int>(5)), String("5"));
    EXPECT_EQ(ToText("h\xC3\xA9"), String(u"h\u00E9"));
    EXPECT_EQ(ToText(std::string("s")), String("s"));
    EXPECT_EQ(ToText(std::u16string_view(u"u")), String("u"));
    // An unnamed enumeration value shows its number.
    EXPECT_EQ(ToText(static_cast<Size>(7)), String("7"));
}

}  // namespace
