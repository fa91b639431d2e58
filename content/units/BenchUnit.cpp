// The code unit the load benchmark opens again and again: shaped like a game
// unit (modules on the framework, a debug page, their registration), built so
// that closing it really unloads it (no process-unique symbols) and stripped,
// as a shipped unit is.
#include "Orvane.Core/runtime/DebugWindowBase.h"
#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/engine/Gui.h"
#include "platform/interp/CodeUnitEntry.h"

namespace BenchUnit {

class FirstModule : public Orvane::Module<FirstModule> {
public:
    void OnInitialization() override { Orvane::Utility::Debug::LogInfo("[bench] FirstModule started"); }
    void OnRefresh() override { ++frames_; }

private:
    int frames_ = 0;
};

class SecondModule : public Orvane::Module<SecondModule> {
public:
    void OnInitialization() override { Orvane::Utility::Debug::LogInfo("[bench] SecondModule started"); }
};

class BenchPage : public Orvane::DebugWindowBase {
public:
    void OnGUI(Platform::Rect) override { Platform::Gui::Label("bench"); }
};

void RegisterTypes(Platform::CodeUnit& unit) {
    Orvane::RegisterModule<FirstModule>(unit, "BenchUnit", "FirstModule");
    Orvane::RegisterModule<SecondModule>(unit, "BenchUnit", "SecondModule");
    Platform::TypeRegistry::Register<BenchPage>(unit, "BenchUnit", "BenchPage").Base<Orvane::DebugWindowBase>();
}

}  // namespace BenchUnit

ORVANE_CODE_UNIT("Bench.Interp.Unit", BenchUnit::RegisterTypes)
