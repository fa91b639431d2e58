#include "platform/engine/Hierarchy.h"

namespace Platform::Hierarchy {

std::vector<Ref<Component>> GetComponents(const SceneObject& go, const Type& type) {
    std::vector<Ref<Component>> out;
    for (const auto& c : go.Components())
        if (!c->IsDestroyed() && type.IsAssignableFrom(&c->GetType())) out.emplace_back(c);
    return out;
}

std::vector<Ref<SceneObject>> GetRootObjects(const Scene& scene) {
    if (!scene.IsValid()) throw ArgumentException("The scene is invalid.", "scene");
    return scene.GetRootGameObjects();
}

Ref<Component> GetComponentByTypeName(const SceneObject& go, const String& typeName) {
    if (typeName.IsNull()) return nullptr;
    for (const auto& c : go.Components())
        if (!c->IsDestroyed() && c->GetType().Name() == typeName) return Ref<Component>(c);
    return nullptr;
}

}  // namespace Platform::Hierarchy
