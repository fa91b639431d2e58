#pragma once
// Reflection over loaded code units: the units in load order, each with its types in
// definition order. C++ gives no such listing and its static initialisation order
// across files is unspecified, so each code unit registers its types in one explicit
// registration function, run when the unit is loaded.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Flags.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"

namespace Platform {

class CodeUnit;
class Value;
class FieldInfo;
class PropertyInfo;
class MethodInfo;
class ConstructorInfo;

// The base class of attribute kinds: annotation objects attached to types and
// methods at registration.
class Attribute : public Object {};

// Placeholder for the open type parameters of a generic definition's C++ stand-in
// (`Holder<OpenGeneric>` registered as "Holder`1").
struct OpenGeneric {};

// Access and kind of a registered member. Access is the registered one, which is
// what the by-name lookups honour; C++ access does not limit reflection.
enum class MemberFlags : uint32_t {
    Public = 0,
    Private = 1,
    Protected = 2,
    Internal = 3,
    AccessMask = 3,
    Static = 4,
    Virtual = 8,
};
template <>
inline constexpr bool IsFlagSet<MemberFlags> = true;

// Which members of a type a listing or by-name lookup takes:
//  All: own instance and static members of every access, plus inherited
//       instance members that are not private to their base class;
//  Instance: the same without static members;
//  Static: own static members only.
// Own members come first in registration order, then each base's, nearest first.
enum class MemberSet { All, Instance, Static };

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
template <>
inline constexpr bool IsFlagSet<TypeFlags> = true;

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
    // A reference type that is not an interface.
    bool IsClass() const noexcept { return HasFlag(flags_, TypeFlags::Class) && !IsInterface(); }
    // Abstract and static classes (registered with the Abstract flag) and interfaces.
    bool IsAbstract() const noexcept { return HasFlag(flags_, TypeFlags::Abstract) || IsInterface(); }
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

    // Creates an instance with the public constructor that fits the run-time
    // types of `args` (empty: the parameterless one). A null argument fits any
    // parameter that is not a value type; there is no numeric widening. Several
    // fitting constructors: the most specific wins, else AmbiguousMatchException.
    // None: InvalidOperationException. A constructor that throws:
    // TargetInvocationException with the error as inner.
    std::shared_ptr<Object> CreateInstance(const std::vector<Value>& args) const;
    const std::vector<std::shared_ptr<const ConstructorInfo>>& Constructors() const noexcept { return ctors_; }

    // Members declared by this type, in registration order.
    const std::vector<std::shared_ptr<const FieldInfo>>& DeclaredFields() const noexcept { return fields_; }
    const std::vector<std::shared_ptr<const PropertyInfo>>& DeclaredProperties() const noexcept { return props_; }
    const std::vector<std::shared_ptr<const MethodInfo>>& DeclaredMethods() const noexcept { return methods_; }
    // Listings under a member set. Fields and properties keep hidden and hiding
    // members alike; a method that overrides a base method replaces it.
    std::vector<const FieldInfo*> GetFields(MemberSet set) const;
    std::vector<const PropertyInfo*> GetProperties(MemberSet set) const;
    std::vector<const MethodInfo*> GetMethods(MemberSet set) const;
    // By exact name: the most derived field; the one property or method of that
    // name, AmbiguousMatchException when there are several; null when none.
    const FieldInfo* GetField(const String& name, MemberSet set) const;
    const PropertyInfo* GetProperty(const String& name, MemberSet set) const;
    const MethodInfo* GetMethod(const String& name, MemberSet set) const;

    // Attributes attached to the type itself, in registration order.
    const std::vector<std::shared_ptr<Attribute>>& DeclaredAttributes() const noexcept { return attributes_; }
    // The attributes whose kind is `kind` or derives from it: the type's own,
    // then with `inherit` those of its base classes, nearest first, whose kinds
    // pass on to derived classes; a kind that allows one use per member is not
    // taken again from a base once a more derived class supplied it.
    std::vector<std::shared_ptr<Attribute>> GetCustomAttributes(const Type* kind, bool inherit) const;
    bool IsDefined(const Type* kind, bool inherit) const;
    // Usage of an attribute kind (inherited from the base kind when not set):
    // passed on to derived classes (default true), more than one per member (default false).
    bool AttributeInherited() const noexcept;
    bool AttributeAllowMultiple() const noexcept;

    // The name of an enumeration value, or null when it has none.
    String EnumName(int64_t value) const;
    // An enumeration's named values, in registration order (empty for other types).
    const std::vector<std::pair<int64_t, String>>& EnumValues() const noexcept { return enumNames_; }

