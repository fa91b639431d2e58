#pragma once
// Bit-set operators for enumerations that are sets of flags. An enumeration
// opts in with: template <> inline constexpr bool IsFlagSet<MyFlags> = true;
#include <type_traits>

namespace Platform {

template <class E>
inline constexpr bool IsFlagSet = false;

template <class E>
    requires IsFlagSet<E>
constexpr E operator|(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));
}

template <class E>
    requires IsFlagSet<E>
constexpr E operator&(E a, E b) {
    using U = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));
}

// True when `set` holds any bit of `f`.
template <class E>
    requires IsFlagSet<E>
constexpr bool HasFlag(E set, E f) {
    using U = std::underlying_type_t<E>;
    return (static_cast<U>(set) & static_cast<U>(f)) != 0;
}

}  // namespace Platform
