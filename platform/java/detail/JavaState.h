#pragma once
// The bridge's process-wide state: the VM, the lookup class loader and the
// method ids the bridge itself uses. Internal to the bridge's sources.
#include <jni.h>

#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace Platform::Java::detail {

struct JavaState {
    JavaVM* vm = nullptr;
    bool desktop = false;
    std::mutex mutex;          // guards loader and the counts
    jobject loader = nullptr;  // global reference
    jmethodID loadClass = nullptr;
    jmethodID addPath = nullptr;         // desktop loader only
    jclass bridgeLoaderClass = nullptr;  // global, desktop only
    jmethodID bridgeLoaderNew = nullptr;
    jobject systemLoader = nullptr;  // global, desktop only
    jmethodID classGetName = nullptr;
    jmethodID throwableGetMessage = nullptr;
    std::map<std::string, int> lookups;
    std::map<std::string, int> failedLookups;
    // A start that JavaVm::BeginStart began: its worker (joinable until it has
    // been waited for) and the error it ended with.
    std::mutex startMutex;
    std::thread starter;
    std::exception_ptr startError;
    // The thread that began it: it stays attached for the life of the process,
    // as the thread that makes the VM itself does (static objects released at
    // exit may still call Java).
    std::thread::id startedBy;

    // A process that ends while its VM is still being made waits for it.
    ~JavaState() {
        if (starter.joinable()) starter.join();
    }

    static JavaState& Get();
};

// Caches the method ids the bridge uses and `loader` as the lookup loader.
void InstallLoader(JNIEnv* env, jobject loader);

}  // namespace Platform::Java::detail
