#pragma once
// The framework's reflection utility over the platform's registry: code units
// and types by name, derived-type scans with instance creation, attribute
// queries, and member access by name. It has no state and caches nothing; every
// result is a fresh container owned by the caller.
//
// Overloads that differ only in a nullable pointer (a code unit or an array of
// them, an argument array or an array of units) are ambiguous for a bare
// `nullptr`: write `(const CodeUnit*)nullptr` or leave the argument out.
//
// Never route outside input (SDK or web-view messages, downloaded text) into the
// by-name creation and invocation below: they reach every registered type.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/core/String.h"
#include "platform/core/Value.h"

namespace Orvane {

// The member named at the end of a member-access expression's source text:
// "a.b", "a->b", "A::b", optionally followed by "()", gives "b". The whole text
// must be that one chain (brackets around it are looked through); anything else
// (an operator, a second operand, a call with arguments) gives null.
Platform::String MemberNameOf(const char* source);

// The member a member-access expression reads, taken without reading it.
// Built by ORVANE_MEMBER_EXPR(player->Level) (a field, a property getter call
// `player->GetLevel()`, or a static `Player::count`); any other construction is
// "no member access", and a default-constructed one is a missing expression.
template <class T>
class MemberExpression {
public:
    MemberExpression() = default;
    MemberExpression(std::nullptr_t) {}
    // The member named at the end of the expression's source text.
    static MemberExpression FromSource(const char* source) {
        MemberExpression e;
        e.present_ = true;
        e.member_ = ::Orvane::MemberNameOf(source);
        return e;
    }
    // An expression that is no member access (a computed value).
    static MemberExpression Computed() {
        MemberExpression e;
        e.present_ = true;
        return e;
    }
    bool IsPresent() const noexcept { return present_; }
    // Null when the expression reads no member.
    const Platform::String& MemberName() const noexcept { return member_; }

private:
    bool present_ = false;
    Platform::String member_;
};

#define ORVANE_MEMBER_EXPR(expr) ::Orvane::MemberExpression<std::remove_cvref_t<decltype(expr)>>::FromSource(#expr)

namespace Utility {

class Assembly {
public:
    using Type = Platform::Type;
    using CodeUnit = Platform::CodeUnit;
    using Object = Platform::Object;
    using Value = Platform::Value;
    using String = Platform::String;
    using ObjectPtr = std::shared_ptr<Object>;
    using Units = std::vector<const CodeUnit*>;
    using Args = std::vector<Value>;
    using Handler = std::function<void(const String&, const Value&)>;

    // ---- code units, types and instances ----

    // Every loaded code unit, in load order.
    static Units DomainAssemblies();
    // The type of this exact full name ("Ns.Outer+Inner") from the first unit
    // that defines it; null when none (also for a null or empty name).
    static const Type* GetType(const String& typeName);
    // The first unit of this exact short name, or null.
    static const CodeUnit* GetAssembly(const String& assemblyName);

    static ObjectPtr GetTypeInstance(const Type* type);
    // A null or empty `args` selects the parameterless constructor.
    static ObjectPtr GetTypeInstance(const Type* type, const Args* args);
    static ObjectPtr GetTypeInstance(const String& typeName);
    static ObjectPtr GetTypeInstance(const String& typeName, const Args* args);
    static ObjectPtr GetTypeInstance(const String& typeName, const Units* assemblies);

    // ---- derived-type scans ----
    // Concrete-derived: `base` assignable from t, t a class, t not abstract.
    // A missing unit means the unit that defines the base.

    template <class T>
        requires std::is_class_v<T>
    static std::vector<std::shared_ptr<T>> GetDerivedTypeInstances(const CodeUnit* assembly = nullptr) {
        return Typed<T>(GetDerivedTypeInstances(&Platform::TypeOf<T>(), assembly));
    }
    static std::vector<ObjectPtr> GetDerivedTypeInstances(const Type* type, const CodeUnit* assembly = nullptr);

