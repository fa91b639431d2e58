// The engine's frame: RunFrame is the frame order of platform/README.md as a
// list of steps. Each pass over the behaviours covers those that existed when it
// began, so a component added during a pass gets its Start in the next frame.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/engine/Gui.h"
#include "platform/engine/detail/EngineCore.h"

namespace Platform {

namespace {

bool Runnable(const Behaviour* b) { return b && !b->IsDestroyed() && b->isActiveAndEnabled(); }

// Lines drawn in earlier frames are shown for their duration only; gizmos are
// drawn anew every frame.
void ExpireDrawnLines() {
    EngineState& s = EngineCore::S();
    std::erase_if(s.periphery.debugLines, [&](const DebugLine& l) { return !(l.drawnAt + l.duration > s.time); });
    s.periphery.gizmoLines.clear();
}

}  // namespace

void EngineCore::RunFrame(float dt, int32_t fixedSteps) {
    if (!MainThread::IsCurrent()) throw InvalidOperationException("The engine steps on its main thread only.");
    if (std::isnan(dt) || dt < 0.f) throw ArgumentOutOfRangeException("dt", "A frame time must be 0 or more.");
    AdvanceTime(dt);
    ExpireDrawnLines();
    MainThread::Drain();
    FinishSceneLoads();
    StartReady();
    RunFixedSteps(fixedSteps < 0 ? FixedStepsDue() : fixedSteps);
    Broadcast(&Behaviour::Update);
    StepRoutines();
    Broadcast(&Behaviour::LateUpdate);
    RunGuiPass();
    DestroyDue();
    ReleaseDestroyed();
}

void EngineCore::AdvanceTime(float dt) {
    EngineState& s = S();
    s.frameCount += 1;
    s.unscaledDeltaTime = dt;
    s.deltaTime = s.paused ? 0.f : dt * s.timeScale;
    s.unscaledTime += dt;
    s.time += s.deltaTime;
}

// Start, once, for the components that are ready: awoken and not yet started.
void EngineCore::StartReady() {
    EngineState& s = S();
    for (size_t i = 0, n = s.behaviours.size(); i < n; ++i) {
        Behaviour* b = s.behaviours[i];
        if (!Runnable(b) || b->started_ || !b->awoken_) continue;
        b->started_ = true;
        Guard(*b, &Behaviour::Start);
    }
}

// Counted after Start, so that a Start that sets the fixed step takes effect in
// its own frame.
int32_t EngineCore::FixedStepsDue() {
    EngineState& s = S();
    s.fixedAccumulator += std::min(s.deltaTime, 1.f / 3.f);  // the engine's maximum frame time
    int32_t steps = 0;
    while (s.fixedAccumulator >= s.fixedDeltaTime) {
        s.fixedAccumulator -= s.fixedDeltaTime;
        ++steps;
    }
    return steps;
}

void EngineCore::RunFixedSteps(int32_t steps) {
    EngineState& s = S();
    for (int32_t k = 0; k < steps; ++k) {
        s.inFixedStep = true;
        Broadcast(&Behaviour::FixedUpdate);
        s.inFixedStep = false;
    }
}

void EngineCore::Broadcast(void (Behaviour::*callback)()) {
    EngineState& s = S();
    for (size_t i = 0, n = s.behaviours.size(); i < n; ++i) {
        Behaviour* b = s.behaviours[i];
        if (Runnable(b) && b->started_) Guard(*b, callback);
    }
}

// The windows drawn in the pass run their functions at its end.
void EngineCore::RunGuiPass() {
    Gui::BeginPass();
    Broadcast(&Behaviour::OnGUI);
    Gui::EndPass();
}

// The memory of what was destroyed during the frame goes now, so raw pointers
// taken inside a callback stayed valid while it ran.
void EngineCore::ReleaseDestroyed() {
    EngineState& s = S();
    if (s.listsDirty) {
        std::erase_if(s.components, [](Component* c) { return !c || c->IsDestroyed(); });
        std::erase_if(s.behaviours, [](Behaviour* b) { return !b || b->IsDestroyed(); });
        s.listsDirty = false;
    }
    s.graveyard.clear();
}

// ---------------------------------------------------------------- Engine facade

void Engine::Step(float dt) { EngineCore::RunFrame(dt, -1); }

void Engine::Step(float dt, int32_t fixedSteps) {
    if (fixedSteps < 0) throw ArgumentOutOfRangeException("fixedSteps");
    EngineCore::RunFrame(dt, fixedSteps);
}

int32_t Engine::Run(int32_t maxFrames) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    int32_t frames = 0;
    while (frames < maxFrames && !Application::IsQuitRequested()) {
        // The first frame runs at once; each later one a period after the one before began.
        if (frames > 0) {
            const int32_t fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
            const auto period = std::chrono::duration<double>(1.0 / fps);
            std::this_thread::sleep_until(last + std::chrono::duration_cast<clock::duration>(period));
        }
        auto now = clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        Step(dt);
        ++frames;
    }
    return frames;
}

}  // namespace Platform
