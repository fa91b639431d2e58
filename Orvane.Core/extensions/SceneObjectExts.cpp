#include "Orvane.Core/extensions/SceneObjectExts.h"

using namespace Platform;

namespace Orvane {

Ref<Component> SceneObjectExts::GetOrAddComponent(const Ref<SceneObject>& self, const Type* type) {
    SceneObject& go = *self;
    if (!type) throw ArgumentNullException("type");
    Ref<Component> found = go.GetComponent(*type);
    if (!IsObjectNull(found)) return found;
    return go.AddComponent(*type);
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

}  // namespace Orvane
