// The library the load benchmark opens again and again: a code unit entry and a
// little code, nothing that pins it in memory once closed.
#include "platform/core/Reflection.h"
#include "platform/interp/CodeUnitEntry.h"

namespace {
void RegisterTypes(Platform::CodeUnit&) {}
}  // namespace

extern "C" __attribute__((visibility("default"))) int BenchUnitAdd(int a, int b) { return a + b; }

ORVANE_CODE_UNIT("Bench.Interp.Unit", RegisterTypes)
