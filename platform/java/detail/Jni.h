#pragma once
// JNI helpers shared by the bridge's own sources: a local frame, text both
// ways as UTF-16, and the turning of a pending Java exception into an error.
// Not for callers of the bridge.
//
// The one rule: after every JNI call that can throw, the next JNI call is an
// exception check (Checked, ThrowIfPending) or one of the few calls JNI allows
// while an exception is pending (ExceptionClear, DeleteLocalRef, ...).
#include <jni.h>

#include "platform/core/String.h"

namespace Platform::Java::detail {

// Every local reference made while it lives is freed when it ends.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env, jint capacity = 16);
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

// A local java.lang.String, or null for a null String.
jstring ToJava(JNIEnv* env, const String& s);
// A null jstring gives a null String.
String FromJava(JNIEnv* env, jstring s);

// When a Java exception is pending: clears it and throws JavaException.
void ThrowIfPending(JNIEnv* env);
// Clears a pending exception and returns its class name ("" when none).
String TakePending(JNIEnv* env, String* message = nullptr);

// The result of a JNI call that can throw, once it is known that it did not:
// `Checked(env, env->CallIntMethod(...))`. A pending exception becomes
// JavaException.
template <class T>
T Checked(JNIEnv* env, T result) {
    ThrowIfPending(env);
    return result;
}

// A global reference to a non-null `local`; JavaBridgeException when the VM
// has no room for one (NewGlobalRef then returns null without an exception).
jobject NewGlobal(JNIEnv* env, jobject local);

// Caches the method ids that name a pending exception (its class name and
// message). Until they are cached every exception reads "java.lang.Throwable".
void CacheExceptionIds(JNIEnv* env);

// The lookup loader's loadClass; throws ClassNotFoundException or JavaException.
jclass LoadClass(JNIEnv* env, const String& dottedName);
// Registers EngineMessages.send on the class.
void RegisterMessageSender(JNIEnv* env, jclass engineMessages);

}  // namespace Platform::Java::detail
