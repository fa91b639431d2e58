#pragma once
// A Java object held by the bridge (a JNI global reference), released when its
// last owner drops it. Passed as a call argument it crosses as itself.
#include <jni.h>

#include <memory>

#include "platform/core/String.h"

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

private:
    jobject ref_ = nullptr;
};

using JavaObjectHandle = std::shared_ptr<const JavaObject>;

}  // namespace Platform::Java
