#include "platform/engine/Component.h"

#include <utility>

#include "platform/core/Errors.h"

namespace Platform {

Ref<SceneObject> Component::gameObject() const { return Ref<SceneObject>(IsDestroyed() ? nullptr : owner_); }

Ref<Transform> Component::transform() const {
    if (!owner_ || IsDestroyed()) throw NullReferenceException();
    return owner_->transform();
}

String Component::GetName() const { return owner_ ? owner_->GetName() : EngineObject::GetName(); }

void Component::SetName(String name) {
    if (owner_) owner_->SetName(std::move(name));
    else EngineObject::SetName(std::move(name));
}

Ref<Component> Component::GetComponent(const Type& type) const {
    if (!owner_ || IsDestroyed()) throw NullReferenceException();
    return owner_->GetComponent(type);
}

}  // namespace Platform
