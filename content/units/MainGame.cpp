// Game code unit "MainGame": the game module, a frame counter and a debug page.
// Built as a library of its own and loaded from its bytes; nothing links it.
#include <fmt/format.h>

#include "Orvane.Core/runtime/DebugWindowBase.h"
#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/engine/Gui.h"
#include "platform/interp/CodeUnitEntry.h"

namespace MainGame {

class MainGameModule : public Orvane::Module<MainGameModule> {
public:
    void OnInitialization() override { Orvane::Utility::Debug::LogInfo("[MainGame] MainGameModule started"); }
};

// Counts the frames the launcher drives; reports them when it ends.
class FrameCountModule : public Orvane::Module<FrameCountModule> {
public:
    void OnRefresh() override { ++frames_; }
    void OnTermination() override {
        Orvane::Utility::Debug::LogInfo(fmt::format("[MainGame] FrameCountModule ended after {} frames", frames_));
    }

private:
    int frames_ = 0;
};

class MainGamePage : public Orvane::DebugWindowBase {
public:
    void OnGUI(Platform::Rect) override { Platform::Gui::Label("MainGame"); }
};

void RegisterTypes(Platform::CodeUnit& unit) {
    Orvane::RegisterModule<MainGameModule>(unit, "MainGame", "MainGameModule");
    Orvane::RegisterModule<FrameCountModule>(unit, "MainGame", "FrameCountModule");
    Platform::TypeRegistry::Register<MainGamePage>(unit, "MainGame", "MainGamePage").Base<Orvane::DebugWindowBase>();
}

}  // namespace MainGame

ORVANE_CODE_UNIT("MainGame", MainGame::RegisterTypes)
