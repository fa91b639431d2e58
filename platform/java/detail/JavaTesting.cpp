#include "platform/java/detail/JavaTesting.h"

#include <jvmti.h>

#include <atomic>
#include <mutex>

#include "platform/java/JavaErrors.h"
#include "platform/java/JavaVm.h"
#include "platform/java/detail/Call.h"
#include "platform/java/detail/JavaState.h"
#include "platform/java/detail/Jni.h"

namespace Platform::Java::detail {

void ResetDesktopLoader(JNIEnv* env, const std::vector<std::string>& paths);

int LookupCount(const String& dottedName) {
    auto& s = JavaState::Get();
    std::lock_guard lock(s.mutex);
    auto it = s.lookups.find(dottedName.ToUtf8());
    return it == s.lookups.end() ? 0 : it->second;
}

int FailedLookupCount(const String& dottedName) {
    auto& s = JavaState::Get();
    std::lock_guard lock(s.mutex);
    auto it = s.failedLookups.find(dottedName.ToUtf8());
    return it == s.failedLookups.end() ? 0 : it->second;
}

void ClearLookupCounts() {
    auto& s = JavaState::Get();
    std::lock_guard lock(s.mutex);
    s.lookups.clear();
    s.failedLookups.clear();
}

void ResetLookupLoader(const std::vector<std::string>& paths) { ResetDesktopLoader(JavaVm::Env(), paths); }

namespace {

std::atomic<int64_t> liveHandles{0};
std::atomic<bool> tracking{false};
std::mutex releaseMutex;
std::vector<std::string> releases;

}  // namespace

void NoteAcquire() { ++liveHandles; }

void NoteRelease(JNIEnv* env, jobject ref, bool isClass) {
    --liveHandles;
    if (!tracking) return;
    auto& s = JavaState::Get();
    LocalFrame frame(env, 4);
    jobject cls = isClass ? ref : env->GetObjectClass(ref);
    auto name = static_cast<jstring>(env->CallObjectMethod(cls, s.classGetName));
    if (env->ExceptionCheck()) env->ExceptionClear();
    std::lock_guard lock(releaseMutex);
    releases.push_back((isClass ? "class " : "object ") + FromJava(env, name).ToUtf8());
}

int64_t LiveHandles() { return liveHandles; }

void TrackReleases(bool on) {
    tracking = on;
    std::lock_guard lock(releaseMutex);
    releases.clear();
}

std::vector<std::string> ReleaseLog() {
    std::lock_guard lock(releaseMutex);
    return releases;
}

namespace {

struct Count {
    jlong thread = 0;
    int64_t n = 0;
};

jint JNICALL OnReference(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* info, jlong, jlong, jlong, jlong*,
                         jlong*, jint, void* user) {
    auto* c = static_cast<Count*>(user);
    if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info && info->jni_local.thread_id == c->thread) ++c->n;
    return 0;  // roots only: nothing below them is visited
}

}  // namespace

int64_t LiveLocalReferences() {
    JNIEnv* env = JavaVm::Env();
    jvmtiEnv* jvmti = nullptr;
    if (JavaVm::Vm()->GetEnv(reinterpret_cast<void**>(&jvmti), JVMTI_VERSION_1_2) != JNI_OK || !jvmti)
        throw JavaBridgeException("The Java VM has no tool interface.");
    jvmtiCapabilities caps{};
    caps.can_tag_objects = 1;
    if (jvmti->AddCapabilities(&caps) != JVMTI_ERROR_NONE)
        throw JavaBridgeException("The Java VM cannot follow references.");
    Count c;
    {
        LocalFrame frame(env, 4);
        jclass threadClass = Checked(env, env->FindClass("java/lang/Thread"));
        jmethodID current = Checked(env, env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;"));
        jmethodID getId = Checked(env, env->GetMethodID(threadClass, "getId", "()J"));
        jobject t = Checked(env, env->CallStaticObjectMethod(threadClass, current));
        c.thread = Checked(env, env->CallLongMethod(t, getId));
    }
    jvmtiHeapCallbacks callbacks{};
    callbacks.heap_reference_callback = &OnReference;
    jvmtiError err = jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, &c);
    jvmti->DisposeEnvironment();
    if (err != JVMTI_ERROR_NONE) throw JavaBridgeException("The Java VM could not list its references.");
    return c.n;
}

}  // namespace Platform::Java::detail
