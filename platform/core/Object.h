#pragma once
// The root of the platform's objects: engine objects and reflectable classes derive
// from it. Its run-time type comes from the reflection registry.
#include "platform/core/String.h"

namespace Platform {

class Type;

class Object {
public:
    virtual ~Object() = default;
    // Default text form: the full name of the run-time type.
    virtual String ToString() const;
    // Default equality is identity.
    virtual bool Equals(const Object& other) const { return this == &other; }
    const Type& GetType() const;
};

}  // namespace Platform
