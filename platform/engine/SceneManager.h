#pragma once
// Scenes: the handle of a loaded scene and the manager that builds, loads and
// lists them. Loads are queued and finished at the start of the next frame
// (frame order in platform/README.md); a single-mode load destroys every object
// that is not kept across loads.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/String.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Ref.h"

namespace Platform {

// A scene handle; an invalid Scene names no loaded scene.
class Scene {
public:
    Scene() = default;
    bool IsValid() const noexcept;
    bool isLoaded() const noexcept { return IsValid(); }
    String name() const;
    int32_t handle() const noexcept { return handle_; }
    int32_t rootCount() const;
    std::vector<Ref<SceneObject>> GetRootGameObjects() const;
    friend bool operator==(const Scene& a, const Scene& b) noexcept { return a.handle_ == b.handle_; }

private:
    friend class EngineCore;
    friend class SceneManager;
    friend class SceneObject;
    explicit Scene(int32_t h) : handle_(h) {}
    int32_t handle_ = 0;
};

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneManager {
public:
    // Registers how a scene is built: the builder runs with the new scene active.
    static void RegisterScene(const String& name, std::function<void()> builder);
    static bool IsSceneRegistered(const String& name);
    // Queues a load; it is finished at the start of the next frame. A single-mode
    // load destroys every object that is not kept across loads. An unregistered
    // name raises ArgumentException at the call.
    static void LoadScene(const String& name, LoadSceneMode mode = LoadSceneMode::Single);
    // A new, empty, loaded scene.
    static Scene CreateScene(const String& name);
    static Scene GetActiveScene();
    static bool SetActiveScene(Scene s);
    static Scene GetSceneByName(const String& name);
    static int32_t sceneCount();
    static Scene GetSceneAt(int32_t index);
    // The scene that holds the objects kept across loads (counts as loaded).
    static Scene KeepAcrossLoadsScene();
    // Fires when a queued load has finished (scene, mode).
    static Event<void(Scene, LoadSceneMode)>& sceneLoaded();
};

}  // namespace Platform
