#pragma once
// CompareTo(a, b): the platform's default order of a value type, negative, zero
// or positive. Texts compare culture-sensitively in the current culture (a null
// receiver raises NullReferenceException, a null argument sorts first);
// floating point puts NaN before every number and equal to itself, so a sort
// never sees an inconsistent order; types with a CompareTo member use it.
#include <cmath>
#include <compare>
#include <concepts>
#include <memory>
#include <type_traits>

#include "platform/core/Culture.h"
#include "platform/core/Errors.h"
#include "platform/core/String.h"

namespace Platform {

inline int CompareTo(const String& a, const String& b) {
    if (a.IsNull()) throw NullReferenceException();
    if (b.IsNull()) return 1;
    return Culture::Current().Compare(a.View(), b.View());
}

template <std::floating_point F>
int CompareTo(F a, F b) noexcept {
    if (a < b) return -1;
    if (a > b) return 1;
    if (a == b) return 0;
    return std::isnan(a) ? (std::isnan(b) ? 0 : -1) : 1;
}

template <class T>
    requires(std::integral<T> || std::is_enum_v<T>)
constexpr int CompareTo(T a, T b) noexcept { return a < b ? -1 : (b < a ? 1 : 0); }

template <class T>
    requires requires(const T& a, const T& b) {
        { a.CompareTo(b) } -> std::convertible_to<int>;
    }
int CompareTo(const T& a, const T& b) { return static_cast<int>(a.CompareTo(b)); }

template <class T>
    requires requires(const T& a, const T& b) {
        { a.CompareTo(b) } -> std::convertible_to<int>;
    }
int CompareTo(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if (!a) throw NullReferenceException();
    if (!b) return 1;
    return static_cast<int>(a->CompareTo(*b));
}

// Other ordered types: their three-way comparison.
template <class T>
    requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T> && !std::is_same_v<T, String> &&
             !requires(const T& a, const T& b) { a.CompareTo(b); } && std::three_way_comparable<T>)
int CompareTo(const T& a, const T& b) {
    const auto r = a <=> b;
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The order in functor form, for templates.
struct DefaultCompare {
    template <class T>
    int operator()(const T& a, const T& b) const {
        return CompareTo(a, b);
    }
};

}  // namespace Platform
