#pragma once
// Engine references as reflected members: a field or parameter typed Ref<T>
// takes and gives the engine object itself (a T, or null), so that scene data and
// reflection can set a component's references to other objects. Include it where
// such members are registered.
#include <memory>

#include "platform/core/ReflectionMembers.h"
#include "platform/engine/Ref.h"

namespace Platform::Reflect {

template <class U>
struct Boxer<Ref<U>> {
    static const Type* Of() { return &TypeOf<U>(); }
    static Value Box(const Ref<U>& r) {
        U* p = r.get();
        if (!p) return Value();
        return Value(std::static_pointer_cast<Object>(p->EngineObject::shared_from_this()));
    }
    static bool Fits(const Value& v) { return v.IsNull() || v.As<U>() != nullptr; }
    static Ref<U> Unbox(const Value& v) {
        if (v.IsNull()) return nullptr;
        auto p = v.As<U>();
        if (!p) ThrowUnsuitable(v, Of());
        return Ref<U>(p);
    }
};

}  // namespace Platform::Reflect
