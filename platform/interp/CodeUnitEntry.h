#pragma once
// How a game code unit declares itself to the interpreter: one exported C entry,
// `OrvaneCodeUnitInfo`, that returns the unit's name and its type registration.
// A unit registers nothing in static initialisers: the interpreter calls the
// registration only after it has checked the library and the name.
//
//   static void RegisterTypes(Platform::CodeUnit& unit) { ... }
//   ORVANE_CODE_UNIT("MainGame", RegisterTypes)
#include <cstdint>

namespace Platform {
class CodeUnit;
}

namespace Platform::Interp {

// Raised when a unit built against another layout of this struct is loaded.
inline constexpr uint32_t kCodeUnitAbi = 1;
inline constexpr const char* kCodeUnitEntrySymbol = "OrvaneCodeUnitInfo";

struct CodeUnitInfo {
    uint32_t abi;  // kCodeUnitAbi of the platform the unit was built against
    const char* name;
    void (*registerTypes)(Platform::CodeUnit& unit);
};

}  // namespace Platform::Interp

#define ORVANE_CODE_UNIT(unitName, registerFunction)                                                                 \
    extern "C" __attribute__((visibility("default"))) const ::Platform::Interp::CodeUnitInfo* OrvaneCodeUnitInfo() { \
        static const ::Platform::Interp::CodeUnitInfo info{::Platform::Interp::kCodeUnitAbi, unitName,               \
                                                           &(registerFunction)};                                     \
        return &info;                                                                                                \
    }