    String ToString() const { return fullName_; }

private:
    friend class TypeRegistry;
    template <class T>
    friend class TypeBuilder;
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
    bool listed_ = false;  // in its unit's list and the by-name maps
    std::vector<std::shared_ptr<const ConstructorInfo>> ctors_;
    std::vector<std::shared_ptr<const FieldInfo>> fields_;
    std::vector<std::shared_ptr<const PropertyInfo>> props_;
    std::vector<std::shared_ptr<const MethodInfo>> methods_;
    std::vector<std::shared_ptr<Attribute>> attributes_;
    int8_t usageInherited_ = -1, usageAllowMultiple_ = -1;  // -1: not set here
};

// Hash of type names for the by-name maps. Deliberately not noexcept: the
// standard library then keeps each entry's hash, so a lookup never rehashes the
// names already stored.
struct TypeNameHash {
    size_t operator()(const String& s) const { return s.Hash(); }
};

// The types a code unit listed at one moment, in definition order. A later
// registration into the unit never changes a list already handed out, so it can
// be walked while another thread loads code.
class TypeList {
public:
    using value_type = const Type*;
    using const_iterator = const Type* const*;
    using iterator = const_iterator;
    using size_type = size_t;
    TypeList() = default;
    const_iterator begin() const noexcept { return data_; }
    const_iterator end() const noexcept { return data_ + size_; }
    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const Type* operator[](size_t i) const noexcept { return data_[i]; }
    operator std::vector<const Type*>() const { return {begin(), end()}; }

private:
    friend class CodeUnit;
    TypeList(const Type* const* data, size_t size) : data_(data), size_(size) {}
    const Type* const* data_ = nullptr;
    size_t size_ = 0;
};

class CodeUnit {
public:
    const String& Name() const noexcept { return name_; }
    // A snapshot: no lock taken, no copy made.
    TypeList Types() const noexcept {
        const size_t n = count_.load(std::memory_order_acquire);  // before the block: see Append
        return TypeList(slots_.load(std::memory_order_acquire), n);
    }
    // The type of this unit with exactly this full name (case-sensitive), or null.
    const Type* FindType(const String& fullName) const;
    String ToString() const { return name_; }

private:
    friend class TypeRegistry;
    explicit CodeUnit(String name) : name_(std::move(name)) {}
    // Under the registry's lock.
    void Append(const Type* type);
    String name_;
    // The listed types live in blocks that are never freed, like the descriptors:
    // a full block is copied into one twice its size and published, so every
    // block a reader may hold still has its first `count_` entries.
    std::atomic<const Type**> slots_{nullptr};
    std::atomic<size_t> count_{0};
    size_t capacity_ = 0;
    std::vector<std::unique_ptr<const Type*[]>> blocks_;            // every block, for the process
    std::unordered_map<String, const Type*, TypeNameHash> byName_;  // under the registry's lock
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
    // Describes a constructed generic type (`Module<Player>` from "Orvane.Module`1"):
    // named "Orvane.Module`1[Game.Player]", defined by the definition's unit but
    // listed in no unit, a class unless flagged otherwise.
    template <class T>
    static TypeBuilder<T> Construct(const Type& definition, const std::vector<const Type*>& arguments);
    // A type with no C++ class of its own, as a unit loaded by an interpreter
    // defines them: listed in `unit`, created by `factory` (none: not creatable).
    // Its objects are instances of some registered C++ class, so their run-time
    // class is that class's; keep the descriptor where the object needs it.
    static const Type& RegisterDynamic(CodeUnit& unit, const String& ns, const String& name, const Type* base,
                                       TypeFlags flags = TypeFlags::Class,
                                       std::function<std::shared_ptr<Object>(const Type&)> factory = nullptr);

private:
    template <class T>
    friend class TypeBuilder;
    template <class T>
    static TypeBuilder<T> Define(CodeUnit& unit, const String& ns, const String& name, const Type* declaring);
    static Type& Mutable(const std::type_info& info);
    // Names the type and ties it to its unit; Publish then lists it, once the
    // registration has described it fully, so that a concurrent reader never
    // finds a type without its base, flags or members.
    static void Place(CodeUnit& unit, Type& type, const String& ns, const String& name, const Type* declaring);
    static void Publish(Type& type);
    static void EnsureFactory(const Type& t, std::function<std::shared_ptr<Object>()> f);
    static void PlaceConstructed(Type& type, const Type& definition, const std::vector<const Type*>& arguments);
};