    // The first passing type of the last unit, in load order, that has one.
    template <class T>
        requires std::is_class_v<T>
    static std::shared_ptr<T> GetAppDomainAnyDerivedTypeInstance() {
        return Cast<T>(AnyDerivedInstance(&Platform::TypeOf<T>()));
    }
    template <class T>
        requires std::is_class_v<T>
    static std::shared_ptr<T> GetAssemblyAnyDerivedTypeInstance(const String& assemblyName) {
        return Cast<T>(AssemblyAnyDerivedInstance(&Platform::TypeOf<T>(), assemblyName));
    }
    template <class T>
        requires std::is_class_v<T>
    static std::vector<std::shared_ptr<T>> GetAppDomainAllDerivedTypeInstances() {
        return Typed<T>(AllDerivedInstances(&Platform::TypeOf<T>()));
    }

    template <class T>
        requires std::is_class_v<T>
    static const Type* GetDerivedType(const CodeUnit* assembly = nullptr) {
        return GetDerivedType(&Platform::TypeOf<T>(), assembly);
    }
    static const Type* GetDerivedType(const Type* type, const CodeUnit* assembly = nullptr);

    template <class T>
        requires std::is_class_v<T>
    static std::vector<const Type*> GetDerivedTypes(const CodeUnit* assembly = nullptr) {
        return GetDerivedTypes(&Platform::TypeOf<T>(), assembly);
    }
    static std::vector<const Type*> GetDerivedTypes(const Type* type, const CodeUnit* assembly = nullptr);
    template <class T>
        requires std::is_class_v<T>
    static std::vector<const Type*> GetDerivedTypes(const Units* assemblies) {
        return GetDerivedTypes(&Platform::TypeOf<T>(), assemblies);
    }
    // Units in array order (twice when listed twice); a null array means the
    // base's own unit, an empty one scans nothing.
    static std::vector<const Type*> GetDerivedTypes(const Type* type, const Units* assemblies);

    // NullReferenceException when no type passes.
    template <class T>
        requires std::is_class_v<T>
    static String GetDerivedTypeName(const CodeUnit* assembly = nullptr) {
        return GetDerivedTypeName(&Platform::TypeOf<T>(), assembly);
    }
    static String GetDerivedTypeName(const Type* type, const CodeUnit* assembly = nullptr);

    template <class T>
        requires std::is_class_v<T>
    static std::vector<String> GetDerivedTypeNames(const CodeUnit* assembly) {
        return GetDerivedTypeNames(&Platform::TypeOf<T>(), assembly);
    }
    static std::vector<String> GetDerivedTypeNames(const Type* type, const CodeUnit* assembly = nullptr);
    static std::vector<String> GetDerivedTypeNames(const Type* type, const Units* assemblies);
    template <class T>
        requires std::is_class_v<T>
    static std::vector<String> GetDerivedTypeNames(const Units* assemblies) {
        return GetDerivedTypeNames(&Platform::TypeOf<T>(), assemblies);
    }
    // Over every loaded unit.
    template <class T>
        requires std::is_class_v<T>
    static std::vector<String> GetDerivedTypeNames() {
        const Units all = DomainAssemblies();
        return GetDerivedTypeNames(&Platform::TypeOf<T>(), &all);
    }

    // The highest ancestor of `derivedType` that still implements `interfaceType`.
    static const Type* GetInterfaceHigestImplementedType(const Type* derivedType, const Type* interfaceType);

    // ---- attribute queries ----
    // In the two-parameter forms T is the attribute kind and K the base class,
    // except GetTypeMethodsByAttribute<T, K>: T the type searched, K the kind.
    // Forms without `inherit` pass false; a missing unit means the base's own unit.

