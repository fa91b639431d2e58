#include "platform/java/JavaClass.h"

#include <cstring>
#include <vector>

#include "platform/java/JavaErrors.h"
#include "platform/java/JavaVm.h"
#include "platform/java/detail/Call.h"
#include "platform/java/detail/JavaState.h"
#include "platform/java/detail/Jni.h"
#include "platform/java/detail/Reflect.h"

namespace Platform::Java {

namespace detail {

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

}  // namespace

void AppendSignature(std::string& out, std::span<const JValue> args, ResultKind result) {
    out += '(';
    for (const auto& a : args) AppendKind(out, a);
    out += ')';
    switch (result) {
        case ResultKind::Void: out += 'V'; break;
        case ResultKind::Boolean: out += 'Z'; break;
        case ResultKind::Int: out += 'I'; break;
        case ResultKind::Long: out += 'J'; break;
        case ResultKind::Float: out += 'F'; break;
        case ResultKind::String: out += "Ljava/lang/String;"; break;
        case ResultKind::Object: out += "Ljava/lang/Object;"; break;
    }
}

uint64_t Shape(std::span<const JValue> args, ResultKind result) {
    if (args.size() > kMaxShapedArgs) return 0;
    uint64_t shape = (args.size() + 1) | static_cast<uint64_t>(result) << 4;
    for (size_t i = 0; i < args.size(); ++i) shape |= static_cast<uint64_t>(args[i].kind()) << (8 + 4 * i);
    return shape;
}

void RejectUnconvertible(std::string_view method, std::span<const JValue> args) {
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i].kind() == JValue::Kind::Unconvertible)
            throw ArgumentConversionException(
                String("Argument ") + String(std::to_string(i + 1)) + String(" of ") + String(method) + String(" (") +
                String(args[i].get<Unconvertible>().kind) + String(") cannot be passed to Java."));
}

// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init): buf_ is written before it is read
Signature::Signature(std::span<const JValue> args,
                     ResultKind result) {  // NOLINT(cppcoreguidelines-pro-type-member-init): buf_ is written before it
                                           // is read, and only up to n_
    if (args.size() > 8) {
        AppendSignature(long_, args, result);
        return;
    }
    Add("(");
    for (const auto& a : args) {
        switch (a.kind()) {
            case JValue::Kind::String: Add("Ljava/lang/String;"); break;
            case JValue::Kind::Boolean: Add("Z"); break;
            case JValue::Kind::Int: Add("I"); break;
            case JValue::Kind::Long: Add("J"); break;
            case JValue::Kind::Float: Add("F"); break;
            case JValue::Kind::LongArray: Add("[J"); break;
            default: Add("Ljava/lang/Object;"); break;
        }
    }
    Add(")");
    switch (result) {
        case ResultKind::Void: Add("V"); break;
        case ResultKind::Boolean: Add("Z"); break;
        case ResultKind::Int: Add("I"); break;
        case ResultKind::Long: Add("J"); break;
        case ResultKind::Float: Add("F"); break;
        case ResultKind::String: Add("Ljava/lang/String;"); break;
        case ResultKind::Object: Add("Ljava/lang/Object;"); break;
    }
    buf_[n_] = '\0';
}

// At most 8 arguments of at most 18 characters each, with room to spare.
void Signature::Add(std::string_view part) {
    std::memcpy(buf_ + n_, part.data(), part.size());
    n_ += part.size();
}

Locals::~Locals() {
    for (int i = 0; i < n_; ++i) env_->DeleteLocalRef(small_[i]);
    for (jobject o : more_) env_->DeleteLocalRef(o);
}

jobject Locals::Keep(jobject local) {
    if (!local) return nullptr;
    if (n_ < 8) small_[n_++] = local;
    else more_.push_back(local);
    return local;
}

