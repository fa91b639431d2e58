// A unit whose registration fails half-way.
#include "platform/core/Errors.h"
#include "platform/core/Reflection.h"
#include "platform/interp/CodeUnitEntry.h"

namespace InterpThrowing {

struct First : Platform::Object {};

void RegisterTypes(Platform::CodeUnit& unit) {
    Platform::TypeRegistry::Register<First>(unit, "InterpThrowing", "First").Base<Platform::Object>();
    throw Platform::FormatException("registration failed");
}

}  // namespace InterpThrowing

ORVANE_CODE_UNIT("Tests.Interp.Throwing", InterpThrowing::RegisterTypes)