    template <class T>
        requires std::is_base_of_v<Platform::Attribute, T>
    static ObjectPtr GetInstanceByAttribute(const Type* type, const CodeUnit* assembly, bool inherit = false) {
        return InstanceByAttribute(&Platform::TypeOf<T>(), type, assembly, inherit);
    }
    template <class T, class K>
        requires std::is_base_of_v<Platform::Attribute, T> && std::is_class_v<K>
    static std::shared_ptr<K> GetInstanceByAttribute(const CodeUnit* assembly = nullptr, bool inherit = false) {
        return Cast<K>(InstanceByAttribute(&Platform::TypeOf<T>(), &Platform::TypeOf<K>(), assembly, inherit));
    }
    template <class T, class K>
        requires std::is_base_of_v<Platform::Attribute, T> && std::is_class_v<K>
    static std::vector<std::shared_ptr<K>> GetInstancesByAttribute(const CodeUnit* assembly) {
        return GetInstancesByAttribute<T, K>(false, assembly);
    }
    template <class T, class K>
        requires std::is_base_of_v<Platform::Attribute, T> && std::is_class_v<K>
    static std::vector<std::shared_ptr<K>> GetInstancesByAttribute(bool inherit, const CodeUnit* assembly = nullptr) {
        return Typed<K>(InstancesByAttribute(&Platform::TypeOf<T>(), &Platform::TypeOf<K>(), assembly, inherit));
    }
    template <class T>
        requires std::is_base_of_v<Platform::Attribute, T>
    static std::vector<ObjectPtr> GetInstancesByAttribute(const Type* type, const CodeUnit* assembly = nullptr) {
        return InstancesByAttribute(&Platform::TypeOf<T>(), type, assembly, false);
    }
    template <class T>
        requires std::is_base_of_v<Platform::Attribute, T>
    static std::vector<ObjectPtr> GetInstancesByAttribute(const Type* type, bool inherit,
                                                          const CodeUnit* assembly = nullptr) {
        return InstancesByAttribute(&Platform::TypeOf<T>(), type, assembly, inherit);
    }

    template <class T, class K>
        requires std::is_base_of_v<Platform::Attribute, T> && std::is_class_v<K>
    static std::vector<const Type*> GetDerivedTypesByAttribute(const CodeUnit* assembly = nullptr) {
        return DerivedTypesByAttribute(&Platform::TypeOf<T>(), &Platform::TypeOf<K>(), assembly, false);
    }
    template <class T, class K>
        requires std::is_base_of_v<Platform::Attribute, T> && std::is_class_v<K>
    static std::vector<const Type*> GetDerivedTypesByAttribute(bool inherit, const CodeUnit* assembly = nullptr) {
        return DerivedTypesByAttribute(&Platform::TypeOf<T>(), &Platform::TypeOf<K>(), assembly, inherit);
    }
    template <class T>
        requires std::is_base_of_v<Platform::Attribute, T>
    static std::vector<const Type*> GetDerivedTypesByAttribute(const Type* type, const CodeUnit* assembly = nullptr) {
        return DerivedTypesByAttribute(&Platform::TypeOf<T>(), type, assembly, false);
    }
    template <class T>
        requires std::is_base_of_v<Platform::Attribute, T>
    static std::vector<const Type*> GetDerivedTypesByAttribute(const Type* type, bool inherit,
                                                               const CodeUnit* assembly = nullptr) {
        return DerivedTypesByAttribute(&Platform::TypeOf<T>(), type, assembly, inherit);
    }

