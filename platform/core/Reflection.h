#pragma once
// Reflection over loaded code units: the units in load order, each with its types in
// definition order. C++ gives no such listing and its static initialisation order
// across files is unspecified, so each code unit registers its types in one explicit
// registration function, run when the unit is loaded.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/String.h"

namespace Platform {

class CodeUnit;

enum class TypeFlags : uint32_t {
    None = 0,
    Class = 1,
    Abstract = 2,
    Interface = 4,
    GenericDefinition = 8,
    Enum = 16,
    Sealed = 32,
    // Copied by value on the platform: its primitives, enumerations and structures.
    ValueType = 64,
};
constexpr TypeFlags operator|(TypeFlags a, TypeFlags b) {
    return static_cast<TypeFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(TypeFlags set, TypeFlags f) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(f)) != 0;
}

class Type {
public:
    const String& FullName() const noexcept { return fullName_; }
    const String& Name() const noexcept { return name_; }
    const String& Namespace() const noexcept { return namespace_; }
    const CodeUnit* Unit() const noexcept { return unit_; }
    const Type* BaseType() const noexcept { return base_; }
    const std::vector<const Type*>& Interfaces() const noexcept { return interfaces_; }
    const Type* DeclaringType() const noexcept { return declaring_; }
    TypeFlags Flags() const noexcept { return flags_; }
    bool IsClass() const noexcept { return HasFlag(flags_, TypeFlags::Class); }
    bool IsAbstract() const noexcept { return HasFlag(flags_, TypeFlags::Abstract); }
    bool IsInterface() const noexcept { return HasFlag(flags_, TypeFlags::Interface); }
    bool IsEnum() const noexcept { return HasFlag(flags_, TypeFlags::Enum); }
    bool IsValueType() const noexcept { return HasFlag(flags_, TypeFlags::ValueType); }
    bool IsSealed() const noexcept { return HasFlag(flags_, TypeFlags::Sealed); }
    bool IsGenericTypeDefinition() const noexcept { return HasFlag(flags_, TypeFlags::GenericDefinition); }
    std::type_index CppType() const noexcept { return cpp_; }

    // True when a value of `other` can be used where this type is expected:
    // the same type, a class derived from it, or a type implementing it.
    bool IsAssignableFrom(const Type* other) const noexcept;
    bool IsSubclassOf(const Type* other) const noexcept;

    bool HasDefaultConstructor() const noexcept { return static_cast<bool>(factory_); }
    // Creates an instance with the parameterless constructor; throws
    // InvalidOperationException when the type has none.
    std::shared_ptr<Object> CreateInstance() const;

    // The name of an enumeration value, or null when it has none.
    String EnumName(int64_t value) const;

    String ToString() const { return fullName_; }

private:
    friend class TypeRegistry;
    template <class T> friend class TypeBuilder;
    explicit Type(std::type_index cpp) : cpp_(cpp) {}

    std::type_index cpp_;
    String fullName_, name_, namespace_;
    const CodeUnit* unit_ = nullptr;
    const Type* base_ = nullptr;
    const Type* declaring_ = nullptr;
    std::vector<const Type*> interfaces_;
    TypeFlags flags_ = TypeFlags::None;
    std::function<std::shared_ptr<Object>()> factory_;
    std::vector<std::pair<int64_t, String>> enumNames_;
    bool explicit_ = false;
};

