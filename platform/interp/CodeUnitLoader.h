#pragma once
// Game code units loaded from their (already verified) bytes: the library is
// opened from memory (SharedLibrary), must declare itself with ORVANE_CODE_UNIT,
// and its types are then registered as a new code unit after those loaded
// before. Any failure throws and registers nothing; a loaded unit stays loaded.
#include <cstdint>
#include <span>

#include "platform/core/Errors.h"
#include "platform/core/Reflection.h"

namespace Platform::Interp {

// Bytes that are not a loadable code unit of this platform.
PLATFORM_ERROR_KIND(BadImageFormatException, SystemException, "System.BadImageFormatException",
                    "The format of the code unit is invalid.")

// Loads a code unit from its bytes and returns it, registered. Throws
// BadImageFormatException for bytes that are empty, no shared library, or a
// library without a valid entry; InvalidOperationException when a unit of that
// name is already loaded. An error raised by the unit's own registration passes
// unchanged (the unit then stays, with what it registered).
const CodeUnit& LoadCodeUnit(std::span<const uint8_t> bytes);

}  // namespace Platform::Interp
