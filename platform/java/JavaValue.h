#pragma once
// The values that cross the Java bridge as call arguments (JValue) and the
// nullable long[] (LongArray). Each argument's kind picks its part of the JNI
// signature; a null text stays a String, a JavaNull is a null of java.lang.Object.
#include <jni.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/String.h"

namespace Platform::Java {

class JavaObject;

// A Java long[] that may be null. Built from a list ({100, 200}) or nullptr;
// deliberately not from a single integer, so an overload taking int64_t wins.
class LongArray {
public:
    LongArray() = default;  // null
    LongArray(std::nullptr_t) {}
    LongArray(std::initializer_list<int64_t> values) : values_(std::vector<int64_t>(values)) {}
    explicit LongArray(std::vector<int64_t> values) : values_(std::move(values)) {}
    bool IsNull() const noexcept { return !values_; }
    const std::vector<int64_t>& Values() const;  // NullReferenceException on null

private:
    std::optional<std::vector<int64_t>> values_;
};

// A null of the root Java object type.
struct JavaNull {};

// An argument the bridge cannot hand to Java; the call fails with
// ArgumentConversionException naming the kind (never the value).
struct Unconvertible {
    std::string kind;
};

class JValue {
public:
    enum class Kind { String, Boolean, Int, Long, Float, LongArray, Object, Null, Unconvertible };

    JValue(Platform::String s) : v_(std::move(s)) {}
    JValue(const char* utf8) : v_(Platform::String(utf8)) {}
    JValue(const char16_t* units) : v_(Platform::String(units)) {}
    JValue(bool b) : v_(b) {}
    JValue(int32_t i) : v_(i) {}
    JValue(int64_t l) : v_(l) {}
    JValue(float f) : v_(f) {}
    JValue(LongArray a) : v_(std::move(a)) {}
    JValue(std::shared_ptr<const JavaObject> o) : v_(std::move(o)) {}
    JValue(JavaNull n) : v_(n) {}
    JValue(std::nullptr_t) : v_(JavaNull{}) {}
    JValue(Unconvertible u) : v_(std::move(u)) {}

    Kind kind() const noexcept { return static_cast<Kind>(v_.index()); }
    template <class T>
    const T& get() const {
        return std::get<T>(v_);
    }

private:
    std::variant<Platform::String, bool, int32_t, int64_t, float, LongArray, std::shared_ptr<const JavaObject>,
                 JavaNull, Unconvertible>
        v_;
};

// The result kinds of a call, and the C++ type of each.
enum class ResultKind { Void, Boolean, Int, Long, Float, String, Object };

// The raw result of a call, before it is typed.
struct CallResult {
    jvalue value{};
    Platform::String text;
    std::shared_ptr<const JavaObject> object;
};

template <class R>
struct ResultTraits;
template <>
struct ResultTraits<void> {
    static constexpr ResultKind kind = ResultKind::Void;
};
template <>
struct ResultTraits<bool> {
    static constexpr ResultKind kind = ResultKind::Boolean;
    static bool From(const CallResult& r) { return r.value.z == JNI_TRUE; }
};
template <>
struct ResultTraits<int32_t> {
    static constexpr ResultKind kind = ResultKind::Int;
    static int32_t From(const CallResult& r) { return r.value.i; }
};
template <>
struct ResultTraits<int64_t> {
    static constexpr ResultKind kind = ResultKind::Long;
    static int64_t From(const CallResult& r) { return r.value.j; }
};
template <>
struct ResultTraits<float> {
    static constexpr ResultKind kind = ResultKind::Float;
    static float From(const CallResult& r) { return r.value.f; }
};
template <>
struct ResultTraits<Platform::String> {
    static constexpr ResultKind kind = ResultKind::String;
    static Platform::String From(const CallResult& r) { return r.text; }
};
template <>
struct ResultTraits<std::shared_ptr<const JavaObject>> {
    static constexpr ResultKind kind = ResultKind::Object;
    static std::shared_ptr<const JavaObject> From(const CallResult& r) { return r.object; }
};

}  // namespace Platform::Java
