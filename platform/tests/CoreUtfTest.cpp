#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Utf.h"

using namespace Platform::Utf;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(std::string_view s) { return {s.begin(), s.end()}; }

const std::u16string kFffd(1, kReplacement);

// Every maximal invalid sequence reads as one U+FFFD, the bytes after it as
// themselves.
TEST(CoreUtf, Utf8DecodingReplacesEachMaximalInvalidSequence) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string units;
    };
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII with a NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"every length", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\u007F\u07FF\uFFFF\U0010FFFF"},
        {"a leading mark stays", "\xEF\xBB\xBFx", u"\uFEFFx"},
        {"a stray continuation", "a\x80z", u"a\uFFFDz"},
        {"a byte never used", "\xFF\xFE", u"\uFFFD\uFFFD"},
        {"cut at the end", "a\xF0\x9F\x98", u"a\uFFFD"},
        {"cut before ASCII", "\xE4\xB8z", u"\uFFFDz"},
        {"cut before another lead", "\xE4\xB8\xC3\xA9", u"\uFFFD\u00E9"},
        {"overlong, two bytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong, three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong, four bytes", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a lead beyond U+10FFFF", "\xF5\x80", u"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.bytes), c.units) << c.name;
}

TEST(CoreUtf, Utf8EncodingReplacesOrRefusesEachLoneSurrogate) {
    struct Case {
        const char* name;
        std::u16string units;
        std::string replaced;  // what Replace appends
        bool refused;          // whether Refuse refuses
    };
    const Case cases[] = {
        {"empty", u"", "", false},
        {"ASCII", u"ab", "ab", false},
        {"every length", u"\u007F\u07FF\uFFFF\U0010FFFF", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", false},
        {"a lone high surrogate at the end", {u'x', char16_t(0xD800)}, "x\xEF\xBF\xBD", true},
        {"a lone high surrogate before ASCII", {char16_t(0xD83D), u'z'}, "\xEF\xBF\xBDz", true},
        {"a lone low surrogate", {char16_t(0xDC00)}, "\xEF\xBF\xBD", true},
        {"a pair in the wrong order", {char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD", true},
        {"two highs and a low",
         {char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
         "\xEF\xBF\xBD\xF0\x9F\x98\x80",
         true},
    };
    for (const Case& c : cases) {
        std::string replaced = "<";
        EXPECT_TRUE(AppendUtf8(c.units, replaced));
        EXPECT_EQ(replaced, "<" + c.replaced) << c.name;
        EXPECT_EQ(Utf8Length(c.units), c.replaced.size()) << c.name;

        Bytes refused = B("<");
        EXPECT_EQ(AppendUtf8(c.units, refused, LoneSurrogate::Refuse), !c.refused) << c.name;
        EXPECT_EQ(refused, c.refused ? B("<") : B("<" + c.replaced)) << c.name;  // nothing appended when refused
    }
}

TEST(CoreUtf, Utf16DecodingReplacesLoneSurrogatesAndAHalfUnit) {
    struct Case {
        const char* name;
        std::string bytes;  // little-endian; the big-endian case swaps each pair
        std::u16string units;
    };
    const Case cases[] = {
        {"empty", "", u""},
        {"two units", std::string("a\0\xE9\0", 4), u"a\u00E9"},
        {"a pair", std::string("\x3D\xD8\x00\xDE", 4), u"\U0001F600"},
        {"a lone high surrogate", std::string("\x00\xD8\x61\x00", 4), u"\uFFFDa"},
        {"a lone high surrogate at the end", std::string("a\0\x00\xD8", 4), u"a\uFFFD"},
        {"a lone low surrogate", std::string("\x00\xDC", 2), u"\uFFFD"},
        {"a pair in the wrong order", std::string("\x00\xDE\x3D\xD8", 4), u"\uFFFD\uFFFD"},
        {"half a unit at the end", std::string("a\0b", 3), u"a\uFFFD"},
        {"half a unit alone", "a", kFffd},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FromUtf16(B(c.bytes), ByteOrder::Little), c.units) << c.name;
        std::string swapped = c.bytes;
        for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
        EXPECT_EQ(FromUtf16(B(swapped), ByteOrder::Big), c.units) << c.name;
    }
}

TEST(CoreUtf, Utf32DecodingReplacesSurrogatesValuesBeyondTheRangeAndAPartialUnit) {
    struct Case {
        const char* name;
        std::vector<uint32_t> values;
        size_t extraBytes;  // bytes of a unit cut off at the end
        std::u16string units;
    };
    const Case cases[] = {
        {"empty", {}, 0, u""},
        {"every plane's edge", {0x7F, 0xFFFF, 0x10000, 0x10FFFF}, 0, u"\u007F\uFFFF\U00010000\U0010FFFF"},
        {"a surrogate", {0xD800, 0x61, 0xDFFF}, 0, u"\uFFFDa\uFFFD"},
        {"beyond U+10FFFF", {0x110000, 0xFFFFFFFF}, 0, u"\uFFFD\uFFFD"},
        {"a byte cut off", {0x61}, 1, u"a\uFFFD"},
        {"three bytes cut off", {}, 3, kFffd},
    };
    for (const Case& c : cases) {
        Bytes little, big;
        for (uint32_t v : c.values)
            for (int k = 0; k < 4; ++k) {
                little.push_back(static_cast<uint8_t>(v >> (8 * k)));
                big.push_back(static_cast<uint8_t>(v >> (8 * (3 - k))));
            }
        little.insert(little.end(), c.extraBytes, 0x20);
        big.insert(big.end(), c.extraBytes, 0x20);
        EXPECT_EQ(FromUtf32(little, ByteOrder::Little), c.units) << c.name;
        EXPECT_EQ(FromUtf32(big, ByteOrder::Big), c.units) << c.name;
    }
}

// The object-graph format's character: the first fault met in reading order
// decides, as a stream reader meets them byte by byte.
TEST(CoreUtf, ReadUnitTakesOneFormOfOneToThreeBytesOrNamesTheFirstFault) {
    struct Case {
        const char* name;
        std::string bytes;
        UnitStatus status;
        char16_t unit = 0;
        size_t length = 0;
    };
    const Case cases[] = {
        {"ASCII, more bytes after it", "Az", UnitStatus::Ok, u'A', 1},
        {"two bytes", "\xC2\x80", UnitStatus::Ok, u'\u0080', 2},
        {"three bytes", "\xE0\xA0\x80z", UnitStatus::Ok, u'\u0800', 3},
        {"the last unit", "\xEF\xBF\xBF", UnitStatus::Ok, u'\uFFFF', 3},
        {"just below the surrogates", "\xED\x9F\xBF", UnitStatus::Ok, u'\uD7FF', 3},
        {"nothing", "", UnitStatus::Truncated},
        {"four bytes", "\xF0\x9F\x98\x80", UnitStatus::NotOneUnit},
        {"an overlong lead", "\xC1\xBF", UnitStatus::NotOneUnit},
        {"a continuation as lead", "\x80", UnitStatus::NotOneUnit},
        {"a byte never used", "\xFF", UnitStatus::NotOneUnit},
        {"no continuation", "\xC2z", UnitStatus::Invalid},
        {"no second continuation", "\xE4\xB8\xC0", UnitStatus::Invalid},
        {"overlong, three bytes", "\xE0\x9F\xBF", UnitStatus::Invalid},
        {"a surrogate", "\xED\xA0\x80", UnitStatus::Invalid},
        {"cut after the lead", "\xE4", UnitStatus::Truncated},
        // Judged whole only once all of it is at hand: what would be overlong is cut first.
        {"cut inside an overlong form", "\xE0\x80", UnitStatus::Truncated},
        {"a wrong byte before the cut", "\xE0z", UnitStatus::Invalid},
    };
    for (const Case& c : cases) {
        const UnitRead r = ReadUnit(B(c.bytes));
        EXPECT_EQ(r.status, c.status) << c.name;
        if (c.status != UnitStatus::Ok) continue;
        EXPECT_EQ(r.unit, c.unit) << c.name;
        EXPECT_EQ(r.length, c.length) << c.name;
    }
}

}  // namespace