    // The type's own attributes of kind T first, then with inherit its bases'.
    template <class T>
        requires std::is_base_of_v<Platform::Attribute, T>
    static std::vector<std::shared_ptr<T>> GetAttributes(const Type* type, bool inherit = false) {
        if (!type) throw Platform::ArgumentNullException("element");
        return TypedAttributes<T>(type->GetCustomAttributes(&Platform::TypeOf<T>(), inherit));
    }
    template <class T, class K>
        requires std::is_base_of_v<Platform::Attribute, T> && std::is_class_v<K>
    static std::vector<std::shared_ptr<T>> GetAttributes(bool inherit = false) {
        return GetAttributes<T>(&Platform::TypeOf<K>(), inherit);
    }
    template <class T>
        requires std::is_base_of_v<Platform::Attribute, T>
    static std::vector<std::shared_ptr<T>> GetAttributesInAssembly(const CodeUnit* assembly, bool inherit = false) {
        if (!assembly) throw Platform::NullReferenceException();
        std::vector<std::shared_ptr<T>> out;
        for (const Type* t : assembly->Types())
            for (auto& a : GetAttributes<T>(t, inherit)) out.push_back(std::move(a));
        return out;
    }
    // Every type of the unit that carries the kind, interfaces and abstract classes included.
    template <class T>
        requires std::is_base_of_v<Platform::Attribute, T>
    static std::vector<const Type*> GetTypesByAttribute(const CodeUnit* assembly, bool inherit = false) {
        if (!assembly) throw Platform::NullReferenceException();
        std::vector<const Type*> out;
        for (const Type* t : assembly->Types())
            if (t->IsDefined(&Platform::TypeOf<T>(), inherit)) out.push_back(t);
        return out;
    }

    // The methods of the type's method set that carry the kind.
    template <class T, class K>
        requires std::is_class_v<T> && std::is_base_of_v<Platform::Attribute, K>
    static std::vector<const Platform::MethodInfo*> GetTypeMethodsByAttribute(bool inherit = false) {
        return GetTypeMethodsByAttribute(&Platform::TypeOf<T>(), &Platform::TypeOf<K>(), inherit);
    }
    static std::vector<const Platform::MethodInfo*> GetTypeMethodsByAttribute(const Type* type,
                                                                              const Type* attributeType,
                                                                              bool inherit = false);
    template <class T>
        requires std::is_base_of_v<Platform::Attribute, T>
    static std::vector<const Platform::MethodInfo*> GetTypeMethodsByAttribute(const Type* type, bool inherit = false) {
        if (!type) throw Platform::ArgumentNullException("Type is invalid !");
        return MethodsByAttribute(type, &Platform::TypeOf<T>(), inherit);
    }
    // Type after type; a method is reported once for each class whose method set holds it.
    template <class T>
        requires std::is_base_of_v<Platform::Attribute, T>
    static std::vector<const Platform::MethodInfo*> GetAssemblyMethodsByAttribute(const CodeUnit* assembly,
                                                                                  bool inherit = false) {
        if (!assembly) throw Platform::ArgumentNullException("assembly is invalid !");
        std::vector<const Platform::MethodInfo*> out;
        for (const Type* t : assembly->Types())
            for (const Platform::MethodInfo* m : MethodsByAttribute(t, &Platform::TypeOf<T>(), inherit))
                out.push_back(m);
        return out;
    }

    // ---- member access by name ----

    template <class T>
    static String GetPropertyName(const MemberExpression<T>& memberExperssion) {
        if (!memberExperssion.IsPresent()) throw Platform::NullReferenceException();
        if (memberExperssion.MemberName().IsNull()) throw Platform::InvalidCastException();
        return memberExperssion.MemberName();
    }

    // Copies every same-named instance field of T's listing into K's; each
    // failing copy is skipped.
    template <class T, class K>
        requires std::is_class_v<T> && std::is_class_v<K>
    static std::shared_ptr<K> AssignSameFieldValue(const std::shared_ptr<T>& source, const std::shared_ptr<K>& target) {
        CopySameFields(Platform::TypeOf<T>(), AsObject(source), Platform::TypeOf<K>(), AsObject(target));
        return target;
    }

    template <class T>
    static void TraverseInstanceAllFileds(const Value& obj, const Handler& handler) {
        TraverseInstanceAllFileds(&Platform::TypeOf<T>(), obj, handler);
    }
    static void TraverseInstanceAllFileds(const Type* type, const Value& obj, const Handler& handler);
    static void TraverseInstanceAllProperties(const Type* type, const Value& obj, const Handler& handler);
    template <class T>
    static void TraverseTypeFileds(const Handler& handler) {
        TraverseTypeFileds(&Platform::TypeOf<T>(), handler);
    }
    static void TraverseTypeFileds(const Type* type, const Handler& handler);

