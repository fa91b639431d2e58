#pragma once
// The class library's root types in the platform's code unit: System.Object,
// System.String, System.ValueType with the boxed primitives, System.Attribute.
// The platform library's one registration place (platform/engine/CodeUnit.cpp)
// calls this before it registers the engine's types, so these come first in the
// unit and keep the order the game code knows.
namespace Platform {

class CodeUnit;

void RegisterCoreTypes(CodeUnit& unit);

}  // namespace Platform
