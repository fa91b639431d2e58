// The guide's game code unit (docs/guide.md shows it piece by piece): a module
// that logs, waits with a delay task and counts with a routine.
#include <fmt/format.h>

#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/utility/Debug.h"
#include "Orvane.Core/utility/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/interp/CodeUnitEntry.h"

namespace GuideGame {

using Orvane::Utility::Debug;
using Orvane::Utility::Engine;

// A routine: each step ends in a wait, here half a second of game time.
Platform::Routine CountDown(int from) {
    for (int i = from; i > 0; --i) {
        Debug::LogInfo(fmt::format("[GuideGame] {}", i));
        co_yield Platform::WaitForSeconds(0.5f);
    }
    Debug::LogInfo("[GuideGame] lift-off");
}

// The launcher makes one GuideModule, calls OnInitialization once, OnRefresh
// every frame and OnTermination when the scene goes.
class GuideModule : public Orvane::Module<GuideModule> {
public:
    void OnInitialization() override {
        Debug::LogInfo("[GuideGame] GuideModule started");
        // Runs once, after one second of game time.
        Engine::AddDelayTask(1.0f, [] { Debug::LogInfo("[GuideGame] one second later"); });
        Engine::StartCoroutine(CountDown(3));
    }
    void OnRefresh() override { ++frames_; }
    void OnTermination() override { Debug::LogInfo(fmt::format("[GuideGame] ended after {} frames", frames_)); }

private:
    int frames_ = 0;
};

// Every module class of the unit is registered here, with its namespace and name.
void RegisterTypes(Platform::CodeUnit& unit) {
    Orvane::RegisterModule<GuideModule>(unit, "GuideGame", "GuideModule");
}

}  // namespace GuideGame

// The unit's name: the file is "GuideGame.dll.bytes".
ORVANE_CODE_UNIT("GuideGame", GuideGame::RegisterTypes)
