#pragma once
// What the object-graph format may write and build: types whose registration
// carries the serializable mark (`MarkSerializable`), and the array classes here.
// Rule: a type's members are its registered instance fields in declaration order,
// then those of each base class ("Base+field"); a base with fields must be marked too.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/core/Value.h"

namespace Platform::Serialization {

// The serializable mark. Not passed on to derived classes: each class that is
// written must carry its own. An enumeration's mark also knows its underlying
// primitive and how to box a raw value, which the reader needs to rebuild it.
class SerializableAttribute : public Attribute {
public:
    SerializableAttribute() = default;

    template <class T>
    static SerializableAttribute For() {
        SerializableAttribute a;
        if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            using Fixed = std::conditional_t<
                std::is_signed_v<U>,
                std::conditional_t<
                    sizeof(U) == 1, int8_t,
                    std::conditional_t<sizeof(U) == 2, int16_t, std::conditional_t<sizeof(U) == 4, int32_t, int64_t>>>,
                std::conditional_t<sizeof(U) == 1, uint8_t,
                                   std::conditional_t<sizeof(U) == 2, uint16_t,
                                                      std::conditional_t<sizeof(U) == 4, uint32_t, uint64_t>>>>;
            a.underlying_ = &TypeOf<Fixed>();
            a.box_ = [](int64_t raw) { return Value(static_cast<T>(static_cast<Fixed>(raw))); };
            a.raw_ = [](const Value& v) { return static_cast<int64_t>(static_cast<Fixed>(v.Get<T>())); };
        }
        return a;
    }

    // Enumerations only: the underlying primitive type (null for other types).
    const Type* EnumUnderlying() const noexcept { return underlying_; }
    Value BoxEnum(int64_t raw) const { return box_(raw); }
    int64_t EnumRaw(const Value& v) const { return raw_(v); }

private:
    const Type* underlying_ = nullptr;
    std::function<Value(int64_t)> box_;
    std::function<int64_t(const Value&)> raw_;
};

// Marks a type being registered as serializable:
//   MarkSerializable(TypeRegistry::Register<Player>(unit, "Game", "Player").REFLECT_FIELD(Player, level));
template <class T>
TypeBuilder<T> MarkSerializable(TypeBuilder<T> builder) {
    builder.template Attr<SerializableAttribute>(SerializableAttribute::For<T>());
    return builder;
}

// The mark of a type (its own registration only), or null when it has none.
const SerializableAttribute* SerializableMark(const Type& type);

// The library name written for the types of a code unit; by default
// "<unit>, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null". A stream's
// library is matched to a unit by the part before the first comma.
void SetLibraryName(const CodeUnit& unit, const String& fullName);
String LibraryName(const CodeUnit& unit);

// ---- arrays: one-dimensional, zero-based ----

class ArrayBase : public Object {
public:
    virtual int32_t Length() const noexcept = 0;
    virtual const Type& ElementType() const = 0;
    virtual Value GetItem(int32_t index) const = 0;
    // ArgumentException when the value does not fit the element type.
    virtual void SetItem(int32_t index, const Value& value) = 0;
    virtual void Resize(int32_t length) = 0;
};

// T is a primitive (bool, char16_t, the fixed-width integers, float, double),
// String, Value (an array of "any object") or std::shared_ptr<U> of a registered U.
template <class T>
class Array final : public ArrayBase {
public:
    Array() = default;
    explicit Array(std::vector<T> items) : Items(std::move(items)) {}
    std::vector<T> Items;

    int32_t Length() const noexcept override { return static_cast<int32_t>(Items.size()); }
    const Type& ElementType() const override { return *Reflect::Boxer<T>::Of(); }
    Value GetItem(int32_t index) const override { return Reflect::Boxer<T>::Box(Items.at(static_cast<size_t>(index))); }
    void SetItem(int32_t index, const Value& value) override {
        Items.at(static_cast<size_t>(index)) = Reflect::Boxer<T>::Unbox(value);
    }
    void Resize(int32_t length) override { Items.resize(static_cast<size_t>(length)); }
};

// The array type of an element type, and the element type of an array type
// (null when there is none registered).
const Type* ArrayTypeOf(const Type& element);
const Type* ElementTypeOf(const Type& arrayType);
std::shared_ptr<ArrayBase> CreateArray(const Type& arrayType, int32_t length);

namespace detail {
void AddArrayType(const Type& arrayType, const Type& element, std::function<std::shared_ptr<ArrayBase>()> factory);
}

// Registers `Array<std::shared_ptr<U>>` as "Ns.U[]" in U's code unit, so that
// arrays of U can be written and read. Call once, after U is registered.
template <class U>
const Type& RegisterArrayOf() {
    using A = Array<std::shared_ptr<U>>;
    const Type& element = TypeOf<U>();
    if (!element.Unit())
        throw InvalidOperationException(String("Array element type is not registered: ") + element.FullName());
    CodeUnit& unit = TypeRegistry::LoadUnit(element.Unit()->Name());
    const Type& t = element.DeclaringType()
                        ? TypeRegistry::Register<A>(unit, *element.DeclaringType(), element.Name() + String("[]"))
                              .template Base<ArrayBase>()
                              .Get()
                        : TypeRegistry::Register<A>(unit, element.Namespace(), element.Name() + String("[]"))
                              .template Base<ArrayBase>()
                              .Get();
    detail::AddArrayType(t, element, [] { return std::make_shared<A>(); });
    return t;
}

}  // namespace Platform::Serialization
