#include "platform/java/detail/Reflect.h"

#include <string>

#include "platform/java/detail/Jni.h"

namespace Platform::Java::detail {

namespace {

struct Ids {
    jclass classClass, methodClass, ctorClass, fieldClass, modifierClass, stringClass;
    jmethodID getMethods, getConstructors, getField, classGetName, isPrimitive, isAssignableFrom, isInstance;
    jmethodID methodGetName, methodParams, methodReturn, methodModifiers, ctorParams, fieldModifiers;
    jmethodID modifierIsStatic;
};

// Looked up once; the classes are the VM's own and never unloaded.
const Ids& Get(JNIEnv* env) {
    static const Ids ids = [env] {
        Ids i{};
        auto global = [env](const char* n) { return static_cast<jclass>(env->NewGlobalRef(env->FindClass(n))); };
        i.classClass = global("java/lang/Class");
        i.methodClass = global("java/lang/reflect/Method");
        i.ctorClass = global("java/lang/reflect/Constructor");
        i.fieldClass = global("java/lang/reflect/Field");
        i.modifierClass = global("java/lang/reflect/Modifier");
        i.stringClass = global("java/lang/String");
        i.getMethods = env->GetMethodID(i.classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
        i.getConstructors = env->GetMethodID(i.classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
        i.getField = env->GetMethodID(i.classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
        i.classGetName = env->GetMethodID(i.classClass, "getName", "()Ljava/lang/String;");
        i.isPrimitive = env->GetMethodID(i.classClass, "isPrimitive", "()Z");
        i.isAssignableFrom = env->GetMethodID(i.classClass, "isAssignableFrom", "(Ljava/lang/Class;)Z");
        i.isInstance = env->GetMethodID(i.classClass, "isInstance", "(Ljava/lang/Object;)Z");
        i.methodGetName = env->GetMethodID(i.methodClass, "getName", "()Ljava/lang/String;");
        i.methodParams = env->GetMethodID(i.methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
        i.methodReturn = env->GetMethodID(i.methodClass, "getReturnType", "()Ljava/lang/Class;");
        i.methodModifiers = env->GetMethodID(i.methodClass, "getModifiers", "()I");
        i.ctorParams = env->GetMethodID(i.ctorClass, "getParameterTypes", "()[Ljava/lang/Class;");
        i.fieldModifiers = env->GetMethodID(i.fieldClass, "getModifiers", "()I");
        i.modifierIsStatic = env->GetStaticMethodID(i.modifierClass, "isStatic", "(I)Z");
        return i;
    }();
    return ids;
}

std::string NameOf(JNIEnv* env, const Ids& ids, jclass type) {
    return FromJava(env, static_cast<jstring>(env->CallObjectMethod(type, ids.classGetName))).ToUtf8();
}

bool Takes(JNIEnv* env, const Ids& ids, jclass param, const JValue& arg, const jvalue& value) {
    const std::string name = NameOf(env, ids, param);
    switch (arg.kind()) {
        case JValue::Kind::Boolean: return name == "boolean";
        case JValue::Kind::Int: return name == "int";
        case JValue::Kind::Long: return name == "long";
        case JValue::Kind::Float: return name == "float";
        case JValue::Kind::LongArray: return name == "[J";
        case JValue::Kind::String: return env->CallBooleanMethod(param, ids.isAssignableFrom, ids.stringClass);
        case JValue::Kind::Object:
            if (value.l) return env->CallBooleanMethod(param, ids.isInstance, value.l);
            [[fallthrough]];
        case JValue::Kind::Null:
        case JValue::Kind::Unconvertible: return !env->CallBooleanMethod(param, ids.isPrimitive);
    }
    return false;
}

bool Returns(JNIEnv* env, const Ids& ids, jclass type, ResultKind result) {
    const std::string name = NameOf(env, ids, type);
    switch (result) {
        case ResultKind::Void: return name == "void";
        case ResultKind::Boolean: return name == "boolean";
        case ResultKind::Int: return name == "int";
        case ResultKind::Long: return name == "long";
        case ResultKind::Float: return name == "float";
        case ResultKind::String: return name == "java.lang.String";
        case ResultKind::Object: return !env->CallBooleanMethod(type, ids.isPrimitive);
    }
    return false;
}

bool ParamsTake(JNIEnv* env, const Ids& ids, jobjectArray params, std::span<const JValue> args, const jvalue* values) {
    if (env->GetArrayLength(params) != static_cast<jsize>(args.size())) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        LocalFrame frame(env, 4);
        auto p = static_cast<jclass>(env->GetObjectArrayElement(params, static_cast<jsize>(i)));
        if (!Takes(env, ids, p, args[i], values[i])) return false;
    }
    return true;
}

}  // namespace

jmethodID ResolveByReflection(JNIEnv* env, jclass cls, std::string_view name, std::span<const JValue> args,
                              const jvalue* values, ResultKind result, MemberKind kind) {
    const Ids& ids = Get(env);
    LocalFrame frame(env, 16);
    const bool ctor = kind == MemberKind::Constructor;
    auto members = static_cast<jobjectArray>(env->CallObjectMethod(cls, ctor ? ids.getConstructors : ids.getMethods));
    ThrowIfPending(env);
    const jsize n = env->GetArrayLength(members);
    for (jsize i = 0; i < n; ++i) {
        LocalFrame inner(env, 8);
        jobject m = env->GetObjectArrayElement(members, i);
        if (!ctor) {
            if (FromJava(env, static_cast<jstring>(env->CallObjectMethod(m, ids.methodGetName))).ToUtf8() != name)
                continue;
            const bool isStatic = env->CallStaticBooleanMethod(ids.modifierClass, ids.modifierIsStatic,
                                                               env->CallIntMethod(m, ids.methodModifiers));
            if (isStatic != (kind == MemberKind::Static)) continue;
            if (!Returns(env, ids, static_cast<jclass>(env->CallObjectMethod(m, ids.methodReturn)), result)) continue;
        }
        auto params = static_cast<jobjectArray>(env->CallObjectMethod(m, ctor ? ids.ctorParams : ids.methodParams));
        if (!ParamsTake(env, ids, params, args, values)) continue;
        jmethodID id = env->FromReflectedMethod(m);
        ThrowIfPending(env);
        return id;
    }
    ThrowIfPending(env);
    return nullptr;
}

jfieldID ResolveField(JNIEnv* env, jclass cls, std::string_view name, bool& isStatic) {
    const Ids& ids = Get(env);
    LocalFrame frame(env, 8);
    jobject f = env->CallObjectMethod(cls, ids.getField, ToJava(env, String(name)));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return nullptr;
    }
    isStatic = env->CallStaticBooleanMethod(ids.modifierClass, ids.modifierIsStatic,
                                            env->CallIntMethod(f, ids.fieldModifiers));
    jfieldID id = env->FromReflectedField(f);
    ThrowIfPending(env);
    return id;
}

}  // namespace Platform::Java::detail
