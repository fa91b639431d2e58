#pragma once
// Extension operations on scene objects; the receiver comes first and operations
// that only change the object return it, so calls chain.
//
// Every operation that reads the receiver raises NullReferenceException for a
// missing receiver before it changes anything; the destroy and keep operations
// hand the receiver to the engine as it is. Names match exactly (ordinal).
#include <concepts>
#include <vector>

#include "Orvane.Core/extensions/PeerQuery.h"
#include "platform/core/Reflection.h"
#include "platform/engine/Hierarchy.h"
#include "platform/engine/Scene.h"

namespace Orvane {

class SceneObjectExts {
public:
    // Deferred destroy, at the end of the frame (after `delay` seconds of frame time).
    static void DestroySelf(const Platform::Ref<Platform::SceneObject>& self);
    static void DestroySelf(const Platform::Ref<Platform::SceneObject>& self, float delay);
    // Deferred destroy of every direct child's object; the children stay until
    // the end of the frame, so the child count read first stays valid.
    static void DestroyAllChilds(const Platform::Ref<Platform::SceneObject>& self);

    static Platform::Ref<Platform::SceneObject> Active(const Platform::Ref<Platform::SceneObject>& self);
    static Platform::Ref<Platform::SceneObject> Deactive(const Platform::Ref<Platform::SceneObject>& self);
    // Calls the engine's set-active only when the object's own flag (not its
    // state in the hierarchy) differs from `isActive`.
    static Platform::Ref<Platform::SceneObject> SetActiveOptimize(const Platform::Ref<Platform::SceneObject>& self,
                                                                  bool isActive);
    static Platform::Ref<Platform::SceneObject> SetName(const Platform::Ref<Platform::SceneObject>& self,
                                                        const Platform::String& name);
    // Keeps the object (its whole hierarchy) across single-mode scene loads.
    static Platform::Ref<Platform::SceneObject> DontDestroy(const Platform::Ref<Platform::SceneObject>& self);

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

    // ---- By name in the active set above / below / among the peers ----
    // Above and below: the receiver and its ancestors (nearest first) or its
    // descendants (depth-first pre-order), only objects active in the hierarchy;
    // the first object named `name` is the one asked. Peers: the engine's child
    // find on the receiver's parent, which finds inactive peers, paths and the
    // receiver itself. Nothing found: null and nothing added. The get-or-add
    // forms add a T to the found object when it has none.

    template <std::derived_from<Platform::Component> T>
    static Platform::Ref<T> GetComponentInParent(const Platform::Ref<Platform::SceneObject>& self,
                                                 const Platform::String& name) {
        return FirstOf<T>(detail::FirstNamed(self->TransformRef(), false, name), false);
    }
    template <std::derived_from<Platform::Component> T>
    static Platform::Ref<T> GetOrAddComponentInParent(const Platform::Ref<Platform::SceneObject>& self,
                                                      const Platform::String& name) {
        return FirstOf<T>(detail::FirstNamed(self->TransformRef(), false, name), true);
    }
    template <std::derived_from<Platform::Component> T>
    static Platform::Ref<T> GetComponentInChildren(const Platform::Ref<Platform::SceneObject>& self,
                                                   const Platform::String& name) {
        return FirstOf<T>(detail::FirstNamed(self->TransformRef(), true, name), false);
    }
    template <std::derived_from<Platform::Component> T>
    static Platform::Ref<T> GetOrAddComponentInChildren(const Platform::Ref<Platform::SceneObject>& self,
                                                        const Platform::String& name) {
        return FirstOf<T>(detail::FirstNamed(self->TransformRef(), true, name), true);
    }
    // A root receiver raises NullReferenceException.
    template <std::derived_from<Platform::Component> T>
    static Platform::Ref<T> GetComponentInPeer(const Platform::Ref<Platform::SceneObject>& self,
                                               const Platform::String& name) {
        return FirstOf<T>(FindPeer(*self, name), false);
    }
    template <std::derived_from<Platform::Component> T>
    static Platform::Ref<T> GetOrAddComponentInPeer(const Platform::Ref<Platform::SceneObject>& self,
                                                    const Platform::String& name) {
        return FirstOf<T>(FindPeer(*self, name), true);
    }
    // The first T of each active direct child of the receiver's parent, in child
    // order, peers without one dropped; the receiver only with `includeSelf`.
    // Empty under an inactive parent; a root receiver raises NullReferenceException.
    template <std::derived_from<Platform::Component> T>
    static std::vector<Platform::Ref<T>> GetComponentsInPeer(const Platform::Ref<Platform::SceneObject>& self,
                                                             bool includeSelf = false) {
        return detail::PeerComponents<T>(self->TransformRef(), includeSelf);
    }

    // ---- Removal: deferred destroy, the receiver returned also when nothing matched ----

