// Game code unit "velm": its module and debug page.
// Built as a library of its own and loaded from its bytes; nothing links it.
#include "Orvane.Core/runtime/DebugWindowBase.h"
#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/engine/Gui.h"
#include "platform/interp/CodeUnitEntry.h"

namespace Velm {

class VelmModule : public Orvane::Module<VelmModule> {
public:
    void OnInitialization() override { Orvane::Utility::Debug::LogInfo("[velm] VelmModule started"); }
};

class VelmPage : public Orvane::DebugWindowBase {
public:
    void OnGUI(Platform::Rect) override { Platform::Gui::Label("velm"); }
};

void RegisterTypes(Platform::CodeUnit& unit) {
    Orvane::RegisterModule<VelmModule>(unit, "Velm", "VelmModule");
    Platform::TypeRegistry::Register<VelmPage>(unit, "Velm", "VelmPage").Base<Orvane::DebugWindowBase>();
}

}  // namespace Velm

ORVANE_CODE_UNIT("velm", Velm::RegisterTypes)
