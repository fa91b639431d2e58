#include "platform/engine/EngineCore.h"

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

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && owner_ && !IsDestroyed() && owner_->activeInHierarchy();
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (IsDestroyed() || !owner_ || !owner_->activeInHierarchy() || !awoken_) return;
    if (on && !enabledCalled_) {
        enabledCalled_ = true;
        EngineCore::Guard(*this, &Behaviour::OnEnable);
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        EngineCore::Guard(*this, &Behaviour::OnDisable);
    }
}

void EngineCore::Guard(Behaviour& b, void (Behaviour::*callback)()) {
    try {
        (b.*callback)();
    } catch (const std::exception& e) {
        EngineCore::LogCallbackError(e, &b);
    } catch (...) {
        EngineCore::LogUnknownError(&b);
    }
}

}  // namespace Platform
