#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Culture.h"
#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/ToText.h"
#include "platform/tests/CorePrinters.h"

using Platform::Culture;
using Platform::NumberFormat;
using Platform::String;

TEST(NumberFormatFixed, HalvesRoundAwayFromZeroOnTheExactValue) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    } cases[] = {
        {0.25, 1, "0.3"},  // an exact tie: printf would give 0.2
        {0.35, 1, "0.3"},  // 0.34999999999999997... is below the tie
        {-0.25, 1, "-0.3"},   {2.5, 0, "3"},        {3.5, 0, "4"},
        {-2.5, 0, "-3"},      {0.5, 0, "1"},        {1.005, 2, "1.00"},  // 1.00499999999999989...
        {1.125, 2, "1.13"},   {9.995, 2, "9.99"},                        // 9.9949999999999992...
        {9.5, 0, "10"},       {99.95, 1, "100.0"},                       // 99.9500000000000028...
        {-999.5, 0, "-1000"}, {0, 2, "0.00"},       {1e21, 1, "1000000000000000000000.0"},
        {123.456, 0, "123"},  {0.0625, 3, "0.063"}, {1.0 / 3, 5, "0.33333"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormat::Fixed(c.v, c.decimals, Culture::Invariant()), String(c.text)) << c.v;
}

// The download sizes of the content update: mebibytes from byte counts.
TEST(NumberFormatFixedOf15Digits, HalvesRoundAwayFromZeroOnTheFifteenDigitForm) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    } cases[] = {{1048576 * 9.5367431640625e-07, 1, "1.0"},
                 {104857 * 9.5367431640625e-07, 1, "0.1"},
                 {52428 * 9.5367431640625e-07, 1, "0.0"},
                 {1572864 * 9.5367431640625e-07, 1, "1.5"},
                 {0.25, 1, "0.3"},
                 {0.15, 1, "0.2"},  // Fixed: "0.1"
                 {0.05, 1, "0.1"},
                 {0.04999, 1, "0.0"},
                 {9.95, 1, "10.0"},
                 {0.0, 1, "0.0"},
                 {12345.678, 1, "12345.7"},
                 {5.0, 1, "5.0"},
                 {-0.05, 1, "-0.1"},
                 {-0.04, 1, "0.0"},  // no sign on a zero
                 {2.5, 0, "3"},
                 {0.005, 0, "0"},
                 {1.005, 2, "1.01"},  // Fixed: "1.00"
                 {1e20, 1, "100000000000000000000.0"}};
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormat::FixedOf15Digits(c.v, c.decimals, Culture::Invariant()), String(c.text)) << c.v;
    EXPECT_EQ(NumberFormat::FixedOf15Digits(INFINITY, 1, Culture::Invariant()), String("Infinity"));
    EXPECT_THROW(NumberFormat::FixedOf15Digits(1, 100, Culture::Invariant()), Platform::ArgumentOutOfRangeException);
}

TEST(NumberFormatFixed, SpecialValuesAndBadDecimals) {
    const Culture& inv = Culture::Invariant();
    EXPECT_EQ(NumberFormat::Fixed(std::numeric_limits<double>::quiet_NaN(), 2, inv), String("NaN"));
    EXPECT_EQ(NumberFormat::Fixed(INFINITY, 2, inv), String("Infinity"));
    EXPECT_EQ(NumberFormat::Fixed(-INFINITY, 2, inv), String("-Infinity"));
    EXPECT_THROW(NumberFormat::Fixed(1, -1, inv), Platform::ArgumentOutOfRangeException);
}

TEST(NumberFormatFixed, CultureSymbolsAndGrouping) {
    const Culture& de = Culture::Get("de-DE");
    EXPECT_EQ(NumberFormat::Fixed(-1234.5, 1, de), String("-1234,5"));
    EXPECT_EQ(NumberFormat::Grouped(-1234567.25, 1, de), String("-1.234.567,3"));
    EXPECT_EQ(NumberFormat::Grouped(999.5, 0, Culture::Invariant()), String("1,000"));
    EXPECT_EQ(NumberFormat::Grouped(12, 2, Culture::Invariant()), String("12.00"));
}

TEST(NumberFormatShortest, RoundTripsAndPlatformSymbols) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {{0.1, "0.1"},    {1.5, "1.5"},    {-2, "-2"},
                 {1e20, "1E+20"}, {1e-5, "1E-05"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const Case& c : cases) {
        EXPECT_EQ(NumberFormat::Shortest(c.v), String(c.text));
        EXPECT_EQ(std::stod(NumberFormat::Shortest(c.v).ToUtf8()), c.v);
    }
    EXPECT_EQ(NumberFormat::Shortest(0.1f), String("0.1"));
    EXPECT_EQ(Platform::ToText(2.5), String("2.5"));
    EXPECT_EQ(NumberFormat::Shortest(-INFINITY), String("-Infinity"));
}

TEST(NumberFormatRoundDecimals, HalvesToEvenOnTheScaledValue) {
    struct Case {
        double v;
        int digits;
        double expected;
    } cases[] = {{2.5, 0, 2},         {3.5, 0, 4},      {-2.5, 0, -2},
                 {1.125, 2, 1.12},    {1.375, 2, 1.38}, {1e16 + 2, 2, 1e16 + 2},
                 {0.123456, 3, 0.123}};
    for (const Case& c : cases) EXPECT_EQ(NumberFormat::RoundDecimals(c.v, c.digits), c.expected) << c.v;
    EXPECT_THROW(NumberFormat::RoundDecimals(1, 16), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(NumberFormat::RoundDecimals(1, -1), Platform::ArgumentOutOfRangeException);
}
