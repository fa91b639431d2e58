// A unit entry with a name that could reach outside a folder.
#include "platform/core/Reflection.h"
#include "platform/interp/CodeUnitEntry.h"

namespace {
bool registered = false;
void RegisterTypes(Platform::CodeUnit&) { registered = true; }
}  // namespace

extern "C" __attribute__((visibility("default"))) bool BadNameRegistered() { return registered; }

ORVANE_CODE_UNIT("../Tests.Interp.BadName", RegisterTypes)
