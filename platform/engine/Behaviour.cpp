#include "platform/engine/Behaviour.h"

#include "platform/engine/detail/EngineCore.h"

namespace Platform {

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

}  // namespace Platform