// Fluent registration of one type, e.g.
//   TypeRegistry::Register<OrvaneDriver>(unit, "Orvane", "OrvaneDriver").Base<Behaviour>();
//
// A type registered into a unit is listed there (and found by name) when the
// registration statement ends: when the builder it returned goes away.
template <class T>
class TypeBuilder {
public:
    TypeBuilder(Type& t, bool publish = false) : t_(t), publish_(publish) {}
    TypeBuilder(const TypeBuilder&) = default;
    ~TypeBuilder() {
        if (publish_) TypeRegistry::Publish(t_);
    }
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
    // A base given by descriptor, for bases that are constructed generic types
    // or that are not C++ bases of T.
    TypeBuilder& BaseType(const Type& base) {
        t_.base_ = &base;
        return *this;
    }
    // A generic class definition with open type parameters: listed, not creatable.
    TypeBuilder& GenericDefinition() {
        t_.flags_ = t_.flags_ | TypeFlags::GenericDefinition;
        t_.factory_ = nullptr;
        return *this;
    }
    // An attribute kind's usage.
    TypeBuilder& Usage(bool inherited, bool allowMultiple) {
        t_.usageInherited_ = inherited ? 1 : 0;
        t_.usageAllowMultiple_ = allowMultiple ? 1 : 0;
        return *this;
    }
    // Attaches an attribute to the type.
    template <class A, class... X>
    TypeBuilder& Attr(X&&... args) {
        static_assert(std::is_base_of_v<Attribute, A>);
        t_.attributes_.push_back(std::make_shared<A>(std::forward<X>(args)...));
        return *this;
    }

    // Members; the templates are defined in ReflectionMembers.h, which a
    // registering file includes. Access defaults to public.
    template <class... A>
    TypeBuilder& Ctor();
    template <class C, class F>
    TypeBuilder& Field(const String& name, F C::*field, MemberFlags flags = MemberFlags::Public);
    template <class F>
    TypeBuilder& Field(const String& name, F* staticField, MemberFlags flags = MemberFlags::Public);
    // Properties from accessor functions; a null setter makes a read-only property.
    template <class C, class R, class V = R>
    TypeBuilder& Property(const String& name, R (C::*getter)() const, void (C::*setter)(V) = nullptr,
                          MemberFlags flags = MemberFlags::Public);
    template <class R, class V = R>
    TypeBuilder& Property(const String& name, R (*getter)(), void (*setter)(V) = nullptr,
                          MemberFlags flags = MemberFlags::Public);
    // An indexer: a property with one index parameter.
    template <class C, class R, class I, class V = R>
    TypeBuilder& Indexer(const String& name, R (C::*getter)(I) const, void (C::*setter)(I, V) = nullptr,
                         MemberFlags flags = MemberFlags::Public);
    using Attributes = std::vector<std::shared_ptr<Attribute>>;
    template <class C, class R, class... A>
    TypeBuilder& Method(const String& name, R (C::*method)(A...), MemberFlags flags = MemberFlags::Public,
                        Attributes attrs = {});
    template <class C, class R, class... A>
    TypeBuilder& Method(const String& name, R (C::*method)(A...) const, MemberFlags flags = MemberFlags::Public,
                        Attributes attrs = {});
    template <class R, class... A>
    TypeBuilder& Method(const String& name, R (*method)(A...), MemberFlags flags = MemberFlags::Public,
                        Attributes attrs = {});

    const Type& Get() const { return t_; }

private:
    // The descriptor of a method taking A... and returning R; `call(self, args...)`
    // runs it, with `self` the checked target (null for a static method).
    template <class R, class... A, class Call>
    TypeBuilder& AddMethod(const String& name, MemberFlags flags, Attributes attrs, Call call);

    Type& t_;
    bool publish_ = false;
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
    return TypeBuilder<T>(t, true);
}

template <class T>
TypeBuilder<T> TypeRegistry::Construct(const Type& definition, const std::vector<const Type*>& arguments) {
    Type& t = Mutable(typeid(T));
    PlaceConstructed(t, definition, arguments);
    t.flags_ = TypeFlags::Class;
    if constexpr (std::is_abstract_v<T>) t.flags_ = t.flags_ | TypeFlags::Abstract;
    return TypeBuilder<T>(t);
}

template <class T>
const Type& TypeOf() {
    return TypeRegistry::Of<T>();
}

// An attribute object for a member's attribute list.
template <class A, class... X>
std::shared_ptr<Attribute> MakeAttribute(X&&... args) {
    static_assert(std::is_base_of_v<Attribute, A>);
    return std::make_shared<A>(std::forward<X>(args)...);
}

}  // namespace Platform

// Registration shorthands that name a member once: `.REFLECT_FIELD(Player, level)`
// registers `&Player::level` as "level"; extra arguments pass on (flags, attributes).
#define REFLECT_FIELD(Class, member, ...) Field(#member, &Class::member __VA_OPT__(, ) __VA_ARGS__)
#define REFLECT_METHOD(Class, member, ...) Method(#member, &Class::member __VA_OPT__(, ) __VA_ARGS__)

namespace Platform {}  // namespace Platform
