#pragma once
// A component: a part of a scene object, owned by the engine like every engine
// object (code holds Ref<Component>). It has no callbacks of its own; Behaviour
// adds them. A component's name is its object's name.
#include <cstdint>

#include "platform/core/Reflection.h"
#include "platform/core/String.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Ref.h"

namespace Platform {

class Component : public EngineObject {
public:
    // The scene object the component is attached to; missing once destroyed.
    Ref<SceneObject> gameObject() const;
    Ref<Transform> transform() const;
    // A component's name is its object's name.
    String GetName() const override;
    void SetName(String name) override;

    template <class T>
    Ref<T> GetComponent() const;
    Ref<Component> GetComponent(const Type& type) const;

    // Components a scene object may hold at most one of override this.
    virtual bool OnePerObject() const { return false; }
    // Components that need others on their object override this to add the
    // missing ones (RequireComponent<T>); both AddComponent forms call it before
    // the component is attached.
    virtual void AddRequiredComponents(SceneObject& /*object*/) const {}
    // The holder without the liveness test, for the engine's hierarchy walks.
    SceneObject* OwnerRaw() const noexcept { return owner_; }

protected:
    friend class EngineCore;
    friend class SceneObject;
    SceneObject* owner_ = nullptr;  // valid while the component is alive
    uint64_t creationIndex_ = 0;
};

}  // namespace Platform

// GetComponent<T> asks the component's object, so it is defined with the
// object's class; included last, so that either header may come first.
#include "platform/engine/SceneObject.h"
