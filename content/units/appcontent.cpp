// Game code unit "appcontent": the app's content module and its debug page.
// Built as a library of its own and loaded from its bytes; nothing links it.
#include "Orvane.Core/runtime/DebugWindowBase.h"
#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/engine/Gui.h"
#include "platform/interp/CodeUnitEntry.h"

namespace AppContent {

class AppContentModule : public Orvane::Module<AppContentModule> {
public:
    void OnInitialization() override { Orvane::Utility::Debug::LogInfo("[appcontent] AppContentModule started"); }
};

class AppContentPage : public Orvane::DebugWindowBase {
public:
    void OnGUI(Platform::Rect) override { Platform::Gui::Label("appcontent"); }
};

void RegisterTypes(Platform::CodeUnit& unit) {
    Orvane::RegisterModule<AppContentModule>(unit, "AppContent", "AppContentModule");
    Platform::TypeRegistry::Register<AppContentPage>(unit, "AppContent", "AppContentPage")
        .Base<Orvane::DebugWindowBase>();
}

}  // namespace AppContent

ORVANE_CODE_UNIT("appcontent", AppContent::RegisterTypes)
