#include "platform/engine/detail/EngineCore.h"

#include <atomic>
#include <cmath>

namespace Platform {

namespace {

std::atomic<int32_t> g_nextInstanceId{1};

}  // namespace

EngineObject::EngineObject() : instanceId_(g_nextInstanceId.fetch_add(1)) {}
EngineObject::~EngineObject() = default;

String EngineObject::ToString() const { return GetName() + String(" (") + GetType().FullName() + String(")"); }

void EngineObject::Destroy(const Ref<EngineObject>& obj, float delay) {
    EngineObject* o = obj.get();
    if (!o) return;
    if (std::isnan(delay) || delay < 0.f) delay = 0.f;
    EngineState& s = EngineCore::S();
    s.pendingDestroys.push_back({o->weak_from_this(), s.time + delay});
}

void EngineObject::DestroyImmediate(const Ref<EngineObject>& obj) {
    if (EngineObject* o = obj.get()) EngineCore::DestroyNow(*o);
}

void EngineObject::DontDestroyOnLoad(const Ref<EngineObject>& obj) {
    EngineObject* o = obj.get();
    if (!o) return;
    SceneObject* go = dynamic_cast<SceneObject*>(o);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject().get();
    if (!go) return;
    Transform* t = &go->TransformRef();
    while (t->ParentRaw()) t = t->ParentRaw();
    SceneObject* root = t->gameObject().get();
    EngineCore::MoveToScene(*root, EngineCore::KeepSceneRecord().handle);
}

void EngineCore::MoveToScene(SceneObject& root, int32_t scene) {
    if (root.scene_ == scene) return;
    if (SceneRecord* from = FindScene(root.scene_)) std::erase(from->roots, &root);
    if (SceneRecord* to = FindScene(scene)) to->roots.push_back(&root);
    std::vector<SceneObject*> all;
    EngineCore::CollectSubtree(root, all);
    for (SceneObject* o : all) o->scene_ = scene;
}

}  // namespace Platform
