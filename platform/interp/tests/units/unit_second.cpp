// A second well-formed unit, loaded after the first.
#include "platform/core/Reflection.h"
#include "platform/interp/CodeUnitEntry.h"

namespace InterpSecond {

struct Later : Platform::Object {};

void RegisterTypes(Platform::CodeUnit& unit) {
    Platform::TypeRegistry::Register<Later>(unit, "InterpSecond", "Later").Base<Platform::Object>();
}

}  // namespace InterpSecond

ORVANE_CODE_UNIT("Tests.Interp.Second", InterpSecond::RegisterTypes)
