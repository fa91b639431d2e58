#pragma once
// Extension operations on components: the component operations of
// SceneObjectExts, started from the object that holds the receiving component
// (its holder), with the same rules. The removal forms return the receiving
// component, which stays usable until the end of the frame even when it is
// the one removed. A missing receiver raises NullReferenceException.
#include <concepts>
#include <vector>

#include "Orvane.Core/extensions/SceneObjectExts.h"
#include "platform/core/Reflection.h"
#include "platform/engine/Scene.h"

namespace Orvane {

class ComponentExts {
    using Comp = Platform::Component;
    template <class C>
    using Ref = Platform::Ref<C>;

    static Ref<Platform::SceneObject> Holder(const Ref<Comp>& self) { return self->gameObject(); }

public:
    template <std::derived_from<Comp> T>
    static Ref<T> GetOrAddComponent(const Ref<Comp>& self) {
        return SceneObjectExts::GetOrAddComponent<T>(Holder(self));
    }
    // A null type raises ArgumentNullException.
    static Ref<Comp> GetOrAddComponent(const Ref<Comp>& self, const Platform::Type* type) {
        return SceneObjectExts::GetOrAddComponent(Holder(self), type);
    }

    template <std::derived_from<Comp> T>
    static Ref<T> GetComponentInParent(const Ref<Comp>& self, const Platform::String& name) {
        return SceneObjectExts::GetComponentInParent<T>(Holder(self), name);
    }
    template <std::derived_from<Comp> T>
    static Ref<T> GetOrAddComponentInParent(const Ref<Comp>& self, const Platform::String& name) {
        return SceneObjectExts::GetOrAddComponentInParent<T>(Holder(self), name);
    }
    template <std::derived_from<Comp> T>
    static Ref<T> GetComponentInChildren(const Ref<Comp>& self, const Platform::String& name) {
        return SceneObjectExts::GetComponentInChildren<T>(Holder(self), name);
    }
    template <std::derived_from<Comp> T>
    static Ref<T> GetOrAddComponentInChildren(const Ref<Comp>& self, const Platform::String& name) {
        return SceneObjectExts::GetOrAddComponentInChildren<T>(Holder(self), name);
    }
    // A holder that is a root raises NullReferenceException.
    template <std::derived_from<Comp> T>
    static Ref<T> GetComponentInPeer(const Ref<Comp>& self, const Platform::String& name) {
        return SceneObjectExts::GetComponentInPeer<T>(Holder(self), name);
    }
    template <std::derived_from<Comp> T>
    static Ref<T> GetOrAddComponentInPeer(const Ref<Comp>& self, const Platform::String& name) {
        return SceneObjectExts::GetOrAddComponentInPeer<T>(Holder(self), name);
    }
    template <std::derived_from<Comp> T>
    static std::vector<Ref<T>> GetComponentsInPeer(const Ref<Comp>& self, bool includeSelf = false) {
        return SceneObjectExts::GetComponentsInPeer<T>(Holder(self), includeSelf);
    }

    // ---- Removal (deferred); C, the receiver's own type, is deduced ----

    template <std::derived_from<Comp> T, std::derived_from<Comp> C>
    static Ref<C> TryRemoveComponent(const Ref<C>& self) {
        SceneObjectExts::TryRemoveComponent<T>(Holder(self));
        return self;
    }
    template <std::derived_from<Comp> C>
    static Ref<C> TryRemoveComponent(const Ref<C>& self, const Platform::Type* type) {
        SceneObjectExts::TryRemoveComponent(Holder(self), type);
        return self;
    }
    // `type` is a type's short name, without its namespace.
    template <std::derived_from<Comp> C>
    static Ref<C> TryRemoveComponent(const Ref<C>& self, const Platform::String& type) {
        SceneObjectExts::TryRemoveComponent(Holder(self), type);
        return self;
    }
    template <std::derived_from<Comp> T, std::derived_from<Comp> C>
    static Ref<C> TryRemoveComponents(const Ref<C>& self) {
        SceneObjectExts::TryRemoveComponents<T>(Holder(self));
        return self;
    }
    // Every component of `type`; T takes no part (callers name any type).
    template <class T, std::derived_from<Comp> C>
    static Ref<C> TryRemoveComponents(const Ref<C>& self, const Platform::Type* type) {
        SceneObjectExts::TryRemoveComponents<T>(Holder(self), type);
        return self;
    }
};

}  // namespace Orvane
