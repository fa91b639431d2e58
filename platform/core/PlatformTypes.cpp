// The platform's own code unit. Its primitives carry the platform's type names, so
// a boxed 32-bit integer reports "System.Int32", not the C++ name of int.
//
// Static initialisation order across the files of one library is unspecified, so
// this file is the only one that opens the "Platform" unit: every type of the
// platform library is registered from RegisterPlatformTypes, in the order listed.
#include <cstdint>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/String.h"

namespace Platform {

void RegisterPlatformTypes(CodeUnit& unit);

void RegisterPlatformTypes(CodeUnit& unit) {
    TypeRegistry::Register<bool>(unit, "System", "Boolean");
    TypeRegistry::Register<char16_t>(unit, "System", "Char");
    TypeRegistry::Register<int8_t>(unit, "System", "SByte");
    TypeRegistry::Register<uint8_t>(unit, "System", "Byte");
    TypeRegistry::Register<int16_t>(unit, "System", "Int16");
    TypeRegistry::Register<uint16_t>(unit, "System", "UInt16");
    TypeRegistry::Register<int32_t>(unit, "System", "Int32");
    TypeRegistry::Register<uint32_t>(unit, "System", "UInt32");
    TypeRegistry::Register<int64_t>(unit, "System", "Int64");
    TypeRegistry::Register<uint64_t>(unit, "System", "UInt64");
    TypeRegistry::Register<float>(unit, "System", "Single");
    TypeRegistry::Register<double>(unit, "System", "Double");
    TypeRegistry::Register<String>(unit, "System", "String").Flags(TypeFlags::Sealed);
    TypeRegistry::Register<Object>(unit, "System", "Object");
}

namespace {
// Runs when the library is loaded, before any library that depends on it, so the
// platform's unit comes first in load order.
[[maybe_unused]] const bool registered = [] {
    RegisterPlatformTypes(TypeRegistry::LoadUnit("Platform"));
    return true;
}();
}  // namespace

}  // namespace Platform
