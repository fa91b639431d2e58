#pragma once
// Shared vocabulary of the collection extensions: what counts as a missing
// value, how a disposable item is reached, and how a "new" value is made.
#include <concepts>
#include <functional>
#include <memory>
#include <ranges>
#include <type_traits>
#include <vector>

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
    if constexpr (IsPointerLike<T>::value) return v == nullptr;
    else if constexpr (std::is_same_v<T, Platform::String> || std::is_same_v<T, Platform::Value>) return v.IsNull();
    else return false;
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
concept Disposable = requires(T& t) {
    Deref(t).Dispose();
};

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
concept NewConstructible = std::default_initializable<T> &&
    (!IsPointerLike<T>::value ||
     (requires { typename T::element_type; } && std::default_initializable<typename T::element_type>));

template <class T>
T MakeNew() {
    return MakeNewOf<T>::Make();
}

// ---- items that may be the receiver: the range forms walk `items` while they
// change the receiver, so items that live in the receiver's storage are walked
// as the receiver itself, and other views are copied before the walk.

// `items` is the receiver, or a contiguous view that shares elements with it.
template <class C, class R>
bool SharesStorage(const C& self, const R& items) noexcept {
    if (static_cast<const void*>(std::addressof(self)) == static_cast<const void*>(std::addressof(items))) return true;
    if constexpr (std::ranges::contiguous_range<const C> && std::ranges::contiguous_range<const R> &&
                  std::ranges::sized_range<const R>) {
        if (std::ranges::empty(items) || std::ranges::empty(self)) return false;
        const auto* a = reinterpret_cast<const char*>(std::ranges::data(self));
        const auto* aEnd = reinterpret_cast<const char*>(std::ranges::data(self) + std::ranges::size(self));
        const auto* b = reinterpret_cast<const char*>(std::ranges::data(items));
        const auto* bEnd = reinterpret_cast<const char*>(std::ranges::data(items) + std::ranges::size(items));
        return std::less<>()(a, bEnd) && std::less<>()(b, aEnd);
    }
    return false;
}

// A range that may reach into the receiver without being detectable: a view
// that is not contiguous over a contiguous receiver (a reversed or filtered
// view, a sub-range of a list). Owning containers have storage of their own.
template <class C, class R>
inline constexpr bool MayAlias =
    std::ranges::view<std::remove_cvref_t<R>> &&
    !(std::ranges::contiguous_range<const C> && std::ranges::contiguous_range<std::remove_cvref_t<R>>);

// The items as a list of their own, for a walk that changes the receiver.
template <class R>
auto CopyOf(R&& items) {
    using V = std::ranges::range_value_t<R>;
    std::vector<V> out;
    for (auto&& item : items) out.push_back(item);
    return out;
}

}  // namespace Orvane::CollectionTraits
