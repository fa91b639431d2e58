#pragma once
// Extension operations on any object, receiver first.
#include <memory>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

namespace Orvane {

class ObjectExts {
public:
    // The receiver as a T: null gives null; an object of T, or of a type derived
    // from T, comes back unchanged; anything else raises InvalidCastException.
    template <class T, class U>
        requires std::is_class_v<T> && std::is_class_v<U>
    static std::shared_ptr<T> As(const std::shared_ptr<U>& self) {
        if (!self) return nullptr;
        if (auto p = std::dynamic_pointer_cast<T>(self)) return p;
        throw Platform::InvalidCastException();
    }

    template <class T>
        requires std::is_base_of_v<Platform::Object, T>
    static std::shared_ptr<T> As(const Platform::Value& self) {
        if (self.IsNull()) return nullptr;
        if (self.GetKind() == Platform::Value::Kind::Object)
            if (auto p = self.As<T>()) return p;
        throw Platform::InvalidCastException();
    }
};

}  // namespace Orvane
