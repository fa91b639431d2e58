// The text decoder of files, with byte-order-mark detection, on any bytes: it
// must never fail, never yield a lone surrogate, and what it yields must survive
// a UTF-8 round trip unchanged. Each explicit encoding is decoded too.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/io/TextCodec.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

void CheckWellFormed(std::u16string_view t) {
    for (size_t i = 0; i < t.size(); ++i) {
        const char16_t u = t[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            Require(i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF);
            ++i;
        } else {
            Require(!(u >= 0xDC00 && u <= 0xDFFF));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Platform::IO;
    const std::span<const std::uint8_t> bytes(data, size);
    const Utf8Encoding utf8;

    const Platform::String text = utf8.ReadText(bytes);
    CheckWellFormed(text.View());
    Require(utf8.GetString(utf8.GetBytes(text)) == text);

    std::size_t mark = 0;
    const TextEncoding detected = DetectByteOrderMark(bytes, mark);
    Require(mark <= size);
    Require(Decode(bytes.subspan(mark), detected) == text);

    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE, TextEncoding::Utf32LE,
                           TextEncoding::Utf32BE})
        CheckWellFormed(Decode(bytes, e).View());
    return 0;
}
