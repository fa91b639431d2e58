#pragma once
// A nullable box for "any object" parameters, with the platform's equality:
// values of different kinds are never equal (a boxed 32-bit 1 is not a 64-bit 1).
#include <cstdint>
#include <memory>
#include <type_traits>
#include <variant>

#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/String.h"

namespace Platform {

struct EnumBox {
    const Type* type;
    int64_t raw;
    bool operator==(const EnumBox&) const = default;
};

class Value {
public:
    enum class Kind {
        Null,
        Bool,
        Char,
        SByte,
        Byte,
        Int16,
        UInt16,
        Int32,
        UInt32,
        Int64,
        UInt64,
        Single,
        Double,
        String,
        Enum,
        Object
    };

    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}
    Value(bool v) : v_(v) {}
    Value(char16_t v) : v_(v) {}
    Value(int8_t v) : v_(v) {}
    Value(uint8_t v) : v_(v) {}
    Value(int16_t v) : v_(v) {}
    Value(uint16_t v) : v_(v) {}
    Value(int32_t v) : v_(v) {}
    Value(uint32_t v) : v_(v) {}
    Value(long v) : v_(static_cast<int64_t>(v)) {}
    Value(unsigned long v) : v_(static_cast<uint64_t>(v)) {}
    Value(long long v) : v_(static_cast<int64_t>(v)) {}
    Value(unsigned long long v) : v_(static_cast<uint64_t>(v)) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(String v) : v_(std::move(v)) {
        if (std::get<String>(v_).IsNull()) v_ = std::monostate{};
    }
    Value(const char* v) : Value(String(v)) {}
    template <class T, std::enable_if_t<std::is_base_of_v<Object, T>, int> = 0>
    Value(std::shared_ptr<T> o) {
        if (o) v_ = std::static_pointer_cast<Object>(std::move(o));
    }
    template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
    Value(E e) : v_(EnumBox{&TypeOf<E>(), static_cast<int64_t>(e)}) {}
    // An enumeration value of a type known only at run time (from data).
    explicit Value(EnumBox e) : v_(e) {}

    Kind GetKind() const noexcept { return static_cast<Kind>(v_.index()); }
    bool IsNull() const noexcept { return v_.index() == 0; }

    // The held value as exactly T; InvalidCastException for another kind,
    // NullReferenceException for a null box read as a value type.
    template <class T>
    T Get() const {
        if constexpr (std::is_same_v<T, String>) {
            if (IsNull()) return String();
            if (auto p = std::get_if<String>(&v_)) return *p;
        } else if constexpr (std::is_enum_v<T>) {
            if (auto p = std::get_if<EnumBox>(&v_); p && p->type == &TypeOf<T>()) return static_cast<T>(p->raw);
            if (IsNull()) throw NullReferenceException();
        } else if constexpr (std::is_same_v<T, std::shared_ptr<Object>>) {
            if (IsNull()) return nullptr;
            if (auto p = std::get_if<std::shared_ptr<Object>>(&v_)) return *p;
        } else {
            using S = Storage<T>;
            if (auto p = std::get_if<S>(&v_)) return static_cast<T>(*p);
            if (IsNull()) throw NullReferenceException();
        }
        throw InvalidCastException();
    }

    // The object held, cast to T; null when the box holds something else.
    template <class T>
    std::shared_ptr<T> As() const {
        if (auto p = std::get_if<std::shared_ptr<Object>>(&v_)) return std::dynamic_pointer_cast<T>(*p);
        return nullptr;
    }

    // The run-time type's descriptor, or null for a null box.
    const Type* GetType() const;

    String ToString() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    template <class T>
    using Storage = std::conditional_t<
        std::is_same_v<T, long> || std::is_same_v<T, long long>, int64_t,
        std::conditional_t<std::is_same_v<T, unsigned long> || std::is_same_v<T, unsigned long long>, uint64_t, T>>;

    std::variant<std::monostate, bool, char16_t, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t,
                 uint64_t, float, double, String, EnumBox, std::shared_ptr<Object>>
        v_;
};

}  // namespace Platform
