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
#include "platform/engine/Camera.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"

namespace Platform {

// Stands for the root of the boxed primitives, which have no C++ base class.
struct ValueTypeRoot {};

void RegisterPlatformTypes(CodeUnit& unit);

void RegisterPlatformTypes(CodeUnit& unit) {
    // The platform's root hierarchy: Object <- String, Object <- ValueType <- each primitive.
    const Type& valueType = TypeOf<ValueTypeRoot>();
    TypeRegistry::Register<bool>(unit, "System", "Boolean").BaseType(valueType);
    TypeRegistry::Register<char16_t>(unit, "System", "Char").BaseType(valueType);
    TypeRegistry::Register<int8_t>(unit, "System", "SByte").BaseType(valueType);
    TypeRegistry::Register<uint8_t>(unit, "System", "Byte").BaseType(valueType);
    TypeRegistry::Register<int16_t>(unit, "System", "Int16").BaseType(valueType);
    TypeRegistry::Register<uint16_t>(unit, "System", "UInt16").BaseType(valueType);
    TypeRegistry::Register<int32_t>(unit, "System", "Int32").BaseType(valueType);
    TypeRegistry::Register<uint32_t>(unit, "System", "UInt32").BaseType(valueType);
    TypeRegistry::Register<int64_t>(unit, "System", "Int64").BaseType(valueType);
    TypeRegistry::Register<uint64_t>(unit, "System", "UInt64").BaseType(valueType);
    TypeRegistry::Register<float>(unit, "System", "Single").BaseType(valueType);
    TypeRegistry::Register<double>(unit, "System", "Double").BaseType(valueType);
    TypeRegistry::Register<String>(unit, "System", "String").BaseType(TypeOf<Object>()).Flags(TypeFlags::Sealed);
    TypeRegistry::Register<Object>(unit, "System", "Object");
    // Listed after Object so the order above stays the one the game code knows.
    TypeRegistry::Register<ValueTypeRoot>(unit, "System", "ValueType")
        .BaseType(TypeOf<Object>())
        .Flags(TypeFlags::Abstract);
    TypeRegistry::Register<Attribute>(unit, "System", "Attribute").Base<Object>().Flags(TypeFlags::Abstract);
    // Engine objects, so that components report their class hierarchy at run time.
    TypeRegistry::Register<EngineObject>(unit, "Engine", "Object").Base<Object>();
    TypeRegistry::Register<Component>(unit, "Engine", "Component").Base<EngineObject>();
    TypeRegistry::Register<Behaviour>(unit, "Engine", "Behaviour").Base<Component>();
    TypeRegistry::Register<Transform>(unit, "Engine", "Transform").Base<Component>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<SceneObject>(unit, "Engine", "SceneObject").Base<EngineObject>().Flags(TypeFlags::Sealed);
    // Assets and the components that show or hold them.
    TypeRegistry::Register<Asset>(unit, "Engine", "Asset").Base<EngineObject>().Flags(TypeFlags::Abstract);
    TypeRegistry::Register<Mesh>(unit, "Engine", "Mesh").Base<Asset>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<Texture>(unit, "Engine", "Texture").Base<Asset>().Flags(TypeFlags::Abstract);
    TypeRegistry::Register<Texture2D>(unit, "Engine", "Texture2D").Base<Texture>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<RenderTexture>(unit, "Engine", "RenderTexture").Base<Texture>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<Sprite>(unit, "Engine", "Sprite").Base<Asset>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<MeshFilter>(unit, "Engine", "MeshFilter").Base<Component>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<Camera>(unit, "Engine", "Camera").Base<Behaviour>().Flags(TypeFlags::Sealed);
    TypeRegistry::Register<RawImage>(unit, "Engine.UI", "RawImage").Base<Behaviour>().Flags(TypeFlags::Sealed);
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
