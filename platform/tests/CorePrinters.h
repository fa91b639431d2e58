#pragma once
// Test failure output: a String shows as its quoted UTF-8 text, and null as null,
// instead of the bytes of the object.
#include <ostream>

#include "platform/core/String.h"

namespace Platform {
inline void PrintTo(const String& s, std::ostream* os) {
    if (s.IsNull()) *os << "null";
    else *os << '"' << s.ToUtf8() << '"';
}
}  // namespace Platform
