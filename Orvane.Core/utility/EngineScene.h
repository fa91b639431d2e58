#pragma once
// Utility::Engine's scene and hierarchy lookups: a root object of a loaded
// scene by a condition, whether a scene is loaded, siblings, ancestors and
// components found by name, the components of the siblings, re-ordering
// components' objects among their siblings by a key, and whether a text looks
// like a path. Every `go` is a transform; a null or destroyed one raises
// NullReferenceException, as does a `go` without a parent in Peer, Peers and
// PeerComponets. "Active" means active in the hierarchy. Names match exactly.
#include <concepts>
#include <vector>

#include "Orvane.Core/extensions/PeerQuery.h"
#include "Orvane.Core/extensions/TransformExts.h"
#include "Orvane.Core/utility/Algorithm.h"
#include "platform/core/Delegate.h"
#include "platform/core/String.h"
#include "platform/engine/Hierarchy.h"
#include "platform/engine/Scene.h"

namespace Orvane::Utility {

namespace detail {
template <class T>
void Renumber(std::vector<Platform::Ref<T>>& comps) {
    for (int32_t i = 0, n = static_cast<int32_t>(comps.size()); i < n; ++i)
        comps[static_cast<size_t>(i)]->transform()->SetSiblingIndex(i);
}
}  // namespace detail

// One family of the helpers that Utility::Engine gathers (see Engine.h).
class EngineScene {
public:
    // The first root object, in the scene's root order, of the loaded scene named
    // `sceneName` for which `condition` holds, or null; deeper objects are never
    // tested. A name that no loaded scene has raises the engine's invalid-scene
    // ArgumentException; a null condition raises ArgumentNullException.
    static Platform::Ref<Platform::SceneObject> FindSceneSceneObject(
        const Platform::String& sceneName, const Platform::Func<bool(Platform::Ref<Platform::SceneObject>)>& condition);

    static bool IsSceneLoaded(const Platform::String& sceneName);

    // The engine's child find of `peerNode` (a name or a "/" path) on the parent;
    // `go`'s own name can find `go`.
    static Platform::Ref<Platform::Transform> Peer(const Platform::Ref<Platform::Transform>& go,
                                                   const Platform::String& peerNode);

    // The active direct children of `go`'s parent in sibling order, `go` among
    // them only with `includeSrc`; empty under an inactive parent.
    static std::vector<Platform::Ref<Platform::Transform>> Peers(const Platform::Ref<Platform::Transform>& go,
                                                                 bool includeSrc = false);

    // The first of `go` and its active ancestors, nearest first, named
    // `parentNode`; `go` itself is a candidate.
    static Platform::Ref<Platform::Transform> Parent(const Platform::Ref<Platform::Transform>& go,
                                                     const Platform::String& parentNode);

    // The first T on the first descendant named `subNode` (depth-first, inactive
    // ones included, `go` not tested), or null.
    template <std::derived_from<Platform::Component> T>
    static Platform::Ref<T> ChildComp(const Platform::Ref<Platform::Transform>& go, const Platform::String& subNode) {
        Platform::Ref<Platform::Transform> c = TransformExts::FindChildren(go, subNode);
        if (!c) return nullptr;
        return c->OwnerRaw()->GetComponent<T>();
    }

    // The first T on what Parent(go, parentNode) finds, or null.
    template <std::derived_from<Platform::Component> T>
    static Platform::Ref<T> ParentComp(const Platform::Ref<Platform::Transform>& go,
                                       const Platform::String& parentNode) {
        Platform::Ref<Platform::Transform> a = Parent(go, parentNode);
        if (!a) return nullptr;
        return a->OwnerRaw()->GetComponent<T>();
    }

    // The first T of each of Peers(go, includeSrc), those without one dropped.
    template <std::derived_from<Platform::Component> T>
    static std::vector<Platform::Ref<T>> PeerComponets(const Platform::Ref<Platform::Transform>& go,
                                                       bool includeSrc = false) {
        return Orvane::detail::PeerComponents<T>(*go, includeSrc);
    }

    // Sorts `comps` in place by `handler`'s key with Algorithm::SortByAscend (the
    // exchange sort, which decides the order of equal keys), then gives comps[i]'s
    // object the sibling index i, from the first to the last. A null `comps`, a
    // null `handler` with a non-empty list, or a null element raises
    // NullReferenceException; a null element is met only after the sort and the
    // moves of the elements before it.
    template <std::derived_from<Platform::Component> T, class K>
    static void SortCompsByAscending(std::vector<Platform::Ref<T>>* comps,
                                     Platform::Func<K(Platform::Ref<T>)> handler) {
        if (!comps) throw Platform::NullReferenceException();
        Algorithm::SortByAscend(*comps, handler);
        detail::Renumber(*comps);
    }

    // The same, largest key first (Algorithm::SortByDescend).
    template <std::derived_from<Platform::Component> T, class K>
    static void SortCompsByDescending(std::vector<Platform::Ref<T>>* comps,
                                      Platform::Func<K(Platform::Ref<T>)> handler) {
        if (!comps) throw Platform::NullReferenceException();
        Algorithm::SortByDescend(*comps, handler);
        detail::Renumber(*comps);
    }

    // True when `path` holds a backslash or a slash anywhere; a null text raises
    // NullReferenceException.
    static bool IsPath(const Platform::String& path);
};

}  // namespace Orvane::Utility
