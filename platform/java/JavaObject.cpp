#include "platform/java/JavaObject.h"

#include "platform/java/JavaVm.h"
#include "platform/java/detail/JavaState.h"
#include "platform/java/detail/Jni.h"

namespace Platform::Java {

JavaObject::JavaObject(JNIEnv* env, jobject local) : ref_(local ? env->NewGlobalRef(local) : nullptr) {}

JavaObject::~JavaObject() {
    if (!ref_) return;
    try {
        JavaVm::Env()->DeleteGlobalRef(ref_);
    } catch (...) {
        // No VM any more: nothing left to release.
    }
}

String JavaObject::ClassName() const {
    if (!ref_) return String();
    JNIEnv* env = JavaVm::Env();
    detail::LocalFrame frame(env, 4);
    jclass cls = env->GetObjectClass(ref_);
    auto name = static_cast<jstring>(env->CallObjectMethod(cls, detail::JavaState::Get().classGetName));
    detail::ThrowIfPending(env);
    return detail::FromJava(env, name);
}

}  // namespace Platform::Java
