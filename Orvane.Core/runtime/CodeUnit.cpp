#include "platform/core/Reflection.h"

namespace Orvane {

// Registers the framework's reflectable types, in definition order, when the
// code unit is loaded.
static void RegisterTypes(Platform::CodeUnit& unit) { (void)unit; }

namespace {
[[maybe_unused]] const bool registered = [] {
    RegisterTypes(Platform::TypeRegistry::LoadUnit("Orvane.Core"));
    return true;
}();
}  // namespace

}  // namespace Orvane
