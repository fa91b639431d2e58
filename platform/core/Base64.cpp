#include "platform/core/Base64.h"

#include <array>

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
    throw FormatException(String(
        "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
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

std::vector<uint8_t> Decode(std::u16string_view text) {
    std::u16string clean;
    clean.reserve(text.size());
    for (char16_t c : text)
        if (!Skipped(c)) clean.push_back(c);
    if (clean.size() % 4 != 0) Invalid();
    size_t pad = 0;
    while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == u'=') ++pad;
    std::vector<uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i + pad < clean.size(); ++i) {
        const char16_t c = clean[i];
        const int v = c < 128 ? table[c] : -1;
        if (v < 0) Invalid();
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
            acc &= (1u << bits) - 1;
        }
    }
    return out;
}

}  // namespace Platform::Base64
