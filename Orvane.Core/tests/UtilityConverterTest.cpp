#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CultureScope.h"
#include "Orvane.Core/utility/Converter.h"
#include "platform/core/Errors.h"

using Orvane::Utility::Converter;
using Platform::String;

TEST(UtilityConverterFormatBytes, UnitsAndRounding) {
    struct Case {
        double bytes;
        int decimals;
        const char* expected;
    } cases[] = {
        {1536, 2, "1.50KB"},
        {1048576, 2, "1.00MB"},
        {0, 2, "0.00Byte"},
        {512, 2, "512.00Byte"},
        {1023.999, 2, "1024.00Byte"},  // the unit is chosen before rounding
        {2.5, 0, "2Byte"},             // halves to even before formatting
        {3.5, 0, "4Byte"},
        {1536, 0, "2KB"},
        {-2048, 2, "-2048.00Byte"},
        {std::ldexp(1.0, 70), 2, "1024.00EB"},
        {1.125 * 1024 * 1024, 2, "1.12MB"},
        {1.375 * 1024, 2, "1.38KB"},
        {1099511627776.0 * 3.75, 1, "3.8TB"},
        {1234567, 15, "1.177374839782715MB"},
    };
    for (const Case& c : cases) EXPECT_EQ(Converter::FormatBytes(c.bytes, c.decimals), String(c.expected)) << c.bytes;
    EXPECT_EQ(Converter::FormatBytes(1536), String("1.50KB"));
}

TEST(UtilityConverterFormatBytes, CultureSeparatorAndBadDecimals) {
    {
        CultureScope german("de-DE");
        EXPECT_EQ(Converter::FormatBytes(1536), String("1,50KB"));
        EXPECT_EQ(Converter::FormatBytes(1234567890, 1), String("1,1GB"));
    }
    EXPECT_THROW(Converter::FormatBytes(1, -1), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(Converter::FormatBytes(1, 16), Platform::ArgumentOutOfRangeException);
}

TEST(UtilityConverterBase64, RoundTripsThroughUtf8) {
    for (const char* text : {"", "a", "ab", "abc", "héllo wörld", "中文テキスト", "😀 emoji"}) {
        const String s(text);
        EXPECT_EQ(Converter::DecodeFromBase64(Converter::EncodeToBase64(s)), s) << text;
    }
    EXPECT_EQ(Converter::EncodeToBase64(String("")), String(""));
    EXPECT_EQ(Converter::EncodeToBase64(String("Man")), String("TWFu"));
    EXPECT_EQ(Converter::EncodeToBase64(String("é")), String("w6k="));
    // A lone surrogate is written as U+FFFD.
    EXPECT_EQ(Converter::EncodeToBase64(String(std::u16string(1, u'\xD800'))), String("77+9"));
}

TEST(UtilityConverterBase64, DecoderRules) {
    EXPECT_EQ(Converter::DecodeFromBase64(String(" TW\tFu\r\n")), String("Man"));
    EXPECT_EQ(Converter::DecodeFromBase64(String("")), String(""));
    // A byte-order mark stays; invalid UTF-8 becomes U+FFFD.
    EXPECT_EQ(Converter::DecodeFromBase64(String("77u/YQ==")), String(u"\uFEFFa"));
    EXPECT_EQ(Converter::DecodeFromBase64(String("/w==")), String(u"\uFFFD"));
    for (const char* bad : {"TWF", "TW=u", "T===", "TWFu=", "TW*u", "TWFu===="}) {
        EXPECT_THROW(Converter::DecodeFromBase64(String(bad)), Platform::FormatException) << bad;
    }
    EXPECT_THROW(Converter::DecodeFromBase64(String()), Platform::ArgumentNullException);
    EXPECT_THROW(Converter::EncodeToBase64(String()), Platform::ArgumentNullException);
}

TEST(UtilityConverterConvert2String, ReadsUtf8) {
    const std::vector<uint8_t> bytes{0x61, 0xC3, 0xA9, 0xFF, 0x62};
    EXPECT_EQ(Converter::Convert2String(bytes), String(u"a\u00E9\uFFFDb"));
    EXPECT_EQ(Converter::Convert2String(std::vector<uint8_t>{}), String(""));
    EXPECT_THROW(Converter::Convert2String(static_cast<const std::vector<uint8_t>*>(nullptr)),
                 Platform::ArgumentNullException);
}
