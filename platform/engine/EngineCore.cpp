#include "platform/engine/EngineCore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/core/ToText.h"
#include "platform/engine/Gui.h"

namespace Platform {

namespace {

String DefaultDataPath(const char* leaf) {
    std::filesystem::path base;
    if (const char* t = std::getenv("ORVANE_TEST_TMP"); t && *t) base = t;
    else base = std::filesystem::temp_directory_path() / "orvane-data";
    return String((base / leaf).string());
}

void ApplyDefaults(EngineState& s) {
    s.persistentDataPath = DefaultDataPath("persistent");
    s.streamingAssetsPath = DefaultDataPath("streaming");
    s.layerNames[0] = "Default";
    s.layerNames[1] = "TransparentFX";
    s.layerNames[2] = "Ignore Raycast";
    s.layerNames[4] = "Water";
    s.layerNames[5] = "UI";
    SceneRecord first;
    first.handle = s.nextSceneHandle++;
    first.name = "Untitled";
    s.activeScene = first.handle;
    s.scenes.push_back(std::move(first));
}

}  // namespace

// ---------------------------------------------------------------- shared helpers

// Every object of a hierarchy, parents before children, in child order.
void EngineCore::CollectSubtree(SceneObject& go, std::vector<SceneObject*>& out) {
    out.push_back(&go);
    for (Transform* c : go.TransformRef().Children()) {
        auto owner = c->gameObject();
        if (SceneObject* p = owner.get()) CollectSubtree(*p, out);
    }
}

void EngineCore::LogCallbackError(const std::exception& e, EngineObject* context) {
    Log::Exception(e, Ref<EngineObject>(context));
}

// User code may throw anything; what is not a std::exception is still contained and reported.
void EngineCore::LogUnknownError(EngineObject* context) {
    Log::Write(LogType::Exception, "Unknown error in an engine callback.", Ref<EngineObject>(context));
}

// ---------------------------------------------------------------- state

EngineState& EngineCore::S() {
    static EngineState* s = [] {
        auto* st = new EngineState();  // lives for the process; objects may outlive main
        ApplyDefaults(*st);
        return st;
    }();
    return *s;
}

SceneRecord* EngineCore::FindScene(int32_t handle) {
    EngineState& s = S();
    if (handle == 0) return nullptr;
    if (s.keepScene.handle == handle) return &s.keepScene;
    for (auto& r : s.scenes)
        if (r.handle == handle) return &r;
    return nullptr;
}

SceneRecord& EngineCore::ActiveSceneRecord() {
    EngineState& s = S();
    if (SceneRecord* r = FindScene(s.activeScene)) return *r;
    if (s.scenes.empty()) {
        SceneRecord r;
        r.handle = s.nextSceneHandle++;
        r.name = "Untitled";
        s.scenes.push_back(std::move(r));
    }
    s.activeScene = s.scenes.front().handle;
    return s.scenes.front();
}

SceneRecord& EngineCore::KeepSceneRecord() {
    EngineState& s = S();
    if (s.keepScene.handle == 0) {
        s.keepScene.handle = s.nextSceneHandle++;
        s.keepScene.name = "DontDestroyOnLoad";
    }
    return s.keepScene;
}

void EngineCore::ResetState() {
    EngineState& s = S();
    // Destroy with callbacks, so components release what they hold (log handlers).
    for (int guard = 0; guard < 8; ++guard) {
        std::vector<SceneObject*> roots;
        for (auto& sc : s.scenes) roots.insert(roots.end(), sc.roots.begin(), sc.roots.end());
        roots.insert(roots.end(), s.keepScene.roots.begin(), s.keepScene.roots.end());
        if (roots.empty()) break;
        for (SceneObject* r : roots) {
            try {
                DestroyNow(*r);
            } catch (const std::exception& e) {
                LogCallbackError(e, nullptr);
            }
        }
    }
    s.objects.clear();
    s.components.clear();
    s.behaviours.clear();
    s.routines.clear();
    s.pendingDestroys.clear();
    s.graveyard.clear();
    s.scenes.clear();
    s.keepScene = SceneRecord{};
    s.sceneBuilders.clear();
    s.pendingLoads.clear();
    s.sceneLoaded.Clear();
    for (auto& n : s.layerNames) n = nullptr;
    {
        std::lock_guard lock(s.postMutex);
        s.posts.clear();
    }
    s.mainThread = std::this_thread::get_id();
    s.deltaTime = s.unscaledDeltaTime = s.time = s.unscaledTime = 0.f;
    s.timeScale = 1.f;
    s.fixedDeltaTime = 0.02f;
    s.fixedAccumulator = 0.f;
    s.frameCount = 0;
    s.inFixedStep = false;
    s.paused = false;
    s.started = std::chrono::steady_clock::now();
    s.quitRequested = false;
    s.quitCode = 0;
    s.runInBackground = false;
    s.targetFrameRate = -1;
    s.platform = RuntimePlatform::Android;
    s.language = SystemLanguage::English;
    s.sleepTimeout = Screen::SystemSetting;
    s.orientation = ScreenOrientation::Portrait;
    s.screenWidth = 1080;
    s.screenHeight = 1920;
    s.periphery = PeripheryState{};  // drops every asset; references to them test missing
    ApplyDefaults(s);
}

// ---------------------------------------------------------------- frame

namespace {

bool Runnable(Behaviour* b) { return b && !b->IsDestroyed() && b->isActiveAndEnabled(); }

void Compact(EngineState& s) {
    if (!s.listsDirty) return;
    std::erase_if(s.components, [](Component* c) { return !c || c->IsDestroyed(); });
    std::erase_if(s.behaviours, [](Behaviour* b) { return !b || b->IsDestroyed(); });
    s.listsDirty = false;
}

void FinishSceneLoads(EngineState& s) {
    auto loads = std::move(s.pendingLoads);
    s.pendingLoads.clear();
    for (auto& [name, mode] : loads) {
        if (mode == LoadSceneMode::Single) {
            for (int guard = 0; guard < 8; ++guard) {
                std::vector<SceneObject*> roots;
                for (auto& sc : s.scenes) roots.insert(roots.end(), sc.roots.begin(), sc.roots.end());
                if (roots.empty()) break;
                for (SceneObject* r : roots) EngineCore::DestroyNow(*r);
            }
            s.scenes.clear();
        }
        const int32_t previous = s.activeScene;
        SceneRecord r;
        r.handle = s.nextSceneHandle++;
        r.name = name;
        s.scenes.push_back(std::move(r));
        const int32_t handle = s.scenes.back().handle;
        s.activeScene = handle;
        auto it = s.sceneBuilders.find(name);
        if (it != s.sceneBuilders.end()) {
            auto builder = it->second;
            try {
                builder();
            } catch (const std::exception& e) {
                Log::Exception(e);
            } catch (...) {
                EngineCore::LogUnknownError(nullptr);
            }
        }
        if (mode == LoadSceneMode::Additive && EngineCore::FindScene(previous)) s.activeScene = previous;
        try {
            s.sceneLoaded.Invoke(EngineCore::MakeScene(handle), mode);
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            EngineCore::LogUnknownError(nullptr);
        }
    }
}

}  // namespace

namespace {

// Routines earlier in start order that wait for `ended` resume in the same
// routine phase in which it ends, not a frame later; later ones see it ended
// at their own turn. Chains of waiters resolve the same way.
void ResumeWaitersOf(EngineState& s, const RoutineState& ended, size_t before) {
    for (size_t j = 0; j < before && j < s.routines.size(); ++j) {
        std::shared_ptr<RoutineState> w = s.routines[j];
        if (w->done || w->waitBeganFrame >= s.frameCount) continue;
        if (w->wait.GetKind() != Yield::Kind::RoutineEnd || w->wait.Routine().State().get() != &ended) continue;
        if (w->ownerRef.expired() || w->owner->IsDestroyed()) continue;
        EngineCore::Resume(*w);
        if (w->done) ResumeWaitersOf(s, *w, j);
    }
}

}  // namespace

namespace {

// Lines drawn in earlier frames are shown for their duration only; gizmos are
// drawn anew every frame.
void ExpireDrawnLines(EngineState& s) {
    std::erase_if(s.periphery.debugLines, [&](const DebugLine& l) { return !(l.drawnAt + l.duration > s.time); });
    s.periphery.gizmoLines.clear();
}

}  // namespace

void EngineCore::RunFrame(float dt, int32_t fixedSteps) {
    EngineState& s = S();
    if (!MainThread::IsCurrent()) throw InvalidOperationException("The engine steps on its main thread only.");
    if (std::isnan(dt) || dt < 0.f) throw ArgumentOutOfRangeException("dt", "A frame time must be 0 or more.");
    s.frameCount += 1;
    s.unscaledDeltaTime = dt;
    s.deltaTime = s.paused ? 0.f : dt * s.timeScale;
    s.unscaledTime += dt;
    s.time += s.deltaTime;
    ExpireDrawnLines(s);

    // 1. Main-thread posts and messages, in the order they were queued.
    MainThread::Drain();
    // 2. Scene loads queued since the last frame.
    if (!s.pendingLoads.empty()) FinishSceneLoads(s);
    // 3. Start, once, for components that are ready, in creation order.
    for (size_t i = 0, n = s.behaviours.size(); i < n; ++i) {
        Behaviour* b = s.behaviours[i];
        if (!Runnable(b) || b->started_ || !b->awoken_) continue;
        b->started_ = true;
        Guard(*b, &Behaviour::Start);
    }
    // 4. Fixed steps.
    int32_t steps = fixedSteps;
    if (steps < 0) {
        s.fixedAccumulator += std::min(s.deltaTime, 1.f / 3.f);  // the engine's maximum frame time
        steps = 0;
        while (s.fixedAccumulator >= s.fixedDeltaTime) {
            s.fixedAccumulator -= s.fixedDeltaTime;
            ++steps;
        }
    }
    for (int32_t k = 0; k < steps; ++k) {
        s.inFixedStep = true;
        for (size_t i = 0, n = s.behaviours.size(); i < n; ++i) {
            Behaviour* b = s.behaviours[i];
            if (Runnable(b) && b->started_) Guard(*b, &Behaviour::FixedUpdate);
        }
        s.inFixedStep = false;
    }
    // 5. Per-frame callbacks.
    for (size_t i = 0, n = s.behaviours.size(); i < n; ++i) {
        Behaviour* b = s.behaviours[i];
        if (Runnable(b) && b->started_) Guard(*b, &Behaviour::Update);
    }
    // 6. Routines, in start order.
    for (size_t i = 0, n = s.routines.size(); i < n; ++i) {
        std::shared_ptr<RoutineState> r = s.routines[i];
        if (r->done) continue;
        if (r->ownerRef.expired() || r->owner->IsDestroyed()) {
            r->done = true;
            continue;
        }
        if (r->waitBeganFrame >= s.frameCount) continue;
        bool ready = false;
        switch (r->wait.GetKind()) {
            case Yield::Kind::None:
            case Yield::Kind::NextFrame: ready = true; break;
            case Yield::Kind::Seconds:
                r->waited += s.deltaTime;
                ready = r->waited >= r->wait.SecondsValue();
                break;
            case Yield::Kind::Until:
            case Yield::Kind::UntilDone: ready = PredicateHolds(*r); break;
            case Yield::Kind::RoutineEnd: ready = r->wait.Routine().IsDone(); break;
        }
        if (ready && !r->done) {
            Resume(*r);
            if (r->done) ResumeWaitersOf(s, *r, i);
        }
    }
    std::erase_if(s.routines, [](const std::shared_ptr<RoutineState>& r) { return r->done; });
    // 7. After-frame callbacks.
    for (size_t i = 0, n = s.behaviours.size(); i < n; ++i) {
        Behaviour* b = s.behaviours[i];
        if (Runnable(b) && b->started_) Guard(*b, &Behaviour::LateUpdate);
    }
    // 8. Immediate-mode GUI pass; the windows drawn in it run their functions at its end.
    Gui::BeginPass();
    for (size_t i = 0, n = s.behaviours.size(); i < n; ++i) {
        Behaviour* b = s.behaviours[i];
        if (Runnable(b) && b->started_) Guard(*b, &Behaviour::OnGUI);
    }
    Gui::EndPass();
    // 9. End of frame: deferred destroys whose time has come, then release memory.
    if (!s.pendingDestroys.empty()) {
        auto pending = std::move(s.pendingDestroys);
        s.pendingDestroys.clear();
        for (auto& p : pending) {
            if (p.at > s.time) {
                s.pendingDestroys.push_back(p);
                continue;
            }
            if (auto o = p.obj.lock()) {
                try {
                    DestroyNow(*o);
                } catch (const std::exception& e) {
                    EngineCore::LogCallbackError(e, nullptr);
                }
            }
        }
    }
    Compact(s);
    s.graveyard.clear();
}

// ---------------------------------------------------------------- Engine facade

void Engine::Reset() {
    EngineCore::ResetState();
    Gui::Reset();
}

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

void Engine::SetPaused(bool paused) { EngineCore::S().paused = paused; }
bool Engine::IsPaused() { return EngineCore::S().paused; }

void Engine::SendMessage(const String& objectName, const String& methodName, const String& argument) {
    MainThread::Post([objectName, methodName, argument] {
        Ref<SceneObject> target;
        if (!String::IsNullOrEmpty(objectName) && !objectName.Contains("/")) target = SceneObject::Find(objectName);
        if (!target) {
            Log::Warning(String("SendMessage: object ") + ToText(objectName) + String(" not found!"));
            return;
        }
        bool received = false;
        auto comps = target->Components();
        for (auto& c : comps) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || b->IsDestroyed()) continue;
            const MessageTable* table = b->Messages();
            const MessageTable::Target* fn = table ? table->Find(methodName) : nullptr;
            if (!fn) continue;
            received = true;
            try {
                (*fn)(*b, argument);
            } catch (const std::exception& e) {
                EngineCore::LogCallbackError(e, b);
            } catch (...) {
                EngineCore::LogUnknownError(b);
            }
        }
        if (!received)
            Log::Warning(String("SendMessage ") + ToText(methodName) + String(" has no receiver on ") + objectName +
                         String("!"));
    });
}
}  // namespace Platform
