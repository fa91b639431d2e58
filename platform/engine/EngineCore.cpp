#include "platform/engine/detail/EngineCore.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <mutex>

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

void EngineCore::Guard(Behaviour& b, void (Behaviour::*callback)()) {
    try {
        (b.*callback)();
    } catch (const std::exception& e) {
        LogCallbackError(e, &b);
    } catch (...) {
        LogUnknownError(&b);
    }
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

// ---------------------------------------------------------------- Engine facade

void Engine::Reset() {
    EngineCore::ResetState();
    Gui::Reset();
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
