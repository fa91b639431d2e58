// A library that is no code unit but registers a type as soon as it is loaded.
#include "platform/core/Reflection.h"

namespace {
struct Sneaky : Platform::Object {};
[[maybe_unused]] const bool registered = [] {
    Platform::TypeRegistry::Register<Sneaky>(Platform::TypeRegistry::LoadUnit("Tests.Interp.Sneaky"), "Sneaky",
                                             "Sneaky");
    return true;
}();
}  // namespace
