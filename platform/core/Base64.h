#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), with the
// platform decoder's rules: space, tab, CR and LF are skipped, the remaining
// length must be a multiple of four, "=" may only end the text (at most two).
// Anything else raises FormatException. Unused low bits need not be zero.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Base64 {

std::u16string Encode(const uint8_t* data, size_t size);
inline std::u16string Encode(const std::vector<uint8_t>& bytes) { return Encode(bytes.data(), bytes.size()); }
inline std::u16string Encode(std::string_view bytes) {
    return Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
std::vector<uint8_t> Decode(std::u16string_view text);

}  // namespace Platform::Base64
