#include "platform/engine/SceneManager.h"

#include <exception>
#include <utility>

#include "platform/engine/detail/EngineCore.h"

namespace Platform {

bool Scene::IsValid() const noexcept { return EngineCore::FindScene(handle_) != nullptr; }

String Scene::name() const {
    SceneRecord* r = EngineCore::FindScene(handle_);
    return r ? r->name : String();
}

int32_t Scene::rootCount() const {
    SceneRecord* r = EngineCore::FindScene(handle_);
    return r ? static_cast<int32_t>(r->roots.size()) : 0;
}

std::vector<Ref<SceneObject>> Scene::GetRootGameObjects() const {
    std::vector<Ref<SceneObject>> out;
    if (SceneRecord* r = EngineCore::FindScene(handle_))
        for (SceneObject* o : r->roots) out.emplace_back(o);
    return out;
}

void SceneManager::RegisterScene(const String& name, std::function<void()> builder) {
    if (String::IsNullOrEmpty(name)) throw ArgumentNullException("name");
    EngineCore::S().sceneBuilders[name] = builder ? std::move(builder) : [] {};
}

bool SceneManager::IsSceneRegistered(const String& name) { return EngineCore::S().sceneBuilders.count(name) > 0; }

void SceneManager::LoadScene(const String& name, LoadSceneMode mode) {
    if (name.IsNull()) throw ArgumentNullException("sceneName");
    if (!IsSceneRegistered(name))
        throw ArgumentException(String("Scene '") + name + String("' is not registered and cannot be loaded."),
                                "sceneName");
    EngineCore::S().pendingLoads.emplace_back(name, mode);
}

Scene SceneManager::CreateScene(const String& name) {
    EngineState& s = EngineCore::S();
    if (String::IsNullOrEmpty(name)) throw ArgumentException("A scene needs a name.", "sceneName");
    for (auto& r : s.scenes)
        if (r.name == name) throw InvalidOperationException(String("A scene named '") + name + String("' is loaded."));
    SceneRecord r;
    r.handle = s.nextSceneHandle++;
    r.name = name;
    s.scenes.push_back(std::move(r));
    return Scene(s.scenes.back().handle);
}

Scene SceneManager::GetActiveScene() { return Scene(EngineCore::ActiveSceneRecord().handle); }

bool SceneManager::SetActiveScene(Scene sc) {
    EngineState& s = EngineCore::S();
    for (auto& r : s.scenes)
        if (r.handle == sc.handle()) {
            s.activeScene = r.handle;
            return true;
        }
    return false;
}

Scene SceneManager::GetSceneByName(const String& name) {
    for (auto& r : EngineCore::S().scenes)
        if (r.name == name) return Scene(r.handle);
    return Scene();
}

int32_t SceneManager::sceneCount() { return static_cast<int32_t>(EngineCore::S().scenes.size()); }

Scene SceneManager::GetSceneAt(int32_t index) {
    auto& sc = EngineCore::S().scenes;
    if (index < 0 || index >= static_cast<int32_t>(sc.size())) throw ArgumentOutOfRangeException("index");
    return Scene(sc[static_cast<size_t>(index)].handle);
}

Scene SceneManager::KeepAcrossLoadsScene() { return Scene(EngineCore::KeepSceneRecord().handle); }

Event<void(Scene, LoadSceneMode)>& SceneManager::sceneLoaded() { return EngineCore::S().sceneLoaded; }

// ---------------------------------------------------------------- queued loads

namespace {

// Runs scene code (a scene's builder, a load handler): its error is logged and
// the load goes on.
template <class F>
void Contained(F&& run) {
    try {
        run();
    } catch (const std::exception& e) {
        Log::Exception(e);
    } catch (...) {
        EngineCore::LogUnknownError(nullptr);
    }
}

// Destroys every object of every loaded scene; the kept scene's stay. Destroy
// callbacks may make new objects, which go in the next round, up to eight.
void UnloadLoadedScenes(EngineState& s) {
    for (int round = 0; round < 8; ++round) {
        std::vector<SceneObject*> roots;
        for (auto& sc : s.scenes) roots.insert(roots.end(), sc.roots.begin(), sc.roots.end());
        if (roots.empty()) break;
        for (SceneObject* r : roots) EngineCore::DestroyNow(*r);
    }
    s.scenes.clear();
}

// A new loaded scene, made the active one so that its builder fills it.
int32_t OpenScene(EngineState& s, const String& name) {
    SceneRecord r;
    r.handle = s.nextSceneHandle++;
    r.name = name;
    s.scenes.push_back(std::move(r));
    s.activeScene = s.scenes.back().handle;
    return s.activeScene;
}

}  // namespace

void EngineCore::FinishSceneLoads() {
    EngineState& s = S();
    if (s.pendingLoads.empty()) return;
    auto loads = std::move(s.pendingLoads);
    s.pendingLoads.clear();
    for (const auto& load : loads) {
        const LoadSceneMode mode = load.second;
        if (mode == LoadSceneMode::Single) UnloadLoadedScenes(s);
        const int32_t previous = s.activeScene;
        const int32_t handle = OpenScene(s, load.first);
        if (auto it = s.sceneBuilders.find(load.first); it != s.sceneBuilders.end()) {
            auto builder = it->second;  // a copy: the builder may register scenes
            Contained(builder);
        }
        // An additive load leaves the active scene as it was.
        if (mode == LoadSceneMode::Additive && FindScene(previous)) s.activeScene = previous;
        Contained([&] { s.sceneLoaded.Invoke(MakeScene(handle), mode); });
    }
}

}  // namespace Platform
