// The guide's game code unit (docs/guide.md shows it piece by piece): a module
// that logs, waits with a delay task and counts down with a routine.
#include <fmt/format.h>

#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/utility/Debug.h"
#include "Orvane.Core/utility/Engine.h"
#include "platform/engine/Routine.h"
#include "platform/interp/CodeUnitEntry.h"

namespace GuideGame {

using Orvane::Utility::Debug;
using Orvane::Utility::Engine;

Platform::Routine CountDown(int from) {
    for (int i = from; i > 0; --i) {
        Debug::LogInfo(fmt::format("[GuideGame] {}", i));
        co_yield Platform::WaitForSeconds(0.5f);
    }
    Debug::LogInfo("[GuideGame] lift-off");
}

class GuideModule : public Orvane::Module<GuideModule> {
public:
    void OnInitialization() override {
        Debug::LogInfo("[GuideGame] GuideModule started");  // a log line
        // A delay task: runs once, after one second of game time.
        Engine::AddDelayTask(1.0f, [] { Debug::LogInfo("[GuideGame] one second later"); });
        Engine::StartCoroutine(CountDown(3));  // a routine
    }
    void OnRefresh() override { ++frames_; }
    void OnTermination() override { Debug::LogInfo(fmt::format("[GuideGame] ended after {} frames", frames_)); }

private:
    int frames_ = 0;
};

void RegisterTypes(Platform::CodeUnit& unit) { Orvane::RegisterModule<GuideModule>(unit, "GuideGame", "GuideModule"); }

}  // namespace GuideGame

ORVANE_CODE_UNIT("GuideGame", GuideGame::RegisterTypes)  // platform/interp/CodeUnitEntry.h
