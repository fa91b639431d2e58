#include "platform/core/Base64.h"

#include <array>
#include <optional>

#include "platform/core/Errors.h"

namespace Platform::Base64 {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 128> MakeTable() {
    std::array<int8_t, 128> t{};
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr std::array<int8_t, 128> table = MakeTable();

bool Skipped(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

[[noreturn]] void Invalid() {
    throw FormatException(
        String("The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
               "characters, or an illegal character among the padding characters."));
}

}  // namespace

std::u16string Encode(const uint8_t* data, size_t size) {
    std::u16string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out.push_back(static_cast<char16_t>(alphabet[v >> 18]));
        out.push_back(static_cast<char16_t>(alphabet[(v >> 12) & 63]));
        out.push_back(static_cast<char16_t>(alphabet[(v >> 6) & 63]));
        out.push_back(static_cast<char16_t>(alphabet[v & 63]));
    }
    if (const size_t rest = size - i; rest > 0) {
        const uint32_t v = (uint32_t{data[i]} << 16) | (rest == 2 ? uint32_t{data[i + 1]} << 8 : 0u);
        out.push_back(static_cast<char16_t>(alphabet[v >> 18]));
        out.push_back(static_cast<char16_t>(alphabet[(v >> 12) & 63]));
        out.push_back(rest == 2 ? static_cast<char16_t>(alphabet[(v >> 6) & 63]) : u'=');
        out.push_back(u'=');
    }
    return out;
}

namespace {

// The decode of text without skipped characters; nothing when the text is not
// Base64 that way (a skipped character is never in the alphabet, so a text
// holding one always fails here).
std::optional<std::vector<uint8_t>> DecodeClean(std::u16string_view clean) {
    if (clean.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == u'=') ++pad;
    const size_t used = clean.size() - pad;  // characters that carry bits
    std::vector<uint8_t> out(used * 6 / 8);
    // A character beyond the table, or one not in the alphabet (the table's -1),
    // makes the OR of a group negative or at least 128.
    const auto value = [](char16_t c) -> int32_t { return c < 128 ? table[c] : -1; };
    const char16_t* in = clean.data();
    uint8_t* o = out.data();
    const size_t whole = used / 4 * 4;
    for (size_t i = 0; i < whole; i += 4, o += 3) {
        const int32_t a = value(in[i]), b = value(in[i + 1]), c = value(in[i + 2]), d = value(in[i + 3]);
        if ((a | b | c | d) < 0) return std::nullopt;
        const uint32_t v = (static_cast<uint32_t>(a) << 18) | (static_cast<uint32_t>(b) << 12) |
                           (static_cast<uint32_t>(c) << 6) | static_cast<uint32_t>(d);
        o[0] = static_cast<uint8_t>(v >> 16);
        o[1] = static_cast<uint8_t>(v >> 8);
        o[2] = static_cast<uint8_t>(v);
    }
    // The last two or three characters before the padding give one or two bytes.
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = whole; i < used; ++i) {
        const int32_t v = value(in[i]);
        if (v < 0) return std::nullopt;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *o++ = static_cast<uint8_t>(acc >> bits);
            acc &= (1u << bits) - 1;
        }
    }
    return out;
}

}  // namespace

std::vector<uint8_t> Decode(std::u16string_view text) {
    // Texts from the platform seldom hold line breaks or spaces: they decode in
    // one pass, and only a text that does not is copied without them and tried again.
    if (auto out = DecodeClean(text)) return std::move(*out);
    std::u16string clean;
    clean.reserve(text.size());
    for (char16_t c : text)
        if (!Skipped(c)) clean.push_back(c);
    if (clean.size() != text.size())
        if (auto out = DecodeClean(clean)) return std::move(*out);
    Invalid();
}

}  // namespace Platform::Base64
