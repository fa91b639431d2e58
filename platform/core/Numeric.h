#pragma once
// Integer arithmetic that the platform lets wrap, and conversions from floating
// point that it defines for NaN and out-of-range values. Signed overflow and an
// out-of-range float-to-int cast are undefined in C++, so every such place in the
// system goes through one of these.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/core/Errors.h"

namespace Platform::Numeric {

// Two's-complement wrap-around, done in the unsigned types.
constexpr int32_t WrapAdd(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrapMul(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int64_t WrapAdd(int64_t a, int64_t b) noexcept {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
constexpr int64_t WrapSub(int64_t a, int64_t b) noexcept {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
constexpr int64_t WrapMul(int64_t a, int64_t b) noexcept {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

// Rounds to the nearest integer, halves to even, whatever the FPU mode.
inline double RoundHalfEven(double v) noexcept {
    if (!std::isfinite(v)) return v;
    const double r = std::round(v);  // halves away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5) return 2.0 * std::round(v / 2.0);
    return r;
}

// Truncation toward zero that saturates at the type's bounds; NaN gives 0.
template <class I>
inline I SaturatingTruncate(double v) noexcept {
    static_assert(std::is_signed_v<I> && std::is_integral_v<I>);
    if (std::isnan(v)) return 0;
    // min is a power of two, so both bounds are exact as doubles.
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    if (v <= lo) return std::numeric_limits<I>::min();
    if (v >= -lo) return std::numeric_limits<I>::max();
    return static_cast<I>(v);
}
inline int32_t SaturatingToInt32(double v) noexcept { return SaturatingTruncate<int32_t>(v); }
inline int64_t SaturatingToInt64(double v) noexcept { return SaturatingTruncate<int64_t>(v); }

// The platform's checked conversion: rounds halves to even, and a result outside
// the type (or NaN) raises OverflowException.
inline int32_t ToInt32Rounded(double v) {
    const double r = RoundHalfEven(v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw OverflowException(String("Value was either too large or too small for an Int32."));
    return static_cast<int32_t>(r);
}
inline int64_t ToInt64Rounded(double v) {
    const double r = RoundHalfEven(v);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw OverflowException(String("Value was either too large or too small for an Int64."));
    return static_cast<int64_t>(r);
}

}  // namespace Platform::Numeric
