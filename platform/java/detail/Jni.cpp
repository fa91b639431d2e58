#include "platform/java/detail/Jni.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/java/JavaErrors.h"
#include "platform/java/detail/JavaState.h"

namespace Platform::Java::detail {

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    if (env->PushLocalFrame(capacity) != 0) {
        env->ExceptionClear();
        throw JavaBridgeException("The Java VM is out of memory for local references.");
    }
}

jstring ToJava(JNIEnv* env, const String& s) {
    if (s.IsNull()) return nullptr;
    auto v = s.View();
    jstring r = env->NewString(reinterpret_cast<const jchar*>(v.data()), static_cast<jsize>(v.size()));
    if (!r) ThrowIfPending(env);  // only an out-of-memory error leaves no string
    return r;
}

String FromJava(JNIEnv* env, jstring s) {
    if (!s) return String();
    jsize n = env->GetStringLength(s);
    std::u16string units(static_cast<size_t>(n), u'\0');
    if (n > 0) {
        env->GetStringRegion(s, 0, n, reinterpret_cast<jchar*>(units.data()));
        ThrowIfPending(env);
    }
    return String(std::move(units));
}

jobject NewGlobal(JNIEnv* env, jobject local) {
    jobject global = env->NewGlobalRef(local);
    if (!global) throw JavaBridgeException("The Java VM is out of memory for global references.");
    return global;
}

void CacheExceptionIds(JNIEnv* env) {
    auto& s = JavaState::Get();
    LocalFrame frame(env, 4);
    jclass classClass = Checked(env, env->FindClass("java/lang/Class"));
    s.classGetName = Checked(env, env->GetMethodID(classClass, "getName", "()Ljava/lang/String;"));
    jclass throwableClass = Checked(env, env->FindClass("java/lang/Throwable"));
    s.throwableGetMessage = Checked(env, env->GetMethodID(throwableClass, "getMessage", "()Ljava/lang/String;"));
}

String TakePending(JNIEnv* env, String* message) {
    jthrowable t = env->ExceptionOccurred();
    if (!t) return String("");
    env->ExceptionClear();
    auto& s = JavaState::Get();
    LocalFrame frame(env, 4);
    String name("java.lang.Throwable");
    jclass cls = env->GetObjectClass(t);
    if (s.classGetName) {
        auto jn = static_cast<jstring>(env->CallObjectMethod(cls, s.classGetName));
        if (env->ExceptionCheck()) env->ExceptionClear();
        else name = FromJava(env, jn);
    }
    if (message && s.throwableGetMessage) {
        auto jm = static_cast<jstring>(env->CallObjectMethod(t, s.throwableGetMessage));
        if (env->ExceptionCheck()) env->ExceptionClear();
        else *message = FromJava(env, jm);
    }
    env->DeleteLocalRef(t);
    return name;
}

void ThrowIfPending(JNIEnv* env) {
    if (!env->ExceptionCheck()) return;
    String message;
    String name = TakePending(env, &message);
    throw JavaException(std::move(name), std::move(message));
}

jclass LoadClass(JNIEnv* env, const String& dottedName) {
    auto& s = JavaState::Get();
    jobject loader;
    jmethodID loadClass;
    {
        std::lock_guard lock(s.mutex);
        loader = s.loader ? env->NewLocalRef(s.loader) : nullptr;
        loadClass = s.loadClass;
    }
    if (!loader) throw JavaBridgeException("The Java bridge has no class loader.");
    auto cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, ToJava(env, dottedName)));
    env->DeleteLocalRef(loader);
    if (env->ExceptionCheck()) {
        String message;
        String name = TakePending(env, &message);
        if (name == String("java.lang.ClassNotFoundException") || name == String("java.lang.NoClassDefFoundError"))
            throw ClassNotFoundException(dottedName);
        throw JavaException(std::move(name), std::move(message));
    }
    return cls;
}

namespace {

// Java may call this from any thread; nothing may be thrown back into Java.
void JNICALL Send(JNIEnv* env, jclass, jstring objectName, jstring methodName, jstring text) {
    try {
        String t = text ? FromJava(env, text) : String("");
        Engine::SendMessage(FromJava(env, objectName), FromJava(env, methodName), t);
    } catch (...) {
        // The message is lost; the engine is not there to take it.
    }
}

}  // namespace

void RegisterMessageSender(JNIEnv* env, jclass engineMessages) {
    JNINativeMethod m{const_cast<char*>("send"),
                      const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                      reinterpret_cast<void*>(&Send)};
    env->RegisterNatives(engineMessages, &m, 1);
    ThrowIfPending(env);
}

}  // namespace Platform::Java::detail
