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
#include "platform/engine/Scene.h"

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
    TypeRegistry::Register<Attribute>(unit, "System", "Attribute").Base<Object>().Flags(TypeFlags::Abstract);
    // Engine objects, so that components report their class hierarchy at run time.
    TypeRegistry::Register<EngineObject>(unit, "Engine", "Object").Base<Object>();
    TypeRegistry::Register<Component>(unit, "Engine", "Component").Base<EngineObject>();
    TypeRegistry::Register<Behaviour>(unit, "Engine", "Behaviour").Base<Component>();
    TypeRegistry::Register<Transform>(unit, "Engine", "Transform").Base<Component>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<SceneObject>(unit, "Engine", "SceneObject").Base<EngineObject>().Flags(TypeFlags::Sealed);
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
