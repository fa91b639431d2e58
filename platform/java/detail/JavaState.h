#pragma once
// The bridge's process-wide state: the VM, the lookup class loader and the
// method ids the bridge itself uses. Internal to the bridge's sources.
#include <jni.h>

#include <map>
#include <mutex>
#include <string>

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

    static JavaState& Get();
};

// Caches the method ids the bridge uses and `loader` as the lookup loader.
void InstallLoader(JNIEnv* env, jobject loader);

}  // namespace Platform::Java::detail
