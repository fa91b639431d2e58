#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/io/TextCodec.h"

using namespace Platform;
using namespace Platform::IO;

namespace {

std::vector<std::uint8_t> B(std::string_view s) { return {s.begin(), s.end()}; }

TEST(IoTextCodec, ByteOrderMarksChooseTheDecodingAndAreDropped) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "ab",
         u"ab"},
        {std::string("\xFF\xFE"
                     "a\0b\0",
                     6),
         u"ab"},
        {std::string("\xFE\xFF\0a\0b", 6), u"ab"},
        {std::string("\xFF\xFE\0\0"
                     "a\0\0\0",
                     8),
         u"a"},  // UTF-32LE before UTF-16LE
        {std::string("\0\0\xFE\xFF\0\0\0a", 8), u"a"},
        {std::string("\xFF\xFE\0\0", 4), u""},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), u"\U0001F600"},  // a surrogate pair
        {std::string("\xFF\xFE\0\0\x00\xF6\x01\x00", 8), u"\U0001F600"},
        {"no mark", u"no mark"},
        {"\xEF\xBB", u"\uFFFD"},  // half a mark is invalid UTF-8
        {"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeDetectingMark(B(c.bytes)).View(), c.text) << c.bytes;
}

TEST(IoTextCodec, InvalidInputReadsAsReplacementCharacters) {
    struct Case {
        std::string bytes;
        TextEncoding enc;
        std::u16string text;
    };
    const Case cases[] = {
        {"a\xFF"
         "b",
         TextEncoding::Utf8, u"a\uFFFDb"},
        {"\xF0\x9F\x98", TextEncoding::Utf8, u"\uFFFD"},              // one maximal invalid sequence
        {"\xC0\xAF", TextEncoding::Utf8, u"\uFFFD\uFFFD"},            // never a valid lead
        {"\xED\xA0\x80", TextEncoding::Utf8, u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {std::string("\x00\xD8"
                     "a\0",
                     4),
         TextEncoding::Utf16LE, u"\uFFFDa"},  // lone high surrogate
        {std::string("\x00\xDC", 2), TextEncoding::Utf16LE, u"\uFFFD"},
        {std::string("a\0b", 3), TextEncoding::Utf16LE, u"a\uFFFD"},       // half a unit
        {std::string("\0\0\x11\0", 4), TextEncoding::Utf32LE, u"\uFFFD"},  // above U+10FFFF
        {std::string("\0\xD8\0\0", 4), TextEncoding::Utf32LE, u"\uFFFD"},
        {std::string("a\0\0\0b", 5), TextEncoding::Utf32LE, u"a\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(Decode(B(c.bytes), c.enc).View(), c.text);
}

TEST(IoTextCodec, Utf8WritesNoMarkAndReplacesLoneSurrogates) {
    const Utf8Encoding enc;
    EXPECT_EQ(enc.GetBytes(String(u"h\u00e9")), B("h\xC3\xA9"));
    EXPECT_EQ(enc.GetBytes(String(std::u16string(u"a\xD800"))), B("a\xEF\xBF\xBD"));
    EXPECT_TRUE(enc.GetBytes(String()).empty());
    // Without detection a leading mark is text.
    EXPECT_EQ(enc.GetString(B("\xEF\xBB\xBFx")).View(), u"\uFEFFx");
}

}  // namespace
