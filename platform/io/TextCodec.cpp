#include "platform/io/TextCodec.h"

#include <string>

#include "platform/core/Errors.h"

namespace Platform::IO {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool Starts(std::span<const std::uint8_t> b, std::initializer_list<std::uint8_t> mark) {
    if (b.size() < mark.size()) return false;
    size_t i = 0;
    for (auto m : mark)
        if (b[i++] != m) return false;
    return true;
}

void AppendCodePoint(std::u16string& out, std::uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out += kReplacement;
    } else if (cp >= 0x10000) {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

String DecodeUtf16(std::span<const std::uint8_t> b, bool little) {
    std::u16string out;
    out.reserve(b.size() / 2 + 1);
    const size_t n = b.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const char16_t u = little ? static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8))
                                  : static_cast<char16_t>((b[2 * i] << 8) | b[2 * i + 1]);
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < n) {
                const char16_t v = little ? static_cast<char16_t>(b[2 * i + 2] | (b[2 * i + 3] << 8))
                                          : static_cast<char16_t>((b[2 * i + 2] << 8) | b[2 * i + 3]);
                if (v >= 0xDC00 && v <= 0xDFFF) {
                    out += u;
                    out += v;
                    ++i;
                    continue;
                }
            }
            out += kReplacement;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            out += kReplacement;
        } else {
            out += u;
        }
    }
    if (b.size() % 2) out += kReplacement;  // half a unit at the end
    return String(std::move(out));
}

String DecodeUtf32(std::span<const std::uint8_t> b, bool little) {
    std::u16string out;
    out.reserve(b.size() / 4 + 1);
    for (size_t i = 0; i + 4 <= b.size(); i += 4) {
        const std::uint32_t cp = little ? (std::uint32_t{b[i]} | std::uint32_t{b[i + 1]} << 8 |
                                           std::uint32_t{b[i + 2]} << 16 | std::uint32_t{b[i + 3]} << 24)
                                        : (std::uint32_t{b[i]} << 24 | std::uint32_t{b[i + 1]} << 16 |
                                           std::uint32_t{b[i + 2]} << 8 | std::uint32_t{b[i + 3]});
        AppendCodePoint(out, cp);
    }
    if (b.size() % 4) out += kReplacement;
    return String(std::move(out));
}

}  // namespace

TextEncoding DetectByteOrderMark(std::span<const std::uint8_t> b, std::size_t& markLength) {
    if (Starts(b, {0xFF, 0xFE, 0x00, 0x00})) return markLength = 4, TextEncoding::Utf32LE;
    if (Starts(b, {0x00, 0x00, 0xFE, 0xFF})) return markLength = 4, TextEncoding::Utf32BE;
    if (Starts(b, {0xEF, 0xBB, 0xBF})) return markLength = 3, TextEncoding::Utf8;
    if (Starts(b, {0xFF, 0xFE})) return markLength = 2, TextEncoding::Utf16LE;
    if (Starts(b, {0xFE, 0xFF})) return markLength = 2, TextEncoding::Utf16BE;
    markLength = 0;
    return TextEncoding::Utf8;
}

String Decode(std::span<const std::uint8_t> bytes, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16LE: return DecodeUtf16(bytes, true);
        case TextEncoding::Utf16BE: return DecodeUtf16(bytes, false);
        case TextEncoding::Utf32LE: return DecodeUtf32(bytes, true);
        case TextEncoding::Utf32BE: return DecodeUtf32(bytes, false);
        case TextEncoding::Utf8: break;
    }
    if (bytes.size() > INT32_MAX) throw IOException(String("The text is too long to decode."));
    return String(Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

String DecodeDetectingMark(std::span<const std::uint8_t> bytes) {
    std::size_t mark = 0;
    const TextEncoding enc = DetectByteOrderMark(bytes, mark);
    return Decode(bytes.subspan(mark), enc);
}

void Utf8Encoding::AppendBytes(std::u16string_view text, std::vector<std::uint8_t>& out) const {
    const std::string utf8 = Utf16ToUtf8(text);
    out.insert(out.end(), utf8.begin(), utf8.end());
}

std::vector<std::uint8_t> Utf8Encoding::GetBytes(const String& text) const {
    std::vector<std::uint8_t> out;
    AppendBytes(text.View(), out);
    return out;
}

}  // namespace Platform::IO
