#include "platform/java/detail/Reflect.h"

#include <string>

#include "platform/java/detail/Jni.h"

namespace Platform::Java::detail {

namespace {

struct Ids {
    jclass classClass, methodClass, ctorClass, fieldClass, modifierClass, stringClass;
    jmethodID getMethods, getConstructors, getField, classGetName, isPrimitive, isAssignableFrom, isInstance;
    jmethodID methodGetName, methodParams, methodReturn, methodModifiers, ctorParams, fieldModifiers, fieldType;
    jmethodID modifierIsStatic;
};

jclass GlobalClass(JNIEnv* env, const char* name) {
    LocalFrame frame(env, 2);
    return static_cast<jclass>(NewGlobal(env, Checked(env, env->FindClass(name))));
}

jmethodID Method(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    return Checked(env, env->GetMethodID(cls, name, signature));
}

// Looked up once; the classes are the VM's own and never unloaded. A lookup
// that fails raises, and the next use tries again.
const Ids& Get(JNIEnv* env) {
    static const Ids ids = [env] {
        Ids i{};
        i.classClass = GlobalClass(env, "java/lang/Class");
        i.methodClass = GlobalClass(env, "java/lang/reflect/Method");
        i.ctorClass = GlobalClass(env, "java/lang/reflect/Constructor");
        i.fieldClass = GlobalClass(env, "java/lang/reflect/Field");
        i.modifierClass = GlobalClass(env, "java/lang/reflect/Modifier");
        i.stringClass = GlobalClass(env, "java/lang/String");
        i.getMethods = Method(env, i.classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
        i.getConstructors = Method(env, i.classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
        i.getField = Method(env, i.classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
        i.classGetName = Method(env, i.classClass, "getName", "()Ljava/lang/String;");
        i.isPrimitive = Method(env, i.classClass, "isPrimitive", "()Z");
        i.isAssignableFrom = Method(env, i.classClass, "isAssignableFrom", "(Ljava/lang/Class;)Z");
        i.isInstance = Method(env, i.classClass, "isInstance", "(Ljava/lang/Object;)Z");
        i.methodGetName = Method(env, i.methodClass, "getName", "()Ljava/lang/String;");
        i.methodParams = Method(env, i.methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
        i.methodReturn = Method(env, i.methodClass, "getReturnType", "()Ljava/lang/Class;");
        i.methodModifiers = Method(env, i.methodClass, "getModifiers", "()I");
        i.ctorParams = Method(env, i.ctorClass, "getParameterTypes", "()[Ljava/lang/Class;");
        i.fieldModifiers = Method(env, i.fieldClass, "getModifiers", "()I");
        i.fieldType = Method(env, i.fieldClass, "getType", "()Ljava/lang/Class;");
        i.modifierIsStatic = Checked(env, env->GetStaticMethodID(i.modifierClass, "isStatic", "(I)Z"));
        return i;
    }();
    return ids;
}

// Class.getName or Method.getName of `member`.
std::string NameOf(JNIEnv* env, jobject member, jmethodID getName) {
    return FromJava(env, static_cast<jstring>(Checked(env, env->CallObjectMethod(member, getName)))).ToUtf8();
}

bool IsPrimitive(JNIEnv* env, const Ids& ids, jclass type) {
    return Checked(env, env->CallBooleanMethod(type, ids.isPrimitive)) == JNI_TRUE;
}

// Whether a member with these modifiers (Method.getModifiers, Field.getModifiers) is static.
bool IsStatic(JNIEnv* env, const Ids& ids, jobject member, jmethodID getModifiers) {
    const jint modifiers = Checked(env, env->CallIntMethod(member, getModifiers));
    return Checked(env, env->CallStaticBooleanMethod(ids.modifierClass, ids.modifierIsStatic, modifiers)) == JNI_TRUE;
}

bool Takes(JNIEnv* env, const Ids& ids, jclass param, const JValue& arg, const jvalue& value) {
    const std::string name = NameOf(env, param, ids.classGetName);
    switch (arg.kind()) {
        case JValue::Kind::Boolean: return name == "boolean";
        case JValue::Kind::Int: return name == "int";
        case JValue::Kind::Long: return name == "long";
        case JValue::Kind::Float: return name == "float";
        case JValue::Kind::LongArray: return name == "[J";
        case JValue::Kind::String:
            return Checked(env, env->CallBooleanMethod(param, ids.isAssignableFrom, ids.stringClass)) == JNI_TRUE;
        case JValue::Kind::Object:
            if (value.l) return Checked(env, env->CallBooleanMethod(param, ids.isInstance, value.l)) == JNI_TRUE;
            [[fallthrough]];
        case JValue::Kind::Null:
        case JValue::Kind::Unconvertible: return !IsPrimitive(env, ids, param);
    }
    return false;
}

// Whether a value of the Java type (a method's result, a field) is read as `result`.
bool Fits(JNIEnv* env, const Ids& ids, jclass type, ResultKind result) {
    const std::string name = NameOf(env, type, ids.classGetName);
    switch (result) {
        case ResultKind::Void: return name == "void";
        case ResultKind::Boolean: return name == "boolean";
        case ResultKind::Int: return name == "int";
        case ResultKind::Long: return name == "long";
        case ResultKind::Float: return name == "float";
        case ResultKind::String: return name == "java.lang.String";
        case ResultKind::Object: return !IsPrimitive(env, ids, type);
    }
    return false;
}

// The Java type that `getter` (Method.getReturnType, Field.getType) gives of `member`.
jclass TypeOf(JNIEnv* env, jobject member, jmethodID getter) {
    return static_cast<jclass>(Checked(env, env->CallObjectMethod(member, getter)));
}

bool ParamsTake(JNIEnv* env, const Ids& ids, jobject member, jmethodID getParams, std::span<const JValue> args,
                const jvalue* values) {
    auto params = static_cast<jobjectArray>(Checked(env, env->CallObjectMethod(member, getParams)));
    if (env->GetArrayLength(params) != static_cast<jsize>(args.size())) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        LocalFrame frame(env, 4);
        auto p = static_cast<jclass>(Checked(env, env->GetObjectArrayElement(params, static_cast<jsize>(i))));
        if (!Takes(env, ids, p, args[i], values[i])) return false;
    }
    return true;
}

// Whether the method is the named one of the wanted kind and result.
bool IsCandidate(JNIEnv* env, const Ids& ids, jobject method, std::string_view name, ResultKind result,
                 MemberKind kind) {
    return NameOf(env, method, ids.methodGetName) == name &&
           IsStatic(env, ids, method, ids.methodModifiers) == (kind == MemberKind::Static) &&
           Fits(env, ids, TypeOf(env, method, ids.methodReturn), result);
}

}  // namespace

jmethodID ResolveByReflection(JNIEnv* env, jclass cls, std::string_view name, std::span<const JValue> args,
                              const jvalue* values, ResultKind result, MemberKind kind) {
    const Ids& ids = Get(env);
    LocalFrame frame(env, 4);
    const bool ctor = kind == MemberKind::Constructor;
    auto members = static_cast<jobjectArray>(
        Checked(env, env->CallObjectMethod(cls, ctor ? ids.getConstructors : ids.getMethods)));
    const jsize n = env->GetArrayLength(members);
    for (jsize i = 0; i < n; ++i) {
        LocalFrame inner(env, 8);
        jobject m = Checked(env, env->GetObjectArrayElement(members, i));
        if (!ctor && !IsCandidate(env, ids, m, name, result, kind)) continue;
        if (!ParamsTake(env, ids, m, ctor ? ids.ctorParams : ids.methodParams, args, values)) continue;
        return Checked(env, env->FromReflectedMethod(m));
    }
    return nullptr;
}

jfieldID ResolveField(JNIEnv* env, jclass cls, std::string_view name, ResultKind result, bool& isStatic) {
    const Ids& ids = Get(env);
    LocalFrame frame(env, 4);
    jstring fieldName = ToJava(env, String(name));
    jobject f = env->CallObjectMethod(cls, ids.getField, fieldName);
    if (env->ExceptionCheck()) {
        // NoSuchFieldException: the caller names the field.
        env->ExceptionClear();
        return nullptr;
    }
    // Reading a field as another type is undefined in JNI: such a field is none.
    if (!Fits(env, ids, TypeOf(env, f, ids.fieldType), result)) return nullptr;
    isStatic = IsStatic(env, ids, f, ids.fieldModifiers);
    return Checked(env, env->FromReflectedField(f));
}

}  // namespace Platform::Java::detail