    // Looks on the base class of obj's run-time class.
    static Value InvokeMethod(const Value& obj, const String& methodName, const Args* parameters = nullptr);
    static Value InvokeMethod(const Type* type, const Value& obj, const String& methodName,
                              const Args* parameters = nullptr);
    static void SetPropertyValue(const Value& obj, const String& propertyName, const Value& newValue);
    static void SetPropertyValue(const Type* type, const Value& obj, const String& propertyName, const Value& value);
    static void SetFieldValue(const Type* type, const Value& obj, const String& fieldName, const Value& value);
    static void SetFieldValue(const Value& obj, const String& fieldName, const Value& value);
    static Value GetPropertyValue(const Value& obj, const String& propertyName);
    static const Platform::PropertyInfo* GetProperty(const Type* type, const String& propertyName);
    static Value GetNonInstancePropertyValue(const Type* type, const String& propertyName);
    static Value GetFieldValue(const Value& obj, const String& fieldName);

    template <class T>
    static std::vector<String> GetTypeAllFields() {
        return GetTypeAllFields(&Platform::TypeOf<T>());
    }
    static std::vector<String> GetTypeAllFields(const Type* type);
    template <class T>
    static std::vector<String> GetTypeAllProperties() {
        return GetTypeAllProperties(&Platform::TypeOf<T>());
    }
    static std::vector<String> GetTypeAllProperties(const Type* type);
    // DuplicateKeyException when a name occurs twice in the listing.
    static std::unordered_map<String, const Type*> GetTypeFieldsNameAndTypeMapping(const Type* type);
    static std::unordered_map<String, const Type*> GetTypePropertyNameAndTypeMapping(const Type* type);
    static Value InvokeStaticMethod(const String& className, const String& methodName,
                                    const Args* parameters = nullptr);

private:
    template <class T>
    static std::shared_ptr<T> Cast(const ObjectPtr& o) {
        return std::dynamic_pointer_cast<T>(o);
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> Typed(const std::vector<ObjectPtr>& objects) {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(objects.size());
        for (const auto& o : objects) out.push_back(Cast<T>(o));
        return out;
    }
    template <class T>
    static Object* AsObject(const std::shared_ptr<T>& p) {
        if constexpr (std::is_base_of_v<Object, T>) return p.get();
        else return dynamic_cast<Object*>(p.get());
    }
    template <class T>
    static std::vector<std::shared_ptr<T>> TypedAttributes(const std::vector<std::shared_ptr<Platform::Attribute>>& a) {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(a.size());
        for (const auto& x : a) out.push_back(std::dynamic_pointer_cast<T>(x));
        return out;
    }
    static std::vector<const Type*> DerivedTypesByAttribute(const Type* kind, const Type* base,
                                                            const CodeUnit* assembly, bool inherit);
    static ObjectPtr InstanceByAttribute(const Type* kind, const Type* base, const CodeUnit* assembly, bool inherit);
    static std::vector<ObjectPtr> InstancesByAttribute(const Type* kind, const Type* base, const CodeUnit* assembly,
                                                       bool inherit);
    static std::vector<const Platform::MethodInfo*> MethodsByAttribute(const Type* type, const Type* kind,
                                                                       bool inherit);
    static ObjectPtr AnyDerivedInstance(const Type* base);
    static ObjectPtr AssemblyAnyDerivedInstance(const Type* base, const String& assemblyName);
    static std::vector<ObjectPtr> AllDerivedInstances(const Type* base);
    static void CopySameFields(const Type& from, Object* source, const Type& to, Object* target);
};

}  // namespace Utility
}  // namespace Orvane