void Marshal(JNIEnv* env, std::span<const JValue> args, jvalue* out, Locals& locals) {
    for (size_t i = 0; i < args.size(); ++i) {
        const JValue& a = args[i];
        jvalue& v = out[i];
        switch (a.kind()) {
            case JValue::Kind::String: v.l = locals.Keep(ToJava(env, a.get<String>())); break;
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
                ThrowIfPending(env);
                locals.Keep(ja);
                static_assert(sizeof(jlong) == sizeof(int64_t));
                env->SetLongArrayRegion(ja, 0, static_cast<jsize>(values.size()),
                                        reinterpret_cast<const jlong*>(values.data()));
                ThrowIfPending(env);
                v.l = ja;
                break;
            }
            case JValue::Kind::Object: {
                const auto& o = a.get<std::shared_ptr<const JavaObject>>();
                v.l = o ? o->Get() : nullptr;
                break;
            }
            case JValue::Kind::Null:
            case JValue::Kind::Unconvertible: v.l = nullptr; break;
        }
    }
}

CallResult CallResolved(JNIEnv* env, jobject target, jmethodID id, MemberKind kind, const jvalue* values,
                        ResultKind result) {
    CallResult r;
    auto cls = static_cast<jclass>(target);
    const bool st = kind == MemberKind::Static;
    jobject object = nullptr;
    if (kind == MemberKind::Constructor) {
        object = env->NewObjectA(cls, id, values);
    } else {
        switch (result) {
            case ResultKind::Void:
                st ? env->CallStaticVoidMethodA(cls, id, values) : env->CallVoidMethodA(target, id, values);
                break;
            case ResultKind::Boolean:
                r.value.z =
                    st ? env->CallStaticBooleanMethodA(cls, id, values) : env->CallBooleanMethodA(target, id, values);
                break;
            case ResultKind::Int:
                r.value.i = st ? env->CallStaticIntMethodA(cls, id, values) : env->CallIntMethodA(target, id, values);
                break;
            case ResultKind::Long:
                r.value.j = st ? env->CallStaticLongMethodA(cls, id, values) : env->CallLongMethodA(target, id, values);
                break;
            case ResultKind::Float:
                r.value.f =
                    st ? env->CallStaticFloatMethodA(cls, id, values) : env->CallFloatMethodA(target, id, values);
                break;
            case ResultKind::String:
            case ResultKind::Object:
                object =
                    st ? env->CallStaticObjectMethodA(cls, id, values) : env->CallObjectMethodA(target, id, values);
                break;
        }
    }
    if (env->ExceptionCheck()) {
        if (object) env->DeleteLocalRef(object);
        ThrowIfPending(env);
    }
    if (object) {
        if (result == ResultKind::String) r.text = FromJava(env, static_cast<jstring>(object));
        else r.object = std::make_shared<JavaObject>(env, object);
        env->DeleteLocalRef(object);
    }
    return r;
}

}  // namespace detail

using detail::MemberKind;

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
    : name_(std::move(name)), ref_(static_cast<jclass>(env->NewGlobalRef(local))) {
    detail::NoteAcquire();
}

JavaClass::~JavaClass() {
    try {
        JNIEnv* env = JavaVm::Env();
        detail::NoteRelease(env, ref_, true);
        env->DeleteGlobalRef(ref_);
    } catch (...) {
        // No VM any more: nothing left to release.
    }
}

std::string JavaClass::Signature(std::span<const JValue> args, ResultKind result) {
    std::string sig;
    detail::AppendSignature(sig, args, result);
    return sig;
}

