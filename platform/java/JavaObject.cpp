#include "platform/java/JavaObject.h"

#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/java/JavaErrors.h"
#include "platform/java/JavaVm.h"
#include "platform/java/detail/Call.h"
#include "platform/java/detail/JavaState.h"
#include "platform/java/detail/Jni.h"

namespace Platform::Java {

JavaObject::JavaObject(JNIEnv* env, jobject local) : ref_(local ? env->NewGlobalRef(local) : nullptr) {
    if (ref_) detail::NoteAcquire();
}

JavaObject::~JavaObject() {
    if (!ref_) return;
    try {
        JNIEnv* env = JavaVm::Env();
        detail::NoteRelease(env, ref_, false);
        env->DeleteGlobalRef(ref_);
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

CallResult JavaObject::Invoke(std::string_view method, std::span<const JValue> args, ResultKind result) const {
    if (!ref_) throw NullReferenceException();
    detail::RejectUnconvertible(method, args);
    JNIEnv* env = JavaVm::Env();
    std::string sig;
    detail::AppendSignature(sig, args, result);
    detail::Locals locals(env);
    std::vector<jvalue> values(args.size() + 1);
    detail::Marshal(env, args, values.data(), locals);
    auto cls = static_cast<jclass>(locals.Keep(env->GetObjectClass(ref_)));
    std::string name(method);
    jmethodID id = env->GetMethodID(cls, name.c_str(), sig.c_str());
    if (!id) {
        env->ExceptionClear();
        id = detail::ResolveByReflection(env, cls, method, args, values.data(), result, detail::MemberKind::Instance);
    }
    if (!id) throw NoSuchMethodException(ClassName(), "method", method, sig);
    return detail::CallResolved(env, ref_, id, detail::MemberKind::Instance, values.data(), result);
}

}  // namespace Platform::Java
