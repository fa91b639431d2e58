#pragma once
// The one call path of the bridge: marshal the arguments, find the method (by
// the signature the kinds spell, else by reflection), call, take the result
// and free every local reference made on the way. Internal.
#include <jni.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/java/JavaValue.h"
#include "platform/java/detail/Reflect.h"

namespace Platform::Java::detail {

// The JNI signature the argument kinds and the result kind spell, built on
// the stack for the usual short argument lists.
class Signature {
public:
    Signature(std::span<const JValue> args, ResultKind result);
    std::string_view View() const noexcept { return long_.empty() ? std::string_view(buf_, n_) : long_; }
    const char* CStr() const noexcept { return long_.empty() ? buf_ : long_.c_str(); }

private:
    void Add(std::string_view part);
    char buf_[192];
    size_t n_ = 0;
    std::string long_;
};
void AppendSignature(std::string& out, std::span<const JValue> args, ResultKind result);

// The argument kinds and the result kind of a call in one word, 4 bits each
// beside the count: calls of one shape spell one signature. Calls of more than
// kMaxShapedArgs arguments have none (0).
inline constexpr size_t kMaxShapedArgs = 14;
uint64_t Shape(std::span<const JValue> args, ResultKind result);

// Refuses an unconvertible argument before anything reaches Java.
void RejectUnconvertible(std::string_view method, std::span<const JValue> args);

// Frees the local references it holds when it ends.
class Locals {
public:
    explicit Locals(JNIEnv* env) : env_(env) {}
    ~Locals();
    Locals(const Locals&) = delete;
    Locals& operator=(const Locals&) = delete;
    jobject Keep(jobject local);

private:
    JNIEnv* env_;
    jobject small_[8] = {};
    int n_ = 0;
    std::vector<jobject> more_;
};

// Fills `out` with the JNI values of the arguments; their locals go to `locals`.
void Marshal(JNIEnv* env, std::span<const JValue> args, jvalue* out, Locals& locals);

// Calls `id` on `target` (a class for static calls, an object otherwise) and
// takes the result; a pending Java exception becomes JavaException.
CallResult CallResolved(JNIEnv* env, jobject target, jmethodID id, MemberKind kind, const jvalue* values,
                        ResultKind result);

// Releases a handle: the release log (tests) and the live count see it.
void NoteRelease(JNIEnv* env, jobject ref, bool isClass);
void NoteAcquire();

}  // namespace Platform::Java::detail
