#pragma once
// The lazy form of a class-handle cache: look up while the field is null,
// store the result (null too) and return the field.
#include "QelBridge/QelUtility.h"

namespace Qel::detail {

inline const JavaClassHandle& Lazy(JavaClassHandle& field, const String& javaPath) {
    if (!field) field = QelUtility::Java::AcquireJavaClass(javaPath);
    return field;
}

}  // namespace Qel::detail
