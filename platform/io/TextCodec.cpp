#include "platform/io/TextCodec.h"

#include <string_view>

#include "platform/core/Errors.h"
#include "platform/core/Utf.h"

namespace Platform::IO {

namespace {

bool Starts(std::span<const std::uint8_t> b, std::initializer_list<std::uint8_t> mark) {
    if (b.size() < mark.size()) return false;
    size_t i = 0;
    for (auto m : mark)
        if (b[i++] != m) return false;
    return true;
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
        case TextEncoding::Utf16LE: return String(Utf::FromUtf16(bytes, Utf::ByteOrder::Little));
        case TextEncoding::Utf16BE: return String(Utf::FromUtf16(bytes, Utf::ByteOrder::Big));
        case TextEncoding::Utf32LE: return String(Utf::FromUtf32(bytes, Utf::ByteOrder::Little));
        case TextEncoding::Utf32BE: return String(Utf::FromUtf32(bytes, Utf::ByteOrder::Big));
        case TextEncoding::Utf8: break;
    }
    if (bytes.size() > INT32_MAX) throw IOException(String("The text is too long to decode."));
    return String(Utf::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

String DecodeDetectingMark(std::span<const std::uint8_t> bytes) {
    std::size_t mark = 0;
    const TextEncoding enc = DetectByteOrderMark(bytes, mark);
    return Decode(bytes.subspan(mark), enc);
}

void Utf8Encoding::AppendBytes(std::u16string_view text, std::vector<std::uint8_t>& out) const {
    Utf::AppendUtf8(text, out);
}

std::vector<std::uint8_t> Utf8Encoding::GetBytes(const String& text) const {
    std::vector<std::uint8_t> out;
    AppendBytes(text.View(), out);
    return out;
}

}  // namespace Platform::IO
