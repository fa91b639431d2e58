#pragma once
// Internal to the engine's own sources: its state and the operations the public
// classes forward to. The state is the main thread's, except the posts, which
// any thread queues under their mutex.
#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/DebugDraw.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Gizmos.h"
#include "platform/engine/Log.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SettingsLog.h"

namespace Platform {

// State of the facilities around the scene: settings observation, assets and
// the graphics records. Engine::Reset replaces it with a fresh one.
struct PeripheryState {
    bool multiTouchEnabled = true;
    bool autorotatePortrait = true, autorotatePortraitUpsideDown = true;
    bool autorotateLandscapeLeft = true, autorotateLandscapeRight = true;
    std::optional<ScreenOrientation> reportedOrientation;
    std::vector<SettingWrite> settingWrites;

    std::unordered_map<const EngineObject*, std::shared_ptr<EngineObject>> assets;
    std::weak_ptr<RenderTexture> activeTarget;
    std::vector<RenderTargetEvent> renderTargetLog;
    std::vector<DebugLine> debugLines;
    std::vector<GizmoLine> gizmoLines;
    Color gizmoColor = Color::white();
};

class RoutineState {
public:
    std::weak_ptr<EngineObject> ownerRef;
    Behaviour* owner = nullptr;
    std::shared_ptr<IEnumerator> routine;
    Yield wait;
    int32_t waitBeganFrame = 0;
    float waited = 0.f;
    bool done = false;
};

struct SceneRecord {
    int32_t handle = 0;
    String name;
    std::vector<SceneObject*> roots;
};

struct EngineState {
    std::thread::id mainThread = std::this_thread::get_id();

    std::unordered_map<const SceneObject*, std::shared_ptr<SceneObject>> objects;
    std::vector<Component*> components;  // creation order; null once destroyed
    std::vector<Behaviour*> behaviours;  // creation order; null once destroyed
    bool listsDirty = false;
    std::vector<std::shared_ptr<EngineObject>> graveyard;
    std::vector<std::shared_ptr<RoutineState>> routines;  // start order
    struct PendingDestroy {
        std::weak_ptr<EngineObject> obj;
        float at;
    };
    std::vector<PendingDestroy> pendingDestroys;
    uint64_t nextCreation = 1;

    std::vector<SceneRecord> scenes;  // loaded scenes, in load order (keep scene excluded)
    SceneRecord keepScene;            // handle stays 0 until first used
    int32_t activeScene = 0;
    int32_t nextSceneHandle = 1;
    std::map<String, std::function<void()>> sceneBuilders;
    std::vector<std::pair<String, LoadSceneMode>> pendingLoads;
    Event<void(Scene, LoadSceneMode)> sceneLoaded;
    String layerNames[32];

    float deltaTime = 0.f, unscaledDeltaTime = 0.f, time = 0.f, unscaledTime = 0.f;
    float timeScale = 1.f, fixedDeltaTime = 0.02f, fixedAccumulator = 0.f;
    int32_t frameCount = 0;
    bool inFixedStep = false;
    bool paused = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    bool quitRequested = false;
    int32_t quitCode = 0;
    bool runInBackground = false;
    int32_t targetFrameRate = -1;
    RuntimePlatform platform = RuntimePlatform::Android;
    SystemLanguage language = SystemLanguage::English;
    String persistentDataPath, streamingAssetsPath;
    int32_t sleepTimeout = Screen::SystemSetting;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    int32_t screenWidth = 1080, screenHeight = 1920;

    std::mutex postMutex;
    std::vector<std::function<void()>> posts;

    PeripheryState periphery;
};

class EngineCore {
public:
    static EngineState& S();
    static Scene MakeScene(int32_t h) { return Scene(h); }
    static void ResetState();

    static SceneRecord* FindScene(int32_t handle);
    static SceneRecord& ActiveSceneRecord();
    static SceneRecord& KeepSceneRecord();

    static void Attach(SceneObject& go, std::shared_ptr<Component> c, const std::function<void(Component&)>& init);
    static void Activate(SceneObject& go, bool on);
    // Runs enable/disable callbacks for the objects of a hierarchy whose activity changed.
    static void ApplyActivity(const std::vector<SceneObject*>& subtree, const std::vector<bool>& before);
    // A scene object with its whole hierarchy, a component, or an asset; an object
    // already destroyed is left alone.
    static void DestroyNow(EngineObject& obj);
    static void SetParent(Transform& t, Transform* parent, bool worldPositionStays);
    static void MoveToScene(SceneObject& root, int32_t scene);

    // Runs one engine callback; an error it throws is logged with the component
    // as context and goes no further.
    static void Guard(Behaviour& b, void (Behaviour::*callback)());
    static RoutineHandle StartRoutine(Behaviour& b, std::shared_ptr<IEnumerator> r);
    static void StopRoutines(const Behaviour& b);
    static void Resume(RoutineState& r);
    // Whether the predicate of the routine's wait holds; an error ends the
    // routine (logged) and counts as not holding.
    static bool PredicateHolds(RoutineState& r);

    // One frame: the steps below, in the frame order of platform/README.md.
    static void RunFrame(float dt, int32_t fixedSteps);
    static void AdvanceTime(float dt);
    static void FinishSceneLoads();
    static void StartReady();
    // Whole fixed steps the accumulated scaled time holds now.
    static int32_t FixedStepsDue();
    static void RunFixedSteps(int32_t steps);
    // Calls `callback` on every started behaviour that is enabled on an active
    // object, in creation order, over the behaviours that existed when it began.
    static void Broadcast(void (Behaviour::*callback)());
    static void StepRoutines();
    static void RunGuiPass();
    static void DestroyDue();
    static void ReleaseDestroyed();

    // Every object of a hierarchy, parents before children, in child order.
    static void CollectSubtree(SceneObject& go, std::vector<SceneObject*>& out);
    // Reports an error thrown from an engine callback, with its context object.
    static void LogCallbackError(const std::exception& e, EngineObject* context);
    static void LogUnknownError(EngineObject* context);

private:
    // The two halves of DestroyNow.
    static void DestroyHierarchyNow(SceneObject& root);
    static void DestroyComponentNow(Component& c);
};

}  // namespace Platform
