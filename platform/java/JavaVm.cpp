#include "platform/java/JavaVm.h"

#include <memory>

#include "platform/core/Errors.h"
#include "platform/java/JavaErrors.h"
#include "platform/java/detail/BridgeJar.h"
#include "platform/java/detail/JavaState.h"
#include "platform/java/detail/Jni.h"

namespace Platform::Java {

namespace detail {

JavaState& JavaState::Get() {
    static JavaState s;
    return s;
}

void InstallLoader(JNIEnv* env, jobject loader) {
    auto& s = JavaState::Get();
    LocalFrame frame(env, 4);
    jclass loaderClass = Checked(env, env->FindClass("java/lang/ClassLoader"));
    jmethodID loadClass =
        Checked(env, env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;"));
    jobject global = NewGlobal(env, loader);
    std::lock_guard lock(s.mutex);
    s.loadClass = loadClass;
    if (s.loader) env->DeleteGlobalRef(s.loader);
    s.loader = global;
}

namespace {

// Detaches, when the thread ends, a thread that the bridge attached.
struct Attachment {
    JNIEnv* env = nullptr;
    bool attachedHere = false;
    ~Attachment() {
        if (attachedHere) {
            if (JavaVM* vm = JavaState::Get().vm) vm->DetachCurrentThread();
        }
    }
};
thread_local Attachment attachment;

jobjectArray ToStringArray(JNIEnv* env, const std::vector<std::string>& items) {
    jclass stringClass = Checked(env, env->FindClass("java/lang/String"));
    jobjectArray arr = Checked(env, env->NewObjectArray(static_cast<jsize>(items.size()), stringClass, nullptr));
    env->DeleteLocalRef(stringClass);
    for (size_t i = 0; i < items.size(); ++i) {
        jstring item = ToJava(env, String(items[i]));
        env->SetObjectArrayElement(arr, static_cast<jsize>(i), item);
        env->DeleteLocalRef(item);
        ThrowIfPending(env);
    }
    return arr;
}

}  // namespace

// A fresh desktop lookup loader over `paths`: the classes it found before are
// forgotten with the old loader.
void ResetDesktopLoader(JNIEnv* env, const std::vector<std::string>& paths) {
    auto& s = JavaState::Get();
    if (!s.desktop) throw InvalidOperationException("The lookup loader can only be replaced on the desktop.");
    LocalFrame frame(env, 4);
    jobjectArray urls = ToStringArray(env, paths);
    jobject loader = Checked(env, env->NewObject(s.bridgeLoaderClass, s.bridgeLoaderNew, urls, s.systemLoader));
    InstallLoader(env, loader);
}

}  // namespace detail

using detail::attachment;
using detail::JavaState;

namespace {

JNIEnv* CreateVm(const std::string& bridgeJar, const VmSettings& settings) {
    std::string classPath = "-Djava.class.path=" + bridgeJar;
    for (const auto& p : settings.classPath) classPath += ":" + p;
    std::vector<std::string> texts{classPath, "-Xrs"};
    texts.insert(texts.end(), settings.options.begin(), settings.options.end());
    std::vector<JavaVMOption> options(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) options[i].optionString = texts[i].data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK)
        throw JavaBridgeException("The Java VM could not be created.");
    auto& s = JavaState::Get();
    s.vm = vm;
    s.desktop = true;
    // The creating thread is attached by the VM itself and stays attached.
    attachment.env = env;
    return env;
}

// The bridge's own classes from its jar: the message sender, and the desktop
// lookup loader over the system class loader.
void StartDesktopBridge(JNIEnv* env, const std::vector<std::string>& lookupPath) {
    using detail::Checked;
    auto& s = JavaState::Get();
    detail::LocalFrame frame(env, 8);
    jclass messages = Checked(env, env->FindClass("com/felcor/qel/engine/EngineMessages"));
    detail::RegisterMessageSender(env, messages);
    jclass bridgeLoader = Checked(env, env->FindClass("com/felcor/qel/engine/BridgeClassLoader"));
    s.bridgeLoaderNew =
        Checked(env, env->GetMethodID(bridgeLoader, "<init>", "([Ljava/lang/String;Ljava/lang/ClassLoader;)V"));
    s.addPath = Checked(env, env->GetMethodID(bridgeLoader, "addPath", "(Ljava/lang/String;)V"));
    s.bridgeLoaderClass = static_cast<jclass>(detail::NewGlobal(env, bridgeLoader));
    jclass loaderClass = Checked(env, env->FindClass("java/lang/ClassLoader"));
    jmethodID system =
        Checked(env, env->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;"));
    s.systemLoader = detail::NewGlobal(env, Checked(env, env->CallStaticObjectMethod(loaderClass, system)));
    detail::ResetDesktopLoader(env, lookupPath);
}

}  // namespace

void JavaVm::Start(const VmSettings& settings) {
    // The settings first: a VM, once made, cannot be made again in the process.
    const std::string bridgeJar = detail::FindBridgeJar(settings.bridgeJar, detail::LibraryFolder());
    if (JavaState::Get().vm) throw InvalidOperationException("The Java VM is already running.");
    JNIEnv* env = CreateVm(bridgeJar, settings);
    detail::CacheExceptionIds(env);
    StartDesktopBridge(env, settings.lookupPath);
}

bool JavaVm::IsRunning() noexcept { return JavaState::Get().vm != nullptr; }

JavaVM* JavaVm::Vm() noexcept { return JavaState::Get().vm; }

JNIEnv* JavaVm::Env() {
    if (attachment.env) return attachment.env;
    JavaVM* vm = JavaState::Get().vm;
    if (!vm) throw JavaBridgeException("The Java VM is not running.");
    JNIEnv* env = nullptr;
    jint r = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (r == JNI_EDETACHED) {
        if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
            throw JavaBridgeException("The thread could not be attached to the Java VM.");
        attachment.attachedHere = true;
    } else if (r != JNI_OK) {
        throw JavaBridgeException("The Java VM gave no environment for this thread.");
    }
    attachment.env = env;
    return env;
}

void JavaVm::AddLookupPath(const String& folderOrJar) {
    auto& s = JavaState::Get();
    if (folderOrJar.IsNull()) throw ArgumentNullException("folderOrJar");
    JNIEnv* env = Env();
    if (!s.desktop) throw InvalidOperationException("The app's class loader has a fixed path.");
    detail::LocalFrame frame(env);
    jobject loader;
    {
        std::lock_guard lock(s.mutex);
        loader = env->NewLocalRef(s.loader);
    }
    env->CallVoidMethod(loader, s.addPath, detail::ToJava(env, folderOrJar));
    detail::ThrowIfPending(env);
}

}  // namespace Platform::Java

// The phone's entry: the app loads this library from Java, so the VM exists and
// this thread sees the app's classes. Their class loader becomes the lookup
// loader, because FindClass on a native thread would see only the system classes.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    using namespace Platform::Java;
    auto& s = detail::JavaState::Get();
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    try {
        using detail::Checked;
        s.vm = vm;
        detail::CacheExceptionIds(env);
        detail::LocalFrame frame(env, 4);
        jclass messages = Checked(env, env->FindClass("com/felcor/qel/engine/EngineMessages"));
        detail::RegisterMessageSender(env, messages);
        jclass classClass = Checked(env, env->FindClass("java/lang/Class"));
        jmethodID getLoader = Checked(env, env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;"));
        jobject loader = Checked(env, env->CallObjectMethod(messages, getLoader));
        detail::InstallLoader(env, loader);
    } catch (...) {
        env->ExceptionClear();
        s.vm = nullptr;
        return JNI_ERR;
    }
    return JNI_VERSION_1_6;
}
