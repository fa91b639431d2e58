#include "platform/core/Utf.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/core/Errors.h"

namespace Platform::Utf {

namespace {

// ICU counts in int32_t.
constexpr auto kMaxIcuLength = static_cast<size_t>(std::numeric_limits<int32_t>::max());

// Texts of the platform are mostly ASCII (keys, names, Base64): a scan eight
// bytes at a time finds them, and they convert unit for byte.
template <class C>
bool IsAscii(std::basic_string_view<C> s) {
    constexpr uint64_t kHigh = sizeof(C) == 1 ? 0x8080808080808080u : 0xFF80FF80FF80FF80u;
    constexpr size_t kPerWord = 8 / sizeof(C);
    size_t i = 0;
    for (; i + kPerWord <= s.size(); i += kPerWord) {
        uint64_t w = 0;
        std::memcpy(&w, s.data() + i, 8);
        if (w & kHigh) return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<std::make_unsigned_t<C>>(s[i]) >= 0x80) return false;
    return true;
}

// ICU's macros rather than u_strToUTF8: the same work without a call's set-up,
// which the many short texts feel, and without its 32-bit lengths.
template <class Bytes>
bool AppendUtf8To(std::u16string_view units, Bytes& out, LoneSurrogate lone) {
    const size_t start = out.size();
    if (IsAscii(units)) {
        out.resize(start + units.size());
        auto* p = reinterpret_cast<uint8_t*>(out.data() + start);
        for (size_t i = 0; i < units.size(); ++i) p[i] = static_cast<uint8_t>(units[i]);
        return true;
    }
    out.resize(start + units.size() * 3);  // the most a unit takes
    auto* p = reinterpret_cast<uint8_t*>(out.data() + start);
    size_t w = 0;
    for (size_t i = 0; i < units.size();) {
        UChar32 c = units[i++];
        if (c < 0x80) {
            p[w++] = static_cast<uint8_t>(c);
            continue;
        }
        if (U16_IS_SURROGATE(c)) {
            if (U16_IS_SURROGATE_LEAD(c) && i < units.size() && U16_IS_TRAIL(units[i])) {
                c = U16_GET_SUPPLEMENTARY(c, units[i++]);
            } else if (lone == LoneSurrogate::Refuse) {
                out.resize(start);
                return false;
            } else {
                c = kReplacement;
            }
        }
        U8_APPEND_UNSAFE(p, w, c);
    }
    out.resize(start + w);
    return true;
}

char16_t Unit16(const uint8_t* p, ByteOrder order) {
    return order == ByteOrder::Little ? static_cast<char16_t>(p[0] | (p[1] << 8))
                                      : static_cast<char16_t>((p[0] << 8) | p[1]);
}

uint32_t Unit32(const uint8_t* p, ByteOrder order) {
    const uint32_t b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
    return order == ByteOrder::Little ? (b0 | b1 << 8 | b2 << 16 | b3 << 24) : (b0 << 24 | b1 << 16 | b2 << 8 | b3);
}

uint32_t ScalarOrReplacement(uint32_t c) { return c > 0x10FFFF || U_IS_SURROGATE(c) ? kReplacement : c; }

}  // namespace

bool AppendUtf8(std::u16string_view units, std::string& out, LoneSurrogate lone) {
    return AppendUtf8To(units, out, lone);
}

bool AppendUtf8(std::u16string_view units, std::vector<uint8_t>& out, LoneSurrogate lone) {
    return AppendUtf8To(units, out, lone);
}

size_t Utf8Length(std::u16string_view units) {
    size_t bytes = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (c < 0x80) bytes += 1;
        else if (c < 0x800) bytes += 2;
        else if (!U16_IS_LEAD(c) || i + 1 == units.size() || !U16_IS_TRAIL(units[i + 1])) bytes += 3;  // or U+FFFD
        else {
            bytes += 4;  // a pair
            ++i;
        }
    }
    return bytes;
}

std::u16string FromUtf8(std::string_view bytes) {
    if (bytes.size() > kMaxIcuLength) throw FormatException("Text could not be converted from UTF-8.");
    if (IsAscii(bytes)) {
        std::u16string out(bytes.size(), u'\0');
        for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<char16_t>(bytes[i]);
        return out;
    }
    // UTF-16 never needs more units than UTF-8 has bytes.
    std::u16string out(bytes.size(), u'\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, bytes.data(),
                         static_cast<int32_t>(bytes.size()), kReplacement, nullptr, &status);
    if (U_FAILURE(status)) throw FormatException("Text could not be converted from UTF-8.");
    out.resize(static_cast<size_t>(written));
    return out;
}

std::u16string FromUtf16(std::span<const uint8_t> bytes, ByteOrder order) {
    const size_t n = bytes.size() / 2;
    std::u16string out(n + bytes.size() % 2, u'\0');
    const ByteOrder native = std::endian::native == std::endian::little ? ByteOrder::Little : ByteOrder::Big;
    if (order != native) {
        for (size_t i = 0; i < n; ++i) out[i] = Unit16(bytes.data() + 2 * i, order);
    } else if (n > 0) {
        std::memcpy(out.data(), bytes.data(), n * 2);  // memcpy takes no null source, even for no bytes
    }
    for (size_t i = 0; i < n; ++i) {
        if (!U16_IS_SURROGATE(out[i])) continue;
        if (U16_IS_SURROGATE_LEAD(out[i]) && i + 1 < n && U16_IS_TRAIL(out[i + 1])) ++i;
        else out[i] = kReplacement;
    }
    if (bytes.size() % 2) out[n] = kReplacement;  // half a unit at the end
    return out;
}

std::u16string FromUtf32(std::span<const uint8_t> bytes, ByteOrder order) {
    const size_t n = bytes.size() / 4;
    size_t units = n + (bytes.size() % 4 ? 1 : 0);
    for (size_t i = 0; i < n; ++i)
        if (ScalarOrReplacement(Unit32(bytes.data() + 4 * i, order)) > 0xFFFF) ++units;  // a pair
    std::u16string out(units, u'\0');
    size_t w = 0;
    for (size_t i = 0; i < n; ++i)
        U16_APPEND_UNSAFE(out.data(), w, ScalarOrReplacement(Unit32(bytes.data() + 4 * i, order)));
    if (bytes.size() % 4) out[w] = kReplacement;  // part of a unit at the end
    return out;
}

UnitRead ReadUnit(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return {};
    const uint8_t lead = bytes[0];
    if (lead < 0x80) return {UnitStatus::Ok, static_cast<char16_t>(lead), 1};
    const size_t length = (lead >= 0xC2 && lead <= 0xDF) ? 2 : (lead >= 0xE0 && lead <= 0xEF) ? 3 : 0;
    if (length == 0) return {UnitStatus::NotOneUnit};
    for (size_t k = 1; k < length; ++k) {
        if (k == bytes.size()) return {UnitStatus::Truncated};
        if (!U8_IS_TRAIL(bytes[k])) return {UnitStatus::Invalid};
    }
    // The whole form is at hand: ICU's check of it refuses the overlong and surrogate forms.
    int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(bytes.data(), i, static_cast<int32_t>(length), c);
    if (c < 0) return {UnitStatus::Invalid};
    return {UnitStatus::Ok, static_cast<char16_t>(c), length};
}

}  // namespace Platform::Utf
