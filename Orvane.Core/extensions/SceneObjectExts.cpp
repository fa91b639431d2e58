#include "Orvane.Core/extensions/SceneObjectExts.h"

using namespace Platform;

namespace Orvane {

namespace {

Ref<SceneObject> NewChild(const Ref<SceneObject>& self, const String& name, const std::vector<const Type*>* types) {
    if (self.IsMissing()) throw NullReferenceException();  // before anything is made
    if (types)
        for (const Type* t : *types)
            if (!t) throw ArgumentNullException("components");
    Ref<SceneObject> go = SceneObject::Create(name);
    if (types)
        for (const Type* t : *types) go->AddComponent(*t);
    return SceneObjectExts::SetParent(go, self);
}

Ref<SceneObject> FindChild(const Ref<SceneObject>& self, const String& name) {
    Ref<Transform> found = self->TransformRef().Find(name);
    return found ? found->gameObject() : nullptr;
}

}  // namespace

void SceneObjectExts::DestroySelf(const Ref<SceneObject>& self) { EngineObject::Destroy(self); }

void SceneObjectExts::DestroySelf(const Ref<SceneObject>& self, float delay) { EngineObject::Destroy(self, delay); }

void SceneObjectExts::DestroyAllChilds(const Ref<SceneObject>& self) {
    Transform& t = self->TransformRef();
    const int32_t count = t.childCount();
    for (int32_t i = 0; i < count; ++i) EngineObject::Destroy(t.GetChild(i)->gameObject());
}

Ref<SceneObject> SceneObjectExts::Active(const Ref<SceneObject>& self) {
    self->SetActive(true);
    return self;
}

Ref<SceneObject> SceneObjectExts::Deactive(const Ref<SceneObject>& self) {
    self->SetActive(false);
    return self;
}

Ref<SceneObject> SceneObjectExts::SetActiveOptimize(const Ref<SceneObject>& self, bool isActive) {
    if (self->activeSelf() != isActive) self->SetActive(isActive);
    return self;
}

Ref<SceneObject> SceneObjectExts::SetName(const Ref<SceneObject>& self, const String& name) {
    self->SetName(name);
    return self;
}

Ref<SceneObject> SceneObjectExts::DontDestroy(const Ref<SceneObject>& self) {
    EngineObject::DontDestroyOnLoad(self);
    return self;
}

Ref<Component> SceneObjectExts::GetOrAddComponent(const Ref<SceneObject>& self, const Type* type) {
    SceneObject& go = *self;
    if (!type) throw ArgumentNullException("type");
    Ref<Component> found = go.GetComponent(*type);
    if (!IsObjectNull(found)) return found;
    return go.AddComponent(*type);
}

SceneObject* SceneObjectExts::FindPeer(SceneObject& self, const String& name) {
    Transform* parent = self.TransformRef().ParentRaw();
    if (!parent) throw NullReferenceException();
    Ref<Transform> found = parent->Find(name);
    return found ? found->OwnerRaw() : nullptr;
}

Ref<SceneObject> SceneObjectExts::TryRemoveComponent(const Ref<SceneObject>& self, const Type* type) {
    SceneObject& go = *self;
    if (!type) throw ArgumentNullException("type");
    Ref<Component> c = go.GetComponent(*type);
    if (!IsObjectNull(c)) EngineObject::Destroy(c);
    return self;
}

Ref<SceneObject> SceneObjectExts::TryRemoveComponent(const Ref<SceneObject>& self, const String& type) {
    Ref<Component> c = Hierarchy::GetComponentByTypeName(*self, type);
    if (!IsObjectNull(c)) EngineObject::Destroy(c);
    return self;
}

Ref<SceneObject> SceneObjectExts::RemoveAll(const Ref<SceneObject>& self, const Type* type) {
    SceneObject& go = *self;
    if (!type) throw ArgumentNullException("type");
    for (const auto& c : Hierarchy::GetComponents(go, *type)) EngineObject::Destroy(c);
    return self;
}

Ref<SceneObject> SceneObjectExts::SetLayer(const Ref<SceneObject>& self, int32_t layer) {
    Hierarchy::VisitBelow(self->TransformRef(), true, [layer](Transform& t) {
        t.OwnerRaw()->SetLayer(layer);
        return false;
    });
    return self;
}

Ref<SceneObject> SceneObjectExts::SetLayer(const Ref<SceneObject>& self, const String& layerName) {
    return SetLayer(self, LayerMask::NameToLayer(layerName));
}

void SceneObjectExts::DestroyNow(const Ref<SceneObject>& self) { EngineObject::DestroyImmediate(self); }

Ref<SceneObject> SceneObjectExts::FindOrCreateSceneObject(const Ref<SceneObject>& self, const String& name) {
    if (Ref<SceneObject> found = FindChild(self, name)) return found;
    return NewChild(self, name, nullptr);
}

Ref<SceneObject> SceneObjectExts::FindOrCreateGo(const Ref<SceneObject>& self, const String& name) {
    return FindOrCreateSceneObject(self, name);
}

Ref<SceneObject> SceneObjectExts::FindOrCreateSceneObject(const Ref<SceneObject>& self, const String& name,
                                                          const std::vector<const Type*>& Components) {
    if (Ref<SceneObject> found = FindChild(self, name)) return found;
    return NewChild(self, name, &Components);
}

Ref<SceneObject> SceneObjectExts::CreateSceneObject(const Ref<SceneObject>& self, const String& name) {
    return NewChild(self, name, nullptr);
}

Ref<SceneObject> SceneObjectExts::CreateSceneObject(const Ref<SceneObject>& self, const String& name,
                                                    const std::vector<const Type*>& Components) {
    return NewChild(self, name, &Components);
}

Ref<SceneObject> SceneObjectExts::SetParent(const Ref<SceneObject>& self, const Ref<SceneObject>& parent) {
    SceneObject& go = *self;
    SceneObject& p = *parent;
    go.TransformRef().SetParent(p.transform());
    return self;
}

Ref<Transform> SceneObjectExts::SetParent(const Ref<Transform>& self, const Ref<Transform>& parent) {
    self->SetParent(parent);
    return self;
}

bool SceneObjectExts::HasComponent(const Ref<SceneObject>& self, const String& type) {
    return !IsObjectNull(Hierarchy::GetComponentByTypeName(*self, type));
}

bool SceneObjectExts::HasComponent(const Ref<SceneObject>& self, const Type* type) {
    SceneObject& go = *self;
    if (!type) throw ArgumentNullException("type");
    return !IsObjectNull(go.GetComponent(*type));
}

}  // namespace Orvane
