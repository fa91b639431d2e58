#include "platform/java/JavaClass.h"

#include <vector>

#include "platform/java/JavaErrors.h"
#include "platform/java/JavaVm.h"
#include "platform/java/detail/JavaState.h"
#include "platform/java/detail/Jni.h"

namespace Platform::Java {

namespace {

void AppendKind(std::string& out, const JValue& v) {
    switch (v.kind()) {
        case JValue::Kind::String: out += "Ljava/lang/String;"; break;
        case JValue::Kind::Boolean: out += 'Z'; break;
        case JValue::Kind::Int: out += 'I'; break;
        case JValue::Kind::Long: out += 'J'; break;
        case JValue::Kind::Float: out += 'F'; break;
        case JValue::Kind::LongArray: out += "[J"; break;
        case JValue::Kind::Object:
        case JValue::Kind::Null:
        case JValue::Kind::Unconvertible: out += "Ljava/lang/Object;"; break;
    }
}

char ResultCode(ResultKind r) {
    switch (r) {
        case ResultKind::Void: return 'V';
        case ResultKind::Boolean: return 'Z';
        case ResultKind::Int: return 'I';
        case ResultKind::Long: return 'J';
        case ResultKind::Float: return 'F';
        case ResultKind::String:
        case ResultKind::Object: return 'L';
    }
    return 'V';
}

void AppendResult(std::string& out, ResultKind r) {
    if (r == ResultKind::String) out += "Ljava/lang/String;";
    else if (r == ResultKind::Object) out += "Ljava/lang/Object;";
    else out += ResultCode(r);
}

// Before anything reaches Java: the first argument the bridge cannot convert.
void RejectUnconvertible(std::string_view method, std::span<const JValue> args) {
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i].kind() == JValue::Kind::Unconvertible)
            throw ArgumentConversionException(String("Argument ") + String(std::to_string(i + 1)) + String(" of ") +
                                              String(method) + String(" (") +
                                              String(args[i].get<Unconvertible>().kind) +
                                              String(") cannot be passed to Java."));
}

// Fills `out` with the JNI values of the arguments; local references live in
// the caller's frame.
void Marshal(JNIEnv* env, std::span<const JValue> args, jvalue* out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const JValue& a = args[i];
        jvalue& v = out[i];
        switch (a.kind()) {
            case JValue::Kind::String: v.l = detail::ToJava(env, a.get<String>()); break;
            case JValue::Kind::Boolean: v.z = a.get<bool>() ? JNI_TRUE : JNI_FALSE; break;
            case JValue::Kind::Int: v.i = a.get<int32_t>(); break;
            case JValue::Kind::Long: v.j = a.get<int64_t>(); break;
            case JValue::Kind::Float: v.f = a.get<float>(); break;
            case JValue::Kind::LongArray: {
                const LongArray& arr = a.get<LongArray>();
                if (arr.IsNull()) {
                    v.l = nullptr;
                    break;
                }
                const auto& values = arr.Values();
                jlongArray ja = env->NewLongArray(static_cast<jsize>(values.size()));
                detail::ThrowIfPending(env);
                static_assert(sizeof(jlong) == sizeof(int64_t));
                env->SetLongArrayRegion(ja, 0, static_cast<jsize>(values.size()),
                                        reinterpret_cast<const jlong*>(values.data()));
                v.l = ja;
                break;
            }
            case JValue::Kind::Object: {
                const auto& o = a.get<std::shared_ptr<const JavaObject>>();
                v.l = o ? o->Get() : nullptr;
                break;
            }
            case JValue::Kind::Null: v.l = nullptr; break;
            case JValue::Kind::Unconvertible: v.l = nullptr; break;  // refused before the call
        }
    }
}

}  // namespace

