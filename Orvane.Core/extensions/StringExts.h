#pragma once
// Extension operations on texts, receiver first.
#include <cstdint>

#include "platform/core/String.h"

namespace Orvane {

// The platform's text comparison kinds, by value.
enum class StringComparison : int32_t {
    CurrentCulture = 0,
    CurrentCultureIgnoreCase = 1,
    InvariantCulture = 2,
    InvariantCultureIgnoreCase = 3,
    Ordinal = 4,
    OrdinalIgnoreCase = 5,
};

class StringExts {
public:
    // Whether toCheck occurs in self under comp. The culture kinds use the
    // collation of the current (0, 1) or invariant (2, 3) culture, the ignore-case
    // kinds comparing at secondary strength; OrdinalIgnoreCase upper-cases unit by
    // unit. An empty toCheck is always found; a kind outside 0..5 raises
    // ArgumentException.
    static bool Contains(const Platform::String& self, const Platform::String& toCheck, StringComparison comp);
    // Whether any unit lies in U+4E00..U+9FBB (the basic CJK block only).
    static bool IsContainChinese(const Platform::String& self);
    static bool IsNullOrEmpty(const Platform::String& self) noexcept { return Platform::String::IsNullOrEmpty(self); }
    // Base64 of the UTF-8 bytes, and back (FormatException for invalid Base64).
    static Platform::String StringToBase64(const Platform::String& self);
    static Platform::String Base64ToString(const Platform::String& self);
    // The part between the last start and the last end (current culture's
    // search), cut exactly at the markers: with both markers when
    // inculdeStartAndEnd, else without. A missing marker, or an end before the
    // start's end, raises ArgumentOutOfRangeException; equal markers raise
    // ArgumentException. An empty marker is found at the end of the text.
    static Platform::String Between(const Platform::String& self, const Platform::String& start,
                                    const Platform::String& end, bool inculdeStartAndEnd = false);
    // The last UTF-16 unit as a text of length 1 (for a supplementary character,
    // its low surrogate). Empty raises InvalidOperationException.
    static Platform::String LastChar(const Platform::String& self);
};

}  // namespace Orvane