namespace {
struct SpinGuard {
    std::atomic_flag& f;
    explicit SpinGuard(std::atomic_flag& flag) : f(flag) {
        while (f.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~SpinGuard() { f.clear(std::memory_order_release); }
};
}  // namespace

jmethodID JavaClass::CachedStatic(std::string_view method, uint64_t shape, std::string_view key) const {
    SpinGuard g(busy_);
    for (const auto& m : methods_)
        if (m.shape == shape && m.name == method && m.key == key) return m.id;
    return nullptr;
}

jmethodID JavaClass::StaticMethod(JNIEnv* env, std::string_view method, uint64_t shape, std::string_view key,
                                  std::string_view signature) const {
    std::string name(method);
    const std::string sig(signature);
    jmethodID id = env->GetStaticMethodID(ref_, name.c_str(), sig.c_str());
    if (!id) {
        env->ExceptionClear();
        return nullptr;
    }
    SpinGuard g(busy_);
    methods_.push_back({std::move(name), shape, std::string(key), id});
    return id;
}

jmethodID JavaClass::FindStatic(JNIEnv* env, std::string_view method, std::span<const JValue> args,
                                const jvalue* values, ResultKind result, uint64_t shape) const {
    const detail::Signature sig(args, result);
    const std::string_view key = shape ? std::string_view() : sig.View();
    if (!shape)
        if (jmethodID id = CachedStatic(method, 0, key)) return id;
    if (jmethodID id = StaticMethod(env, method, shape, key, sig.View())) return id;
    // The kinds do not spell every Java signature (objects, nulls, object
    // results): reflection finds the method those arguments fit.
    if (jmethodID id = detail::ResolveByReflection(env, ref_, method, args, values, result, MemberKind::Static))
        return id;
    throw NoSuchMethodException(name_, "static method", method, sig.View());
}

CallResult JavaClass::Invoke(std::string_view method, std::span<const JValue> args, ResultKind result) const {
    detail::RejectUnconvertible(method, args);
    JNIEnv* env = JavaVm::Env();
    detail::Locals locals(env);
    jvalue small[8];
    std::vector<jvalue> large;
    jvalue* values = small;
    if (args.size() > 8) {
        large.resize(args.size());
        values = large.data();
    }
    detail::Marshal(env, args, values, locals);
    // A call of a shape seen before needs no signature spelt.
    const uint64_t shape = detail::Shape(args, result);
    jmethodID id = shape ? CachedStatic(method, shape, {}) : nullptr;
    if (!id) id = FindStatic(env, method, args, values, result, shape);
    return detail::CallResolved(env, ref_, id, MemberKind::Static, values, result);
}

JavaObjectHandle JavaClass::New(std::span<const JValue> args) const {
    detail::RejectUnconvertible("<init>", args);
    JNIEnv* env = JavaVm::Env();
    std::string sig;
    detail::AppendSignature(sig, args, ResultKind::Void);
    detail::Locals locals(env);
    std::vector<jvalue> values(args.size() + 1);
    detail::Marshal(env, args, values.data(), locals);
    jmethodID id = env->GetMethodID(ref_, "<init>", sig.c_str());
    if (!id) {
        env->ExceptionClear();
        id = detail::ResolveByReflection(env, ref_, "<init>", args, values.data(), ResultKind::Void,
                                         MemberKind::Constructor);
    }
    if (!id) throw NoSuchMethodException(name_, "constructor", "<init>", sig);
    return detail::CallResolved(env, ref_, id, MemberKind::Constructor, values.data(), ResultKind::Object).object;
}

CallResult JavaClass::ReadStatic(std::string_view field, ResultKind result) const {
    JNIEnv* env = JavaVm::Env();
    bool isStatic = false;
    jfieldID id = detail::ResolveField(env, ref_, field, result, isStatic);
    if (!id || !isStatic) throw NoSuchMethodException(name_, "static field", field, "");
    CallResult r;
    jobject object = nullptr;
    switch (result) {
        case ResultKind::Void: break;
        case ResultKind::Boolean: r.value.z = env->GetStaticBooleanField(ref_, id); break;
        case ResultKind::Int: r.value.i = env->GetStaticIntField(ref_, id); break;
        case ResultKind::Long: r.value.j = env->GetStaticLongField(ref_, id); break;
        case ResultKind::Float: r.value.f = env->GetStaticFloatField(ref_, id); break;
        case ResultKind::String:
        case ResultKind::Object: object = env->GetStaticObjectField(ref_, id); break;
    }
    detail::ThrowIfPending(env);
    if (object) {
        if (result == ResultKind::String) r.text = detail::FromJava(env, static_cast<jstring>(object));
        else r.object = std::make_shared<JavaObject>(env, object);
        env->DeleteLocalRef(object);
    }
    return r;
}

const std::vector<int64_t>& LongArray::Values() const {
    if (!values_) throw NullReferenceException();
    return *values_;
}

}  // namespace Platform::Java
