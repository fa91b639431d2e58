#pragma once
// The peer query shared by the extension classes and the engine helpers: the
// active direct children of an object's parent, in child order.
#include <vector>

#include "Orvane.Core/utility/Algorithm.h"
#include "platform/core/Errors.h"
#include "platform/engine/Hierarchy.h"
#include "platform/engine/Scene.h"

namespace Orvane::detail {

// The transforms of the active set below `self`'s parent that are direct
// children of it, `self` left out unless `includeSelf`. Deeper levels of the
// active set can never pass the filter, so the walk stops at the children.
// A root `self` has no peers to ask: NullReferenceException, nothing changed.
inline std::vector<Platform::Ref<Platform::Transform>> ActivePeers(Platform::Transform& self, bool includeSelf) {
    Platform::Transform* parent = self.ParentRaw();
    if (!parent) throw Platform::NullReferenceException();
    std::vector<Platform::Ref<Platform::Transform>> below;
    Platform::SceneObject* holder = parent->OwnerRaw();
    if (holder && holder->activeInHierarchy()) {
        below.reserve(parent->Children().size() + 1);
        below.emplace_back(parent);
        for (Platform::Transform* c : parent->Children())
            if (c->OwnerRaw() && c->OwnerRaw()->activeSelf()) below.emplace_back(c);
    }
    return Utility::Algorithm::FindAll(below, [&](const Platform::Ref<Platform::Transform>& t) {
        return t->ParentRaw() == parent && (includeSelf || t.get() != &self);
    });
}

// The first T of each peer, peers without one dropped, in peer order.
template <class T>
std::vector<Platform::Ref<T>> PeerComponents(Platform::Transform& self, bool includeSelf) {
    std::vector<Platform::Ref<T>> out;
    for (const auto& t : ActivePeers(self, includeSelf))
        if (auto c = t->OwnerRaw()->template GetComponent<T>()) out.push_back(std::move(c));
    return out;
}

// The first object of the active set below (`below`) or above `t` whose name
// is `name`, or null.
inline Platform::SceneObject* FirstNamed(Platform::Transform& t, bool below, const Platform::String& name) {
    Platform::SceneObject* found = nullptr;
    auto match = [&](Platform::Transform& n) {
        if (n.OwnerRaw()->GetName() != name) return false;
        found = n.OwnerRaw();
        return true;
    };
    if (below) Platform::Hierarchy::VisitBelow(t, false, match);
    else Platform::Hierarchy::VisitAbove(t, false, match);
    return found;
}

}  // namespace Orvane::detail