class CodeUnit {
public:
    const String& Name() const noexcept { return name_; }
    const std::vector<const Type*>& Types() const noexcept { return types_; }

private:
    friend class TypeRegistry;
    explicit CodeUnit(String name) : name_(std::move(name)) {}
    String name_;
    std::vector<const Type*> types_;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
public:
    // Units in load order.
    static std::vector<const CodeUnit*> CodeUnits();
    static const CodeUnit* FindUnit(const String& name);
    static const Type* FindByFullName(const String& fullName);
    // The descriptor of a C++ type; one not registered by its unit gets a
    // descriptor made from its C++ name ("ns::Name" becomes "ns.Name").
    static const Type& Of(const std::type_info& info);
    template <class T>
    static const Type& Of() {
        const Type& t = Of(typeid(T));
        if constexpr (std::is_default_constructible_v<T> && std::is_base_of_v<Object, T> && !std::is_abstract_v<T>)
            EnsureFactory(t, [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); });
        return t;
    }

    // Starts a code unit (appended to the load order) or reopens one of that name.
    static CodeUnit& LoadUnit(const String& name);

    // Primitives and enumerations are registered as sealed value types, other
    // C++ types as classes (TypeBuilder::AsValueType makes a structure one).
    template <class T>
    static TypeBuilder<T> Register(CodeUnit& unit, const String& ns, const String& name);
    // A type nested in `declaring`: full name "ns.Outer+Inner", the namespace of `declaring`.
    template <class T>
    static TypeBuilder<T> Register(CodeUnit& unit, const Type& declaring, const String& name);

private:
    template <class T> friend class TypeBuilder;
    template <class T>
    static TypeBuilder<T> Define(CodeUnit& unit, const String& ns, const String& name, const Type* declaring);
    static Type& Mutable(const std::type_info& info);
    static void Place(CodeUnit& unit, Type& type, const String& ns, const String& name, const Type* declaring);
    static void EnsureFactory(const Type& t, std::function<std::shared_ptr<Object>()> f);
};

// Fluent registration of one type, e.g.
//   TypeRegistry::Register<OrvaneDriver>(unit, "Orvane", "OrvaneDriver").Base<Behaviour>();
template <class T>
class TypeBuilder {
public:
    TypeBuilder(Type& t) : t_(t) {}
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        t_.base_ = &TypeRegistry::Of<B>();
        return *this;
    }
    template <class I>
    TypeBuilder& Implements() {
        static_assert(std::is_base_of_v<I, T>);
        t_.interfaces_.push_back(&TypeRegistry::Of<I>());
        return *this;
    }
    TypeBuilder& Flags(TypeFlags f) {
        t_.flags_ = t_.flags_ | f;
        return *this;
    }
    // A structure: copied by value, so neither a class nor derivable.
    TypeBuilder& AsValueType() {
        t_.flags_ = TypeFlags::ValueType | TypeFlags::Sealed;
        t_.factory_ = nullptr;
        return *this;
    }
    TypeBuilder& EnumValues(std::vector<std::pair<int64_t, String>> names) {
        t_.enumNames_ = std::move(names);
        return *this;
    }
    const Type& Get() const { return t_; }

private:
    Type& t_;
};

template <class T>
TypeBuilder<T> TypeRegistry::Register(CodeUnit& unit, const String& ns, const String& name) {
    return Define<T>(unit, ns, name, nullptr);
}

template <class T>
TypeBuilder<T> TypeRegistry::Register(CodeUnit& unit, const Type& declaring, const String& name) {
    return Define<T>(unit, declaring.Namespace(), name, &declaring);
}

template <class T>
TypeBuilder<T> TypeRegistry::Define(CodeUnit& unit, const String& ns, const String& name, const Type* declaring) {
    Type& t = Mutable(typeid(T));
    Place(unit, t, ns, name, declaring);
    TypeFlags f = TypeFlags::None;
    if constexpr (std::is_enum_v<T>) {
        f = TypeFlags::Enum | TypeFlags::Sealed | TypeFlags::ValueType;
    } else if constexpr (std::is_arithmetic_v<T>) {
        f = TypeFlags::ValueType | TypeFlags::Sealed;
    } else {
        f = TypeFlags::Class;
        if constexpr (std::is_abstract_v<T>) f = f | TypeFlags::Abstract;
        if constexpr (std::is_default_constructible_v<T> && std::is_base_of_v<Object, T> && !std::is_abstract_v<T>)
            t.factory_ = [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); };
    }
    t.flags_ = f;
    return TypeBuilder<T>(t);
}

template <class T>
const Type& TypeOf() {
    return TypeRegistry::Of<T>();
}

}  // namespace Platform
