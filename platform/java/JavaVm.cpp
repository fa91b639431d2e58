#include "platform/java/JavaVm.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

#include "platform/core/Errors.h"
#include "platform/java/JavaErrors.h"
#include "platform/java/detail/BridgeJar.h"
#include "platform/java/detail/JavaState.h"
#include "platform/java/detail/Jni.h"
#include "platform/java/detail/StartOptions.h"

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

// Detaches, when the thread ends, a thread that the bridge attached (not the
// one that began a start on a worker: JavaState::startedBy).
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

using CreateJavaVmFunction = jint (*)(JavaVM**, void**, void*);

struct VmLibrary {
    CreateJavaVmFunction create = nullptr;
    std::filesystem::path file;
};

// The VM's library is opened only when a VM is made: it is large, and a
// process that makes its VM on a worker should not load it at its start. The
// JDK the build used first, then JAVA_HOME's, then the dynamic loader's search.
VmLibrary OpenVmLibrary() {
    std::vector<std::string> candidates{ORVANE_JVM_LIBRARY};
    // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in the process sets the environment
    if (const char* home = std::getenv("JAVA_HOME")) candidates.push_back(std::string(home) + "/lib/server/libjvm.so");
    candidates.emplace_back("libjvm.so");
    std::string reasons;
    for (const auto& library : candidates) {
        // Never closed: the VM lives as long as the process.
        if (void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
            if (void* create = ::dlsym(handle, "JNI_CreateJavaVM")) {
                Dl_info info{};
                const bool named = ::dladdr(create, &info) != 0 && info.dli_fname;
                // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): dlsym gives functions as void*
                return {reinterpret_cast<CreateJavaVmFunction>(create), named ? info.dli_fname : library};
            }
        }
        const char* why = ::dlerror();  // NOLINT(concurrency-mt-unsafe): one VM start at a time
        reasons += (reasons.empty() ? "" : "; ") + std::string(why ? why : library + ": no JNI_CreateJavaVM");
    }
    throw JavaBridgeException(String("The Java VM library could not be loaded: ") + String(reasons));
}

// See VmSettings::quickStart.
constexpr const char* kQuickStartOptions[] = {"-XX:+UseG1GC", "-XX:TieredStopAtLevel=1", "-XX:-UsePerfData", "-Xms16m"};

bool NewerThanAll(const std::filesystem::path& file, const std::vector<std::filesystem::path>& others) {
    std::error_code error;
    const auto made = std::filesystem::last_write_time(file, error);
    if (error) return false;
    for (const auto& other : others) {
        const auto changed = std::filesystem::last_write_time(other, error);
        if (!error && changed > made) return false;
    }
    return true;
}

// The options of the class-data archive, when it is there and is not older
// than the jars of the class path and the VM's library. The VM refuses an
// archive made for other classes or another VM and then starts with no
// class-data sharing at all, slower than with the JDK's own archive: so a stale
// one is not handed to it. With -Xshare:auto one that is refused all the same
// (damaged) only costs time, and says nothing.
std::vector<std::string> ArchiveOptions(const std::string& archive, const std::vector<std::string>& classPath,
                                        const VmLibrary& vm) {
    std::error_code error;
    if (archive.empty() || !std::filesystem::is_regular_file(archive, error)) return {};
    std::vector<std::filesystem::path> sources(classPath.begin(), classPath.end());
    sources.push_back(vm.file);
    if (!NewerThanAll(archive, sources)) return {};
    return {"-Xshare:auto", "-XX:SharedArchiveFile=" + archive, "-Xlog:cds=off"};
}