std::shared_ptr<JavaClass> JavaClass::Find(const String& name) {
    if (name.IsNull()) throw ArgumentNullException("name");
    String dotted = name.Replace(String("/"), String("."));
    JNIEnv* env = JavaVm::Env();
    auto& s = detail::JavaState::Get();
    {
        std::lock_guard lock(s.mutex);
        ++s.lookups[dotted.ToUtf8()];
    }
    detail::LocalFrame frame(env, 4);
    try {
        jclass cls = detail::LoadClass(env, dotted);
        return std::make_shared<JavaClass>(dotted, env, cls);
    } catch (...) {
        std::lock_guard lock(s.mutex);
        ++s.failedLookups[dotted.ToUtf8()];
        throw;
    }
}

JavaClass::JavaClass(String name, JNIEnv* env, jclass local)
    : name_(std::move(name)), ref_(static_cast<jclass>(env->NewGlobalRef(local))) {}

JavaClass::~JavaClass() {
    try {
        JavaVm::Env()->DeleteGlobalRef(ref_);
    } catch (...) {
        // No VM any more: nothing left to release.
    }
}

std::string JavaClass::Signature(std::span<const JValue> args, ResultKind result) {
    std::string sig = "(";
    for (const auto& a : args) AppendKind(sig, a);
    sig += ')';
    AppendResult(sig, result);
    return sig;
}

jmethodID JavaClass::StaticMethod(JNIEnv* env, std::string_view method, std::string_view signature) const {
    // The key is the name, a NUL, then the signature: both halves are C strings.
    thread_local std::string key;
    key.assign(method);
    key += '\0';
    key += signature;
    {
        std::lock_guard lock(mutex_);
        auto it = methods_.find(std::string_view(key));
        if (it != methods_.end()) return it->second;
    }
    jmethodID id = env->GetStaticMethodID(ref_, key.c_str(), key.c_str() + method.size() + 1);
    if (!id) {
        env->ExceptionClear();
        throw NoSuchMethodException(name_, "static method", method, signature);
    }
    std::lock_guard lock(mutex_);
    methods_.emplace(key, id);
    return id;
}

CallResult JavaClass::Invoke(std::string_view method, std::span<const JValue> args, ResultKind result) const {
    RejectUnconvertible(method, args);
    JNIEnv* env = JavaVm::Env();
    thread_local std::string sig;
    sig.assign(1, '(');
    for (const auto& a : args) AppendKind(sig, a);
    sig += ')';
    AppendResult(sig, result);
    jmethodID id = StaticMethod(env, method, sig);

    detail::LocalFrame frame(env, static_cast<jint>(args.size()) + 4);
    jvalue small[8];
    std::vector<jvalue> large;
    jvalue* values = small;
    if (args.size() > 8) {
        large.resize(args.size());
        values = large.data();
    }
    Marshal(env, args, values);

    CallResult r;
    switch (result) {
        case ResultKind::Void: env->CallStaticVoidMethodA(ref_, id, values); break;
        case ResultKind::Boolean: r.value.z = env->CallStaticBooleanMethodA(ref_, id, values); break;
        case ResultKind::Int: r.value.i = env->CallStaticIntMethodA(ref_, id, values); break;
        case ResultKind::Long: r.value.j = env->CallStaticLongMethodA(ref_, id, values); break;
        case ResultKind::Float: r.value.f = env->CallStaticFloatMethodA(ref_, id, values); break;
        case ResultKind::String:
        case ResultKind::Object: r.value.l = env->CallStaticObjectMethodA(ref_, id, values); break;
    }
    detail::ThrowIfPending(env);
    if (result == ResultKind::String) r.text = detail::FromJava(env, static_cast<jstring>(r.value.l));
    if (result == ResultKind::Object && r.value.l) r.object = std::make_shared<JavaObject>(env, r.value.l);
    r.value.l = result == ResultKind::String || result == ResultKind::Object ? nullptr : r.value.l;
    return r;
}

const std::vector<int64_t>& LongArray::Values() const {
    if (!values_) throw NullReferenceException();
    return *values_;
}

}  // namespace Platform::Java
