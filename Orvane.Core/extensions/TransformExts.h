#pragma once
// Extension operations on transforms, receiver first. A missing receiver raises
// NullReferenceException before anything changes, except in ClearChild, which
// then does nothing. Names match exactly (ordinal, case-sensitive).
#include <concepts>
#include <vector>

#include "Orvane.Core/extensions/PeerQuery.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/math/Vector2.h"

namespace Orvane {

class TransformExts {
    template <class C>
    using Ref = Platform::Ref<C>;
    using Transform = Platform::Transform;
    using String = Platform::String;

public:
    // ---- One axis of the world position, local position or local scale; the
    // other two axes are written back as read ----
    static void SetPositionX(const Ref<Transform>& self, float newValue);
    static void SetPositionY(const Ref<Transform>& self, float newValue);
    static void SetPositionZ(const Ref<Transform>& self, float newValue);
    static void AddPositionX(const Ref<Transform>& self, float deltaValue);
    static void AddPositionY(const Ref<Transform>& self, float deltaValue);
    static void AddPositionZ(const Ref<Transform>& self, float deltaValue);
    static void SetLocalPositionX(const Ref<Transform>& self, float newValue);
    static void SetLocalPositionY(const Ref<Transform>& self, float newValue);
    static void SetLocalPositionZ(const Ref<Transform>& self, float newValue);
    static void AddLocalPositionX(const Ref<Transform>& self, float deltaValue);
    static void AddLocalPositionY(const Ref<Transform>& self, float deltaValue);
    static void AddLocalPositionZ(const Ref<Transform>& self, float deltaValue);
    static void SetLocalScaleX(const Ref<Transform>& self, float newValue);
    static void SetLocalScaleY(const Ref<Transform>& self, float newValue);
    static void SetLocalScaleZ(const Ref<Transform>& self, float newValue);
    static void AddLocalScaleX(const Ref<Transform>& self, float deltaValue);
    static void AddLocalScaleY(const Ref<Transform>& self, float deltaValue);
    static void AddLocalScaleZ(const Ref<Transform>& self, float deltaValue);

    // Turns the object towards a point of the ground plane (its x on the world
    // x axis, its y on the world z axis) with +Y up; the height plays no part.
    // A point within 0.00001 of the object's ground position leaves the
    // rotation as it is: no direction can be told from it.
    static void LookAt2D(const Ref<Transform>& self, Platform::Vector2 lookAtPoint2D);

    // Deferred destroy of every direct child's object, first to last.
    static void DeleteChildrens(const Ref<Transform>& self);

    // The first descendant named `name`, depth-first in pre-order, inactive
    // ones included; the receiver itself is not tested. Null when none.
    static Ref<Transform> FindChildren(const Ref<Transform>& self, const String& name);
    // Every descendant whose name contains `name`, in pre-order. With
    // `findActiveObjectOnly` a direct child whose own flag is off is skipped
    // with its subtree; deeper inactive objects are still collected.
    static std::vector<Ref<Transform>> FindChildrenContainsName(const Ref<Transform>& self, const String& name,
                                                                bool findActiveObjectOnly = false);
    // The active direct children of the parent in child order; the receiver
    // only with `includeSelf`. Empty under an inactive parent. A root receiver
    // raises NullReferenceException.
    static std::vector<Ref<Transform>> FindPeers(const Ref<Transform>& self, bool includeSelf = false);
    // The engine's child find on the parent (inactive peers, paths and the
    // receiver itself found). A root receiver raises NullReferenceException.
    static Ref<Transform> FindPeer(const Ref<Transform>& self, const String& name);
    // The nearest ancestor named `name`, inactive ones included; null after the
    // root, so a root receiver gets null.
    static Ref<Transform> RecursiveFindParent(const Ref<Transform>& self, const String& name);
    // The nearest ancestor named `name` that is active in the hierarchy. Unlike
    // RecursiveFindParent, a root receiver raises NullReferenceException.
    static Ref<Transform> FindParent(const Ref<Transform>& self, const String& name);
    // The first T of each active peer (FindPeers), peers without one dropped.
    template <std::derived_from<Platform::Component> T>
    static std::vector<Ref<T>> PeerComponets(const Ref<Transform>& self, bool includeSelf = false) {
        return detail::PeerComponents<T>(*self, includeSelf);
    }
    // The same as DeleteChildrens.
    static void DestroyAllChilds(const Ref<Transform>& self);

    // Re-parents under `parent` keeping the world pose, then takes the parent's
    // pose: local position zero, local rotation identity, local scale one.
    static void SetAlignParent(const Ref<Transform>& self, const Ref<Transform>& parent);
    // World position, then world rotation, then local scale.
    static void ResetWorldTransform(const Ref<Transform>& self);
    // Local position, then local rotation, then local scale.
    static void ResetLocalTransform(const Ref<Transform>& self);
    // ResetLocalTransform, then the upper-right and the lower-left edge offsets
    // to zero, so the rectangle's edges lie on its anchors.
    static void ResetRectTransform(const Ref<Platform::RectTransform>& self);
    // Deferred destroy of every direct child's object, last to first; nothing
    // for a null or destroyed receiver.
    static void ClearChild(const Ref<Transform>& self);
};

}  // namespace Orvane