JNIEnv* CreateVm(const std::string& bridgeJar, const VmSettings& settings) {
    const VmLibrary library = OpenVmLibrary();
    std::vector<std::string> classPath{bridgeJar};
    classPath.insert(classPath.end(), settings.classPath.begin(), settings.classPath.end());
    std::string classPathOption = "-Djava.class.path=" + bridgeJar;
    for (const auto& p : settings.classPath) classPathOption += ":" + p;
    std::vector<std::string> texts{classPathOption, "-Xrs"};
    if (settings.quickStart) texts.insert(texts.end(), std::begin(kQuickStartOptions), std::end(kQuickStartOptions));
    const auto archive = ArchiveOptions(settings.classDataArchive, classPath, library);
    texts.insert(texts.end(), archive.begin(), archive.end());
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
    if (library.create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK)
        throw JavaBridgeException("The Java VM could not be created.");
    auto& s = JavaState::Get();
    s.vm = vm;
    s.desktop = true;
    // The creating thread is attached by the VM itself.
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

// Makes the VM and the bridge's own classes on the calling thread.
void MakeVm(const std::string& bridgeJar, const VmSettings& settings) {
    JNIEnv* env = CreateVm(bridgeJar, settings);
    detail::CacheExceptionIds(env);
    StartDesktopBridge(env, settings.lookupPath);
}

// The settings first: a VM, once made, cannot be made again in the process.
std::string CheckStart(const VmSettings& settings) {
    std::string bridgeJar = detail::FindBridgeJar(settings.bridgeJar, detail::LibraryFolder());
    auto& s = JavaState::Get();
    if (s.vm || s.starter.joinable()) throw InvalidOperationException("The Java VM is already running.");
    return bridgeJar;
}

// Set on the worker of BeginStart, which must never wait for itself.
thread_local bool onStarter = false;

// Waits for the worker of BeginStart, if any; its error stays for FinishStart.
void WaitForStart() {
    if (onStarter) return;
    auto& s = JavaState::Get();
    std::lock_guard lock(s.startMutex);
    if (s.starter.joinable()) s.starter.join();
}

}  // namespace

void JavaVm::Start(const VmSettings& settings) {
    auto& s = JavaState::Get();
    std::lock_guard lock(s.startMutex);
    MakeVm(CheckStart(settings), settings);
}

void JavaVm::BeginStart(const VmSettings& settings) {
    auto& s = JavaState::Get();
    std::lock_guard lock(s.startMutex);
    s.startedBy = std::this_thread::get_id();
    s.starter = std::thread([bridgeJar = CheckStart(settings), settings] {
        onStarter = true;
        auto& state = JavaState::Get();
        try {
            MakeVm(bridgeJar, settings);
        } catch (...) {
            state.startError = std::current_exception();
        }
        // The worker ends here; a thread the VM knows must not end attached.
        if (attachment.env) state.vm->DetachCurrentThread();
        attachment.env = nullptr;
    });
}

void JavaVm::FinishStart() {
    WaitForStart();
    auto& s = JavaState::Get();
    std::exception_ptr error;
    {
        std::lock_guard lock(s.startMutex);
        error = std::exchange(s.startError, nullptr);
    }
    if (error) std::rethrow_exception(error);
}

std::string JavaVm::DefaultClassArchive() {
    const std::filesystem::path jar = detail::FindBridgeJar("", detail::LibraryFolder());
    return (jar.parent_path() / ORVANE_JAVA_CLASS_ARCHIVE_NAME).string();
}

std::span<const char* const> detail::QuickStartOptions() { return kQuickStartOptions; }

bool JavaVm::IsRunning() noexcept {
    WaitForStart();
    return JavaState::Get().vm != nullptr;
}

JavaVM* JavaVm::Vm() noexcept {
    WaitForStart();
    return JavaState::Get().vm;
}

JNIEnv* JavaVm::Env() {
    if (attachment.env) return attachment.env;
    WaitForStart();
    JavaVM* vm = JavaState::Get().vm;
    if (!vm) throw JavaBridgeException("The Java VM is not running.");
    JNIEnv* env = nullptr;
    jint r = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (r == JNI_EDETACHED) {
        if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
            throw JavaBridgeException("The thread could not be attached to the Java VM.");
        attachment.attachedHere = std::this_thread::get_id() != JavaState::Get().startedBy;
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
