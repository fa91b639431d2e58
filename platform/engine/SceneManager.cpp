#include "platform/engine/EngineCore.h"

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

}  // namespace Platform
