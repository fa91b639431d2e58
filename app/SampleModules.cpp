// A sample game code unit with two modules. It registers its types when the app
// loads it, after the framework's unit, as a downloaded game unit would.
#include <fmt/format.h>

#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/core/Reflection.h"
#include "platform/engine/Engine.h"

using Orvane::DebugColor;
using Orvane::Utility::Debug;

namespace Sample {

// Counts frames and reports every 15th.
class FrameCounterModule : public Orvane::Module<FrameCounterModule> {
public:
    void OnInitialization() override { Debug::LogInfo("FrameCounterModule initialised", DebugColor::green); }
    void OnRefresh() override {
        if (++frames_ % 15 == 0)
            Debug::LogInfo(fmt::format("FrameCounterModule refreshed {} times", frames_), DebugColor::green);
    }
    void OnTermination() override {
        Debug::LogInfo(fmt::format("FrameCounterModule terminated after {} refreshes", frames_), DebugColor::green);
    }

private:
    int frames_ = 0;
};

// Adds up game time.
class ClockModule : public Orvane::Module<ClockModule> {
public:
    void OnInitialization() override { Debug::LogInfo("ClockModule initialised", DebugColor::lightblue); }
    void OnRefresh() override { elapsed_ += Platform::Time::deltaTime(); }
    void OnTermination() override {
        Debug::LogInfo(fmt::format("ClockModule terminated at {:.2f} s of game time", elapsed_),
                       DebugColor::lightblue);
    }

private:
    float elapsed_ = 0;
};

void LoadSampleUnit() {
    Platform::CodeUnit& unit = Platform::TypeRegistry::LoadUnit("Sample.Game");
    Orvane::RegisterModule<FrameCounterModule>(unit, "Sample", "FrameCounterModule");
    Orvane::RegisterModule<ClockModule>(unit, "Sample", "ClockModule");
}

}  // namespace Sample
