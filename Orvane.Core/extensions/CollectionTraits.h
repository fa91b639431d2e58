#pragma once
// Shared vocabulary of the collection extensions: what counts as a missing
// value, how a disposable item is reached, and how a "new" value is made.
#include <concepts>
#include <memory>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/core/String.h"
#include "platform/core/Value.h"

namespace Orvane::CollectionTraits {

template <class T>
struct IsPointerLike : std::false_type {};
template <class T>
struct IsPointerLike<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct IsPointerLike<T*> : std::true_type {};

// Types whose values can be null: a null key or dictionary value is an error.
template <class T>
inline constexpr bool IsNullable =
    IsPointerLike<T>::value || std::is_same_v<T, Platform::String> || std::is_same_v<T, Platform::Value>;

template <class T>
bool IsNull(const T& v) noexcept {
    if constexpr (IsPointerLike<T>::value)
        return v == nullptr;
    else if constexpr (std::is_same_v<T, Platform::String> || std::is_same_v<T, Platform::Value>)
        return v.IsNull();
    else
        return false;
}

template <class T>
void ThrowIfNullKey(const T& key) {
    if (IsNull(key)) throw Platform::ArgumentNullException("key");
}

// The object an item stands for; a null pointer-like item raises the null-use error.
template <class T>
decltype(auto) Deref(T& v) {
    if constexpr (IsPointerLike<std::remove_cv_t<T>>::value) {
        if (!v) throw Platform::NullReferenceException();
        return (*v);
    } else {
        return (v);
    }
}

template <class T>
concept Disposable = requires(T& t) { Deref(t).Dispose(); };

// "A new value made by its parameterless construction": for a shared object
// that is a new object, not a null reference.
template <class T>
struct MakeNewOf {
    static T Make() { return T{}; }
};
template <class T>
struct MakeNewOf<std::shared_ptr<T>> {
    static std::shared_ptr<T> Make() { return std::make_shared<T>(); }
};
template <class T>
concept NewConstructible =
    std::default_initializable<T> &&
    (!IsPointerLike<T>::value || (requires { typename T::element_type; } &&
                                  std::default_initializable<typename T::element_type>));

template <class T>
T MakeNew() {
    return MakeNewOf<T>::Make();
}

}  // namespace Orvane::CollectionTraits
