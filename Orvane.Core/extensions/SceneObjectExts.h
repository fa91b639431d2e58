#pragma once
// Extension operations on scene objects; the receiver comes first and operations
// that only change the object return it, so calls chain.
#include "platform/core/Reflection.h"
#include "platform/engine/Scene.h"

namespace Orvane {

class SceneObjectExts {
public:
    // The object's first T; when it has none, a new T added to it.
    // A missing receiver raises NullReferenceException.
    template <class T>
    static Platform::Ref<T> GetOrAddComponent(const Platform::Ref<Platform::SceneObject>& self) {
        Platform::SceneObject& go = *self;
        Platform::Ref<T> found = go.GetComponent<T>();
        if (!IsObjectNull(found)) return found;
        return go.AddComponent<T>();
    }
    // The same for a type object; a null type raises ArgumentNullException.
    static Platform::Ref<Platform::Component> GetOrAddComponent(const Platform::Ref<Platform::SceneObject>& self,
                                                                const Platform::Type* type);

    // Re-parents the receiver under `parent` with its world pose kept. A missing
    // receiver or parent raises NullReferenceException before anything changes.
    static Platform::Ref<Platform::SceneObject> SetParent(const Platform::Ref<Platform::SceneObject>& self,
                                                          const Platform::Ref<Platform::SceneObject>& parent);
    // Transform form: `parent` goes to the engine unchanged (missing = to the scene root).
    static Platform::Ref<Platform::Transform> SetParent(const Platform::Ref<Platform::Transform>& self,
                                                        const Platform::Ref<Platform::Transform>& parent);

    // The engine-aware null test: true for a null or destroyed object. Never raises.
    static bool IsObjectNull(const Platform::Ref<Platform::EngineObject>& self) noexcept { return self.IsMissing(); }
};

}  // namespace Orvane
