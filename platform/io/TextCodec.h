#pragma once
// The text codec of files: UTF-8 without a byte-order mark on the way out;
// on the way in either plain UTF-8 or, with byte-order-mark detection, UTF-8,
// UTF-16 or UTF-32 of either byte order. Never raises on bad input: every
// maximal invalid sequence, lone surrogate or out-of-range unit reads as U+FFFD
// (the platform's one codec, platform/core/Utf.h, does the work).
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/String.h"

namespace Platform::IO {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// The encoding a leading byte-order mark names, and the mark's length (0 and
// UTF-8 when there is none). FF FE 00 00 is UTF-32LE, not UTF-16LE.
TextEncoding DetectByteOrderMark(std::span<const std::uint8_t> bytes, std::size_t& markLength);

// Decodes `bytes` (no mark expected: a leading mark is kept as U+FEFF).
String Decode(std::span<const std::uint8_t> bytes, TextEncoding encoding);

// Byte-order-mark detection, the mark dropped, the rest decoded.
String DecodeDetectingMark(std::span<const std::uint8_t> bytes);

// The UTF-8 codec object of the text files: stateless, so one shared instance is
// safe on every thread.
class Utf8Encoding {
public:
    // No mark; a lone surrogate becomes U+FFFD. A null text gives no bytes.
    std::vector<std::uint8_t> GetBytes(const String& text) const;
    // Appends the UTF-8 form of `text` to `out`.
    void AppendBytes(std::u16string_view text, std::vector<std::uint8_t>& out) const;
    String GetString(std::span<const std::uint8_t> bytes) const { return Decode(bytes, TextEncoding::Utf8); }
    // Byte-order-mark detection, as text readers use it.
    String ReadText(std::span<const std::uint8_t> bytes) const { return DecodeDetectingMark(bytes); }
};

}  // namespace Platform::IO
