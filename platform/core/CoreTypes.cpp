// The core's types carry the platform's type names, so a boxed 32-bit integer
// reports "System.Int32", not the C++ name of int.
#include "platform/core/CoreTypes.h"

#include <cstdint>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/String.h"

namespace Platform {

// Stands for the root of the boxed primitives, which have no C++ base class.
struct ValueTypeRoot {};

void RegisterCoreTypes(CodeUnit& unit) {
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
}

}  // namespace Platform
