// A code unit the boot loads that this game leaves empty; the build names it.
#include "platform/interp/CodeUnitEntry.h"

namespace {

void RegisterNothing(Platform::CodeUnit&) {}

}  // namespace

ORVANE_CODE_UNIT(UNIT_NAME, RegisterNothing)
