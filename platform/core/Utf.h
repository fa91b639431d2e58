#pragma once
// The platform's one codec between UTF-16 units (what String holds, lone
// surrogates included) and UTF-8, UTF-16 or UTF-32 bytes, over ICU. Decoding
// never fails on bad input: each maximal invalid sequence, lone surrogate,
// value beyond U+10FFFF or cut-off unit reads as one U+FFFD. Encoding a lone
// surrogate, which has no UTF-8 form, is the caller's choice: U+FFFD or refusal.
// Stateless: safe on every thread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Utf {

inline constexpr char16_t kReplacement = u'\uFFFD';

// What encoding to UTF-8 does with a lone surrogate.
enum class LoneSurrogate {
    Replace,  // writes U+FFFD (EF BF BD) in its place
    Refuse,   // writes nothing at all, and the call returns false
};

enum class ByteOrder { Little, Big };

// Appends the UTF-8 form of `units` to `out`; true unless `lone` is Refuse and
// `units` holds a lone surrogate, when `out` is left as it was.
bool AppendUtf8(std::u16string_view units, std::string& out, LoneSurrogate lone = LoneSurrogate::Replace);
bool AppendUtf8(std::u16string_view units, std::vector<uint8_t>& out, LoneSurrogate lone = LoneSurrogate::Replace);

// The byte count of the UTF-8 form of `units`, a lone surrogate counting as the
// three bytes of U+FFFD.
size_t Utf8Length(std::u16string_view units);

// Decoding; no mark is expected (a leading one is kept as U+FEFF). UTF-8 input
// beyond 2^31 - 1 bytes raises FormatException.
std::u16string FromUtf8(std::string_view bytes);
std::u16string FromUtf16(std::span<const uint8_t> bytes, ByteOrder order);
std::u16string FromUtf32(std::span<const uint8_t> bytes, ByteOrder order);

// One UTF-16 unit stored as the UTF-8 form of its code point, as the object-graph
// format keeps a character: one to three bytes (lead byte 00..7F, C2..DF or
// E0..EF), no overlong form, no surrogate. The bytes are judged in the order a
// stream reader takes them: the lead byte; then each continuation byte, where
// the end of the bytes or a byte of another kind stops the reading; then the
// whole form.
enum class UnitStatus {
    Ok,
    NotOneUnit,  // the lead byte starts no form of one to three bytes
    Invalid,     // a continuation byte is wrong, or the form is overlong or a surrogate
    Truncated,   // the bytes end before the form does
};
struct UnitRead {
    UnitStatus status = UnitStatus::Truncated;
    char16_t unit = 0;  // when Ok
    size_t length = 0;  // bytes taken, when Ok
};
UnitRead ReadUnit(std::span<const uint8_t> bytes);

}  // namespace Platform::Utf
