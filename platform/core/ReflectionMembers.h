#pragma once
// Member descriptors of the reflection registry (fields, properties, methods,
// constructors) and the registration templates that build them. Values cross
// the reflection boundary boxed in `Value`; converting a box to a member's type
// is exact (no numeric widening), so a 32-bit integer never lands in a 64-bit field.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Reflection.h"
#include "platform/core/Value.h"

namespace Platform {

class MemberInfo {
public:
    virtual ~MemberInfo() = default;
    const String& Name() const noexcept { return name_; }
    const Type* DeclaringType() const noexcept { return declaring_; }
    MemberFlags Flags() const noexcept { return flags_; }
    bool IsStatic() const noexcept { return HasFlag(flags_, MemberFlags::Static); }
    MemberFlags Access() const noexcept {
        return static_cast<MemberFlags>(static_cast<uint32_t>(flags_) & static_cast<uint32_t>(MemberFlags::AccessMask));
    }
    bool IsPrivate() const noexcept { return Access() == MemberFlags::Private; }
    bool IsPublic() const noexcept { return Access() == MemberFlags::Public; }
    String ToString() const { return name_; }

protected:
    String name_;
    const Type* declaring_ = nullptr;
    MemberFlags flags_ = MemberFlags::Public;
    template <class T>
    friend class TypeBuilder;
};

class FieldInfo final : public MemberInfo {
public:
    const Type* FieldType() const noexcept { return type_; }
    // A static field ignores the target. An instance field needs one of the
    // declaring class: TargetException without, ArgumentException for another class.
    Value GetValue(Object* target) const;
    // ArgumentException for a value that is not exactly of the field's type
    // (null fits reference types only).
    void SetValue(Object* target, const Value& value) const;

private:
    template <class T>
    friend class TypeBuilder;
    Object* Check(Object* target) const;
    const Type* type_ = nullptr;
    std::function<Value(Object*)> get_;
    std::function<void(Object*, const Value&)> set_;
    std::function<bool(Object*)> fits_;
};

class PropertyInfo final : public MemberInfo {
public:
    const Type* PropertyType() const noexcept { return type_; }
    bool CanRead() const noexcept { return static_cast<bool>(get_); }
    bool CanWrite() const noexcept { return static_cast<bool>(set_); }
    const std::vector<const Type*>& IndexParameters() const noexcept { return index_; }
    // Non-indexed access through the accessors. An indexer raises
    // TargetParameterCountException; a missing accessor ArgumentException; an
    // error inside an accessor arrives as TargetInvocationException.
    Value GetValue(Object* target) const;
    void SetValue(Object* target, const Value& value) const;
    // Indexed access (the index values in order).
    Value GetValue(Object* target, const std::vector<Value>& index) const;
    void SetValue(Object* target, const Value& value, const std::vector<Value>& index) const;

private:
    template <class T>
    friend class TypeBuilder;
    Object* Check(Object* target) const;
    const Type* type_ = nullptr;
    std::vector<const Type*> index_;
    std::function<Value(Object*, const std::vector<Value>&)> get_;
    std::function<void(Object*, const Value&, const std::vector<Value>&)> set_;
    std::function<bool(Object*)> fits_;
};

class MethodInfo final : public MemberInfo {
public:
    const std::vector<const Type*>& ParameterTypes() const noexcept { return params_; }
    // Null for a method without a result.
    const Type* ReturnType() const noexcept { return return_; }
    bool IsVirtual() const noexcept { return HasFlag(flags_, MemberFlags::Virtual); }
    // The nearest base-class method that this virtual method overrides (same name
    // and parameter types, virtual), or null.
    const MethodInfo* BaseDefinition() const;
    const std::vector<std::shared_ptr<Attribute>>& DeclaredAttributes() const noexcept { return attributes_; }
    // Own attributes of `kind` (or derived kinds), then with `inherit` those of
    // the overridden base methods whose kinds pass on, nearest first.
    std::vector<std::shared_ptr<Attribute>> GetCustomAttributes(const Type* kind, bool inherit) const;
    bool IsDefined(const Type* kind, bool inherit) const;

