#include "platform/engine/detail/EngineCore.h"

#include <cmath>

namespace Platform {

float Time::deltaTime() {
    auto& s = EngineCore::S();
    return s.inFixedStep ? (s.paused ? 0.f : s.fixedDeltaTime) : s.deltaTime;
}
float Time::unscaledDeltaTime() { return EngineCore::S().unscaledDeltaTime; }
float Time::time() { return EngineCore::S().time; }
float Time::unscaledTime() { return EngineCore::S().unscaledTime; }
int32_t Time::frameCount() { return EngineCore::S().frameCount; }
float Time::timeScale() { return EngineCore::S().timeScale; }
void Time::SetTimeScale(float v) {
    if (std::isnan(v) || v < 0.f) throw ArgumentOutOfRangeException("timeScale", "The time scale must be 0 or more.");
    EngineCore::S().timeScale = v;
}
float Time::fixedDeltaTime() { return EngineCore::S().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float v) {
    if (!(v > 0.f)) throw ArgumentOutOfRangeException("fixedDeltaTime", "The fixed step must be positive.");
    EngineCore::S().fixedDeltaTime = v;
}
bool Time::inFixedTimeStep() { return EngineCore::S().inFixedStep; }
double Time::realtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - EngineCore::S().started).count();
}

}  // namespace Platform
