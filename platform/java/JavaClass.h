#pragma once
// A handle of one Java class (a JNI global reference), found by its dotted name
// through the bridge's one lookup class loader, and the static calls made
// through it. Every Find makes a new handle; it is released when its last
// owner drops it.
//
// Calls are typed by their arguments (JValue kinds) and the result type R:
// void, bool, int32_t, int64_t, float, String, JavaObjectHandle. Every call runs
// in its own JNI local frame and never returns with a Java exception pending:
// failures are ClassNotFoundException, NoSuchMethodException, JavaException
// or ArgumentConversionException (JavaErrors.h).
#include <jni.h>

#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "platform/core/String.h"
#include "platform/java/JavaObject.h"
#include "platform/java/JavaValue.h"

namespace Platform::Java {

enum class ResultKind { Void, Boolean, Int, Long, Float, String, Object };

// The raw result of a call, before it is typed.
struct CallResult {
    jvalue value{};
    String text;
    JavaObjectHandle object;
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
struct ResultTraits<String> {
    static constexpr ResultKind kind = ResultKind::String;
    static String From(const CallResult& r) { return r.text; }
};
template <>
struct ResultTraits<JavaObjectHandle> {
    static constexpr ResultKind kind = ResultKind::Object;
    static JavaObjectHandle From(const CallResult& r) { return r.object; }
};

class JavaClass {
public:
    // A new handle of the class ("a.b.C"; "a/b/C" is accepted too).
    // ClassNotFoundException when the lookup loader has no such class.
    static std::shared_ptr<JavaClass> Find(const String& name);

    JavaClass(String name, JNIEnv* env, jclass local);
    ~JavaClass();
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;

    const String& Name() const noexcept { return name_; }
    jclass Get() const noexcept { return ref_; }

    // Calls the static method `method` with the JNI signature made from the
    // arguments' kinds and R.
    template <class R = void>
    R CallStatic(std::string_view method, std::span<const JValue> args) const {
        CallResult r = Invoke(method, args, ResultTraits<R>::kind);
        if constexpr (!std::is_void_v<R>) return ResultTraits<R>::From(r);
    }
    template <class R = void>
    R CallStatic(std::string_view method, std::initializer_list<JValue> args = {}) const {
        return CallStatic<R>(method, std::span<const JValue>(args.begin(), args.size()));
    }

    // The untyped form of CallStatic.
    CallResult Invoke(std::string_view method, std::span<const JValue> args, ResultKind result) const;

    // The JNI signature of a call: "(Ljava/lang/String;Z)V".
    static std::string Signature(std::span<const JValue> args, ResultKind result);

private:
    jmethodID StaticMethod(JNIEnv* env, std::string_view method, std::string_view signature) const;

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    String name_;
    jclass ref_ = nullptr;
    mutable std::mutex mutex_;
    mutable std::unordered_map<std::string, jmethodID, KeyHash, std::equal_to<>> methods_;
};

}  // namespace Platform::Java
