#include "QelBridge/QelBridgeManager.h"
#include "QelBridge/QelResponser.h"
#include "platform/core/Reflection.h"

using namespace Platform;

namespace Qel {

// Registers the bridge's components, in definition order, when the code unit
// is loaded, so scenes can name them.
static void RegisterTypes(CodeUnit& unit) {
    TypeRegistry::Register<QelResponser>(unit, "Qel", "QelResponser").Base<Behaviour>();
    TypeRegistry::Register<QelBridgeManager>(unit, "Qel", "QelBridgeManager").Base<Behaviour>();
}

namespace {
[[maybe_unused]] const bool registered = [] {
    RegisterTypes(TypeRegistry::LoadUnit("QelBridge"));
    return true;
}();
}  // namespace

}  // namespace Qel
