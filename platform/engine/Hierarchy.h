#pragma once
// Hierarchy queries of the headless engine: the active set below and above a
// transform, every descendant, and component lookups by type object or name.
// The walks run over the engine's own child lists and build a Ref only for
// what they hand out, so a lookup over a large hierarchy costs one pass.
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/String.h"
#include "platform/engine/Scene.h"

namespace Platform::Hierarchy {

namespace detail {
template <class F>
bool VisitSubtree(Transform& t, bool includeInactive, F& visit) {
    for (Transform* c : t.Children()) {
        SceneObject* go = c->OwnerRaw();
        if (!go || go->IsDestroyed()) continue;
        if (!includeInactive && !go->activeSelf()) continue;  // hides its whole subtree
        if (visit(*c)) return true;
        if (VisitSubtree(*c, includeInactive, visit)) return true;
    }
    return false;
}
}  // namespace detail

// Visits `t` and its descendants depth-first in pre-order, children in child
// order. Without `includeInactive` the objects that are inactive in the
// hierarchy are left out, so an inactive `t` visits nothing. `visit(Transform&)`
// returns true to stop; the result tells whether it stopped.
template <class F>
bool VisitBelow(Transform& t, bool includeInactive, F&& visit) {
    SceneObject* go = t.OwnerRaw();
    if (!go || go->IsDestroyed()) return false;
    if (!includeInactive && !go->activeInHierarchy()) return false;
    if (visit(t)) return true;
    return detail::VisitSubtree(t, includeInactive, visit);
}

// Visits the descendants of `t` only (not `t`), depth-first in pre-order.
template <class F>
bool VisitDescendants(Transform& t, bool includeInactive, F&& visit) {
    return detail::VisitSubtree(t, includeInactive, visit);
}

// Visits `t`, then its parent, its grandparent and so on; without
// `includeInactive` only those active in the hierarchy.
template <class F>
bool VisitAbove(Transform& t, bool includeInactive, F&& visit) {
    for (Transform* p = &t; p; p = p->ParentRaw()) {
        SceneObject* go = p->OwnerRaw();
        if (!go || go->IsDestroyed()) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (visit(*p)) return true;
    }
    return false;
}

// The components-in-children query: the T of `t` and its descendants in the
// order of VisitBelow (every T of each object, in component order).
template <class T>
std::vector<Ref<T>> GetComponentsInChildren(Transform& t, bool includeInactive) {
    std::vector<Ref<T>> out;
    VisitBelow(t, includeInactive, [&](Transform& n) {
        for (const auto& c : n.OwnerRaw()->Components())
            if (!c->IsDestroyed())
                if (auto p = std::dynamic_pointer_cast<T>(c)) out.emplace_back(p);
        return false;
    });
    return out;
}

// The components-in-parents query: the T of `t` and its ancestors, nearest first.
template <class T>
std::vector<Ref<T>> GetComponentsInParent(Transform& t, bool includeInactive) {
    std::vector<Ref<T>> out;
    VisitAbove(t, includeInactive, [&](Transform& n) {
        for (const auto& c : n.OwnerRaw()->Components())
            if (!c->IsDestroyed())
                if (auto p = std::dynamic_pointer_cast<T>(c)) out.emplace_back(p);
        return false;
    });
    return out;
}

// The root objects of a loaded scene in root order. An invalid scene raises
// ArgumentException "The scene is invalid." (the parameter "scene"), where
// Scene::GetRootGameObjects answers an empty list.
std::vector<Ref<SceneObject>> GetRootObjects(const Scene& scene);

// Every live component of `type` (derived types too) on `go`, in component order.
std::vector<Ref<Component>> GetComponents(const SceneObject& go, const Type& type);

// The first live component whose type's short name (no namespace) is
// `typeName`, or a missing Ref. Base classes are not matched by name.
Ref<Component> GetComponentByTypeName(const SceneObject& go, const String& typeName);

}  // namespace Platform::Hierarchy
