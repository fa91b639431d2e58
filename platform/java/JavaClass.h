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

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/String.h"
#include "platform/java/JavaObject.h"
#include "platform/java/JavaValue.h"

namespace Platform::Java {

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

    // A new object of the class through the public constructor that takes the
    // arguments.
    JavaObjectHandle New(std::span<const JValue> args) const;
    JavaObjectHandle New(std::initializer_list<JValue> args = {}) const {
        return New(std::span<const JValue>(args.begin(), args.size()));
    }

    // Reads a public static field whose Java type is R's (any object type for
    // JavaObjectHandle); a field of another type is NoSuchMethodException.
    template <class R>
    R GetStatic(std::string_view field) const {
        return ResultTraits<R>::From(ReadStatic(field, ResultTraits<R>::kind));
    }
    CallResult ReadStatic(std::string_view field, ResultKind result) const;

    // The JNI signature of a call: "(Ljava/lang/String;Z)V".
    static std::string Signature(std::span<const JValue> args, ResultKind result);

private:
    // A method found before under the name, shape and key (see Method), or null.
    jmethodID CachedStatic(std::string_view method, uint64_t shape, std::string_view key) const;
    // The method of a call not found in the cache: by its signature, else by
    // reflection; NoSuchMethodException when there is none.
    jmethodID FindStatic(JNIEnv* env, std::string_view method, std::span<const JValue> args, const jvalue* values,
                         ResultKind result, uint64_t shape) const;
    // Looks the method up by its signature and keeps it under the name, shape and key.
    jmethodID StaticMethod(JNIEnv* env, std::string_view method, uint64_t shape, std::string_view key,
                           std::string_view signature) const;

    // A method is kept under its call's shape (detail::Shape), which spells
    // its signature, so a call seen before spells none; a call too long for a
    // shape (shape 0) is kept under its signature, the key.
    struct Method {
        std::string name;
        uint64_t shape;
        std::string key;
        jmethodID id;
    };

    String name_;
    jclass ref_ = nullptr;
    // Guards methods_; held only for a lookup or an insert.
    mutable std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
    // A class is called with few methods, so a short list beats a hash.
    mutable std::vector<Method> methods_;
};

}  // namespace Platform::Java