    template <std::derived_from<Platform::Component> T>
    static Platform::Ref<Platform::SceneObject> TryRemoveComponent(const Platform::Ref<Platform::SceneObject>& self) {
        Platform::Ref<T> c = self->GetComponent<T>();
        if (!IsObjectNull(c)) Platform::EngineObject::Destroy(c);
        return self;
    }
    // A null type raises ArgumentNullException.
    static Platform::Ref<Platform::SceneObject> TryRemoveComponent(const Platform::Ref<Platform::SceneObject>& self,
                                                                   const Platform::Type* type);
    // `type` is a type's short name, without its namespace.
    static Platform::Ref<Platform::SceneObject> TryRemoveComponent(const Platform::Ref<Platform::SceneObject>& self,
                                                                   const Platform::String& type);
    template <std::derived_from<Platform::Component> T>
    static Platform::Ref<Platform::SceneObject> TryRemoveComponents(const Platform::Ref<Platform::SceneObject>& self) {
        for (const auto& c : self->GetComponents<T>()) Platform::EngineObject::Destroy(c);
        return self;
    }
    // Every component of `type`; T takes no part (callers name any type).
    template <class T>
    static Platform::Ref<Platform::SceneObject> TryRemoveComponents(const Platform::Ref<Platform::SceneObject>& self,
                                                                    const Platform::Type* type) {
        return RemoveAll(self, type);
    }

    // ---- Layers: the receiver and every descendant, inactive ones too ----
    // The number goes to the engine's setter unchecked (it raises outside 0 to
    // 31, at the receiver, before anything changed); an unknown name is -1.
    static Platform::Ref<Platform::SceneObject> SetLayer(const Platform::Ref<Platform::SceneObject>& self,
                                                         int32_t layer);
    static Platform::Ref<Platform::SceneObject> SetLayer(const Platform::Ref<Platform::SceneObject>& self,
                                                         const Platform::String& layerName);

    // Immediate destroy.
    static void DestroyNow(const Platform::Ref<Platform::SceneObject>& self);

    // ---- Find or create a child ----
    // The find forms return the child the engine's child find gives for `name`
    // unchanged; otherwise, like CreateSceneObject, a new object named `name`
    // (with one component of each listed type, in list order) is made at the
    // world origin and re-parented under the receiver with its world pose kept.
    // A null entry in the type list raises ArgumentNullException before anything is made.
    static Platform::Ref<Platform::SceneObject> FindOrCreateSceneObject(
        const Platform::Ref<Platform::SceneObject>& self, const Platform::String& name);
    static Platform::Ref<Platform::SceneObject> FindOrCreateGo(const Platform::Ref<Platform::SceneObject>& self,
                                                               const Platform::String& name);
    static Platform::Ref<Platform::SceneObject> FindOrCreateSceneObject(
        const Platform::Ref<Platform::SceneObject>& self, const Platform::String& name,
        const std::vector<const Platform::Type*>& Components);
    static Platform::Ref<Platform::SceneObject> CreateSceneObject(const Platform::Ref<Platform::SceneObject>& self,
                                                                  const Platform::String& name);
    static Platform::Ref<Platform::SceneObject> CreateSceneObject(const Platform::Ref<Platform::SceneObject>& self,
                                                                  const Platform::String& name,
                                                                  const std::vector<const Platform::Type*>& Components);
    // The type list spelled out as arguments: (self, name, &TypeOf<A>(), &TypeOf<B>()).
    template <class... Types>
        requires(sizeof...(Types) > 0 && (std::convertible_to<Types, const Platform::Type*> && ...))
    static Platform::Ref<Platform::SceneObject> FindOrCreateSceneObject(
        const Platform::Ref<Platform::SceneObject>& self, const Platform::String& name, Types... Components) {
        return FindOrCreateSceneObject(self, name, std::vector<const Platform::Type*>{Components...});
    }
    template <class... Types>
        requires(sizeof...(Types) > 0 && (std::convertible_to<Types, const Platform::Type*> && ...))
    static Platform::Ref<Platform::SceneObject> CreateSceneObject(const Platform::Ref<Platform::SceneObject>& self,
                                                                  const Platform::String& name, Types... Components) {
        return CreateSceneObject(self, name, std::vector<const Platform::Type*>{Components...});
    }

    // Re-parents the receiver under `parent` with its world pose kept. A missing
    // receiver or parent raises NullReferenceException before anything changes.
    static Platform::Ref<Platform::SceneObject> SetParent(const Platform::Ref<Platform::SceneObject>& self,
                                                          const Platform::Ref<Platform::SceneObject>& parent);
    // Transform form: `parent` goes to the engine unchanged (missing = to the scene root).
    static Platform::Ref<Platform::Transform> SetParent(const Platform::Ref<Platform::Transform>& self,
                                                        const Platform::Ref<Platform::Transform>& parent);

    template <std::derived_from<Platform::Component> T>
    static bool HasComponent(const Platform::Ref<Platform::SceneObject>& self) {
        return !IsObjectNull(self->GetComponent<T>());
    }
    // `type` is a type's short name, without its namespace.
    static bool HasComponent(const Platform::Ref<Platform::SceneObject>& self, const Platform::String& type);
    // A null type raises ArgumentNullException.
    static bool HasComponent(const Platform::Ref<Platform::SceneObject>& self, const Platform::Type* type);

    // The engine-aware null test: true for a null or destroyed object. Never raises.
    static bool IsObjectNull(const Platform::Ref<Platform::EngineObject>& self) noexcept { return self.IsMissing(); }

private:
    template <class T>
    static Platform::Ref<T> FirstOf(Platform::SceneObject* found, bool add) {
        if (!found) return nullptr;
        Platform::Ref<T> c = found->GetComponent<T>();
        if (add && IsObjectNull(c)) return found->AddComponent<T>();
        return c;
    }
    static Platform::SceneObject* FindPeer(Platform::SceneObject& self, const Platform::String& name);
    static Platform::Ref<Platform::SceneObject> RemoveAll(const Platform::Ref<Platform::SceneObject>& self,
                                                          const Platform::Type* type);
};

}  // namespace Orvane
