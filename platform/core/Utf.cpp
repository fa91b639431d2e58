#include "platform/core/Utf.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/core/Errors.h"

namespace Platform::Utf {

namespace {

constexpr auto kMaxIcuLength = static_cast<size_t>(std::numeric_limits<int32_t>::max());
// Units per ICU call when encoding: ICU counts in int32_t, and a unit takes up
// to three bytes.
constexpr size_t kEncodeChunk = size_t{1} << 28;

// Texts of the platform are mostly ASCII (keys, names, Base64): those convert
// unit for byte without ICU and without a buffer filled twice.
template <class C>
bool IsAscii(std::basic_string_view<C> s) {
    std::make_unsigned_t<C> any = 0;
    for (C c : s) any |= static_cast<std::make_unsigned_t<C>>(c);
    return any < 0x80;
}

template <class Bytes>
bool AppendUtf8To(std::u16string_view units, Bytes& out, LoneSurrogate lone) {
    using Byte = typename Bytes::value_type;
    const size_t start = out.size();
    if (IsAscii(units)) {
        out.resize(start + units.size());
        std::transform(units.begin(), units.end(), out.begin() + static_cast<std::ptrdiff_t>(start),
                       [](char16_t c) { return static_cast<Byte>(c); });
        return true;
    }
    while (!units.empty()) {
        size_t n = std::min(units.size(), kEncodeChunk);
        if (n < units.size() && U16_IS_LEAD(units[n - 1])) --n;  // a pair stays in one piece
        const size_t at = out.size();
        out.resize(at + n * 3);
        char* dest = reinterpret_cast<char*>(out.data() + at);
        const auto capacity = static_cast<int32_t>(n * 3);
        int32_t written = 0;
        UErrorCode status = U_ZERO_ERROR;
        if (lone == LoneSurrogate::Replace)
            u_strToUTF8WithSub(dest, capacity, &written, units.data(), static_cast<int32_t>(n), kReplacement, nullptr,
                               &status);
        else
            u_strToUTF8(dest, capacity, &written, units.data(), static_cast<int32_t>(n), &status);
        if (U_FAILURE(status)) {
            out.resize(start);
            if (status == U_INVALID_CHAR_FOUND && lone == LoneSurrogate::Refuse) return false;
            throw FormatException("Text could not be converted to UTF-8.");
        }
        out.resize(at + static_cast<size_t>(written));
        units.remove_prefix(n);
    }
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
    for (size_t i = 0; i < units.size();) {
        UChar32 c = 0;
        U16_NEXT(units.data(), i, units.size(), c);
        bytes += U_IS_SURROGATE(c) ? 3 : U8_LENGTH(c);
    }
    return bytes;
}

std::u16string FromUtf8(std::string_view bytes) {
    if (bytes.size() > kMaxIcuLength) throw FormatException("Text could not be converted from UTF-8.");
    if (IsAscii(bytes)) return std::u16string(bytes.begin(), bytes.end());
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
    if (order != native)
        for (size_t i = 0; i < n; ++i) out[i] = Unit16(bytes.data() + 2 * i, order);
    else if (n > 0)
        std::memcpy(out.data(), bytes.data(), n * 2);  // a null source is not allowed even for no bytes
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
    for (size_t i = 0; i < n; ++i) U16_APPEND_UNSAFE(out.data(), w, ScalarOrReplacement(Unit32(bytes.data() + 4 * i, order)));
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
