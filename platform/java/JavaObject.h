#pragma once
// A Java object held by the bridge (a JNI global reference), released when its
// last owner drops it. Passed as a call argument it crosses as itself; its
// methods are called by name like a class's static ones (JavaClass.h), found
// through reflection when the argument kinds do not spell the signature.
#include <jni.h>

#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "platform/core/String.h"
#include "platform/java/JavaValue.h"

namespace Platform::Java {

class JavaObject {
public:
    // Takes a new global reference to `local`; null stays null.
    JavaObject(JNIEnv* env, jobject local);
    ~JavaObject();
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    jobject Get() const noexcept { return ref_; }
    bool IsNull() const noexcept { return !ref_; }
    // The object's run-time class name ("java.util.Locale").
    String ClassName() const;

    // Calls the instance method `method`; a null object raises
    // NullReferenceException. Errors as for static calls.
    template <class R = void>
    R Call(std::string_view method, std::span<const JValue> args) const {
        CallResult r = Invoke(method, args, ResultTraits<R>::kind);
        if constexpr (!std::is_void_v<R>) return ResultTraits<R>::From(r);
    }
    template <class R = void>
    R Call(std::string_view method, std::initializer_list<JValue> args = {}) const {
        return Call<R>(method, std::span<const JValue>(args.begin(), args.size()));
    }
    CallResult Invoke(std::string_view method, std::span<const JValue> args, ResultKind result) const;

private:
    jobject ref_ = nullptr;
};

using JavaObjectHandle = std::shared_ptr<const JavaObject>;

}  // namespace Platform::Java