    // Calls the method: TargetParameterCountException for a wrong argument count,
    // ArgumentException for an unsuitable argument, TargetException for an
    // instance method without a fitting target; an error raised by the method
    // arrives as TargetInvocationException. Virtual methods dispatch virtually.
    Value Invoke(Object* target, const std::vector<Value>& args) const;

private:
    template <class T>
    friend class TypeBuilder;
    std::vector<const Type*> params_;
    const Type* return_ = nullptr;
    std::vector<std::shared_ptr<Attribute>> attributes_;
    std::function<Value(Object*, const std::vector<Value>&)> invoke_;
    std::function<bool(Object*)> fits_;
};

class ConstructorInfo final : public MemberInfo {
public:
    const std::vector<const Type*>& ParameterTypes() const noexcept { return params_; }
    // True when the arguments can be passed as they are: same count, each exactly
    // of its parameter's kind or assignable to it, null for reference parameters.
    bool Accepts(const std::vector<Value>& args) const { return args.size() == params_.size() && accepts_(args); }
    std::shared_ptr<Object> Invoke(const std::vector<Value>& args) const;

private:
    template <class T>
    friend class TypeBuilder;
    std::vector<const Type*> params_;
    std::function<bool(const std::vector<Value>&)> accepts_;
    std::function<std::shared_ptr<Object>(const std::vector<Value>&)> invoke_;
};

[[noreturn]] void ThrowUnsuitable(const Value& value, const Type* type);

namespace Reflect {

// Boxing between C++ member types and `Value`. Other layers specialise it for
// their own member types (engine/RefReflection.h does for Ref<T>).
template <class T>
struct Boxer {
    static const Type* Of() { return &TypeOf<T>(); }
    static Value Box(const T& v) { return Value(v); }
    static bool Fits(const Value& v) {
        if constexpr (std::is_same_v<T, String>) return v.IsNull() || v.GetKind() == Value::Kind::String;
        else return !v.IsNull() && v.GetType() == Of();
    }
    static T Unbox(const Value& v) {
        if constexpr (std::is_same_v<T, String>) {
            if (!v.IsNull() && v.GetKind() != Value::Kind::String) ThrowUnsuitable(v, Of());
            return v.Get<String>();
        } else {
            try {
                return v.Get<T>();
            } catch (const InvalidCastException&) {
                ThrowUnsuitable(v, Of());
            } catch (const NullReferenceException&) {
                ThrowUnsuitable(v, Of());
            }
        }
    }
};

template <class U>
struct Boxer<std::shared_ptr<U>> {
    static const Type* Of() { return &TypeOf<U>(); }
    static Value Box(const std::shared_ptr<U>& v) {
        if constexpr (std::is_base_of_v<Object, U>) {
            return Value(v);
        } else {
            return Value(std::dynamic_pointer_cast<Object>(v));
        }
    }
    static bool Fits(const Value& v) { return v.IsNull() || v.As<U>() != nullptr; }
    static std::shared_ptr<U> Unbox(const Value& v) {
        if (v.IsNull()) return nullptr;
        auto p = v.As<U>();
        if (!p) ThrowUnsuitable(v, Of());
        return p;
    }
};

// A member typed "any object" takes every value as it is.
template <>
struct Boxer<Value> {
    static const Type* Of() { return &TypeOf<Object>(); }
    static Value Box(const Value& v) { return v; }
    static bool Fits(const Value&) { return true; }
    static Value Unbox(const Value& v) { return v; }
};

// The registration templates' own helpers.
namespace detail {

template <class T>
using Plain = std::remove_cvref_t<T>;

// The target as C, or null when it is none; the exact class is the fast path.
template <class C>
C* Target(Object* target) {
    if (!target) return nullptr;
    if constexpr (std::is_base_of_v<Object, C>) {
        if (typeid(*target) == typeid(C)) return static_cast<C*>(target);
    }
    return dynamic_cast<C*>(target);
}

// A target already checked by the member's fits test.
template <class C>
C* Checked(Object* target) {
    if constexpr (std::is_base_of_v<Object, C>) return static_cast<C*>(target);
    else return dynamic_cast<C*>(target);
}

// Runs user code; its errors become TargetInvocationException.
template <class F>
decltype(auto) Guarded(F&& f) {
    try {
        return f();
    } catch (...) {
        throw TargetInvocationException(std::current_exception());
    }
}

template <class R, class Call>
Value CallAndBox(Call&& call) {
    if constexpr (std::is_void_v<R>) {
        Guarded([&] { call(); });
        return Value();
    } else {
        return Boxer<Plain<R>>::Box(Guarded([&]() -> Plain<R> { return call(); }));
    }
}

template <class... A, size_t... I>
std::tuple<Plain<A>...> UnboxAll(const std::vector<Value>& args, std::index_sequence<I...>) {
    (void)args;
    return std::tuple<Plain<A>...>{Boxer<Plain<A>>::Unbox(args[I])...};
}

template <class... A, size_t... I>
bool FitsAll(const std::vector<Value>& args, std::index_sequence<I...>) {
    (void)args;
    return (Boxer<Plain<A>>::Fits(args[I]) && ...);
}

template <class... A>
std::vector<const Type*> TypesOf() {
    return {Boxer<Plain<A>>::Of()...};
}

inline void CheckCount(const std::vector<Value>& args, size_t n) {
    if (args.size() != n) throw TargetParameterCountException();
}

}  // namespace detail

}  // namespace Reflect

// ---- registration templates ----

template <class T>
template <class... A>
TypeBuilder<T>& TypeBuilder<T>::Ctor() {
    auto c = std::make_shared<ConstructorInfo>();
    c->name_ = ".ctor";
    c->declaring_ = &t_;
    c->params_ = Reflect::detail::TypesOf<A...>();
    c->accepts_ = [](const std::vector<Value>& args) {
        return Reflect::detail::FitsAll<A...>(args, std::index_sequence_for<A...>{});
    };
    c->invoke_ = [](const std::vector<Value>& args) -> std::shared_ptr<Object> {
        Reflect::detail::CheckCount(args, sizeof...(A));
        auto unboxed = Reflect::detail::UnboxAll<A...>(args, std::index_sequence_for<A...>{});
        return Reflect::detail::Guarded([&] {
            return std::apply([](auto&&... a) { return std::static_pointer_cast<Object>(std::make_shared<T>(a...)); },
                              unboxed);
        });
    };
    t_.ctors_.push_back(std::move(c));
    return *this;
}

template <class T>
template <class C, class F>
TypeBuilder<T>& TypeBuilder<T>::Field(const String& name, F C::*field, MemberFlags flags) {
    static_assert(std::is_base_of_v<C, T>);
    auto f = std::make_shared<FieldInfo>();
    f->name_ = name;
    f->declaring_ = &t_;
    f->flags_ = flags;
    f->type_ = Reflect::Boxer<F>::Of();
    f->fits_ = [](Object* o) { return Reflect::detail::Target<T>(o) != nullptr; };
    f->get_ = [field](Object* o) { return Reflect::Boxer<F>::Box(Reflect::detail::Checked<T>(o)->*field); };
    f->set_ = [field](Object* o, const Value& v) {
        Reflect::detail::Checked<T>(o)->*field = Reflect::Boxer<F>::Unbox(v);
    };
    t_.fields_.push_back(std::move(f));
    return *this;
}

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::Field(const String& name, F* staticField, MemberFlags flags) {
    auto f = std::make_shared<FieldInfo>();
    f->name_ = name;
    f->declaring_ = &t_;
    f->flags_ = flags | MemberFlags::Static;
    f->type_ = Reflect::Boxer<F>::Of();
    f->get_ = [staticField](Object*) { return Reflect::Boxer<F>::Box(*staticField); };
    f->set_ = [staticField](Object*, const Value& v) { *staticField = Reflect::Boxer<F>::Unbox(v); };
    t_.fields_.push_back(std::move(f));
    return *this;
}

template <class T>
template <class C, class R, class V>
TypeBuilder<T>& TypeBuilder<T>::Property(const String& name, R (C::*getter)() const, void (C::*setter)(V),
                                         MemberFlags flags) {
    static_assert(std::is_base_of_v<C, T>);
    auto p = std::make_shared<PropertyInfo>();
    p->name_ = name;
    p->declaring_ = &t_;
    p->flags_ = flags;
    p->type_ = Reflect::Boxer<Reflect::detail::Plain<R>>::Of();
    p->fits_ = [](Object* o) { return Reflect::detail::Target<T>(o) != nullptr; };
    if (getter)
        p->get_ = [getter](Object* o, const std::vector<Value>&) {
            return Reflect::detail::CallAndBox<R>(
                [&]() -> decltype(auto) { return (Reflect::detail::Checked<T>(o)->*getter)(); });
        };
    if (setter)
        p->set_ = [setter](Object* o, const Value& v, const std::vector<Value>&) {
            auto x = Reflect::Boxer<Reflect::detail::Plain<V>>::Unbox(v);
            Reflect::detail::Guarded([&] { (Reflect::detail::Checked<T>(o)->*setter)(x); });
        };
    t_.props_.push_back(std::move(p));
    return *this;
}

template <class T>
template <class R, class V>
TypeBuilder<T>& TypeBuilder<T>::Property(const String& name, R (*getter)(), void (*setter)(V), MemberFlags flags) {
    auto p = std::make_shared<PropertyInfo>();
    p->name_ = name;
    p->declaring_ = &t_;
    p->flags_ = flags | MemberFlags::Static;
    p->type_ = Reflect::Boxer<Reflect::detail::Plain<R>>::Of();
    if (getter)
        p->get_ = [getter](Object*, const std::vector<Value>&) {
            return Reflect::detail::CallAndBox<R>([&]() -> decltype(auto) { return getter(); });
        };
    if (setter)
        p->set_ = [setter](Object*, const Value& v, const std::vector<Value>&) {
            auto x = Reflect::Boxer<Reflect::detail::Plain<V>>::Unbox(v);
            Reflect::detail::Guarded([&] { setter(x); });
        };
    t_.props_.push_back(std::move(p));
    return *this;
}

template <class T>
template <class C, class R, class I, class V>
TypeBuilder<T>& TypeBuilder<T>::Indexer(const String& name, R (C::*getter)(I) const, void (C::*setter)(I, V),
                                        MemberFlags flags) {
    static_assert(std::is_base_of_v<C, T>);
    auto p = std::make_shared<PropertyInfo>();
    p->name_ = name;
    p->declaring_ = &t_;
    p->flags_ = flags;
    p->type_ = Reflect::Boxer<Reflect::detail::Plain<R>>::Of();
    p->index_ = Reflect::detail::TypesOf<I>();
    p->fits_ = [](Object* o) { return Reflect::detail::Target<T>(o) != nullptr; };
    if (getter)
        p->get_ = [getter](Object* o, const std::vector<Value>& index) {
            auto i = Reflect::Boxer<Reflect::detail::Plain<I>>::Unbox(index[0]);
            return Reflect::detail::CallAndBox<R>(
                [&]() -> decltype(auto) { return (Reflect::detail::Checked<T>(o)->*getter)(i); });
        };
    if (setter)
        p->set_ = [setter](Object* o, const Value& v, const std::vector<Value>& index) {
            auto i = Reflect::Boxer<Reflect::detail::Plain<I>>::Unbox(index[0]);
            auto x = Reflect::Boxer<Reflect::detail::Plain<V>>::Unbox(v);
            Reflect::detail::Guarded([&] { (Reflect::detail::Checked<T>(o)->*setter)(i, x); });
        };
    t_.props_.push_back(std::move(p));
    return *this;
}

template <class T>
template <class R, class... A, class Call>
TypeBuilder<T>& TypeBuilder<T>::AddMethod(const String& name, MemberFlags flags, Attributes attrs, Call call) {
    auto m = std::make_shared<MethodInfo>();
    m->name_ = name;
    m->declaring_ = &t_;
    m->flags_ = flags;
    m->params_ = Reflect::detail::TypesOf<A...>();
    if constexpr (!std::is_void_v<R>) m->return_ = Reflect::Boxer<Reflect::detail::Plain<R>>::Of();
    m->attributes_ = std::move(attrs);
    const bool isStatic = HasFlag(flags, MemberFlags::Static);
    if (!isStatic) m->fits_ = [](Object* o) { return Reflect::detail::Target<T>(o) != nullptr; };
    m->invoke_ = [call, isStatic](Object* o, const std::vector<Value>& args) {
        Reflect::detail::CheckCount(args, sizeof...(A));
        auto unboxed = Reflect::detail::UnboxAll<A...>(args, std::index_sequence_for<A...>{});
        T* self = isStatic ? nullptr : Reflect::detail::Checked<T>(o);
        return Reflect::detail::CallAndBox<R>([&]() -> decltype(auto) {
            return std::apply([&](auto&... a) -> decltype(auto) { return call(self, a...); }, unboxed);
        });
    };
    t_.methods_.push_back(std::move(m));
    return *this;
}

template <class T>
template <class C, class R, class... A>
TypeBuilder<T>& TypeBuilder<T>::Method(const String& name, R (C::*method)(A...), MemberFlags flags, Attributes attrs) {
    static_assert(std::is_base_of_v<C, T>);
    return AddMethod<R, A...>(name, flags, std::move(attrs),
                              [method](T* self, auto&... a) -> decltype(auto) { return (self->*method)(a...); });
}

template <class T>
template <class C, class R, class... A>
TypeBuilder<T>& TypeBuilder<T>::Method(const String& name, R (C::*method)(A...) const, MemberFlags flags,
                                       Attributes attrs) {
    static_assert(std::is_base_of_v<C, T>);
    return AddMethod<R, A...>(name, flags, std::move(attrs), [method](T* self, auto&... a) -> decltype(auto) {
        return (static_cast<const T*>(self)->*method)(a...);
    });
}

template <class T>
template <class R, class... A>
TypeBuilder<T>& TypeBuilder<T>::Method(const String& name, R (*method)(A...), MemberFlags flags, Attributes attrs) {
    return AddMethod<R, A...>(name, flags | MemberFlags::Static, std::move(attrs),
                              [method](T*, auto&... a) -> decltype(auto) { return method(a...); });
}

}  // namespace Platform
