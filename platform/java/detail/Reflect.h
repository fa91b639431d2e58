#pragma once
// Finding a method, constructor or field through Java reflection, for calls
// whose JNI signature cannot be written from the argument kinds alone (Java
// objects and nulls as arguments, object results, fields of any type).
#include <jni.h>

#include <span>
#include <string_view>

#include "platform/java/JavaClass.h"

namespace Platform::Java::detail {

enum class MemberKind { Static, Instance, Constructor };

// The one public member of `cls` with that name (constructors: any) whose
// parameters take the arguments and whose result fits `result`; nullptr when
// there is none. Several that fit: the first Java lists.
jmethodID ResolveByReflection(JNIEnv* env, jclass cls, std::string_view name, std::span<const JValue> args,
                              const jvalue* values, ResultKind result, MemberKind kind);

// A public field of `cls` by name whose type is read as `result`; fills in
// whether it is static. nullptr when there is none.
jfieldID ResolveField(JNIEnv* env, jclass cls, std::string_view name, ResultKind result, bool& isStatic);

}  // namespace Platform::Java::detail
