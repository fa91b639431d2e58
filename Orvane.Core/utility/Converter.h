#pragma once
// Utility::Converter: text to and from Base64 through UTF-8, bytes to text, and
// byte counts as short sizes ("1.50KB").
#include <cstdint>
#include <vector>

#include "platform/core/String.h"

namespace Orvane::Utility {

class Converter {
public:
    // Base64 text to bytes, read as UTF-8 (invalid sequences become U+FFFD, a
    // byte-order mark stays as U+FEFF). Invalid Base64 raises FormatException.
    static Platform::String DecodeFromBase64(const Platform::String& context);
    // The text's UTF-8 bytes (no byte-order mark) as Base64.
    static Platform::String EncodeToBase64(const Platform::String& context);
    // The count in the largest unit it reaches, "Byte" to "EB", with decimalPlaces
    // decimals in the current culture. The unit is chosen before rounding, so
    // 1023.999 is "1024.00Byte".
    static Platform::String FormatBytes(double bytes, int32_t decimalPlaces = 2);
    // The bytes read as UTF-8; a null array raises ArgumentNullException.
    static Platform::String Convert2String(const std::vector<uint8_t>& bytes);
    static Platform::String Convert2String(const std::vector<uint8_t>* bytes);
};

}  // namespace Orvane::Utility
