#pragma once
// Float facts the engine's helpers rely on.
#include <limits>

namespace Platform::Mathf {

// The engine's float epsilon: the smallest positive float, or the smallest
// normal float while the processor flushes denormals to zero (then a denormal
// would compare as 0). Probed on each call, since the flush mode is a
// per-thread setting that can change at run time.
inline float Epsilon() noexcept {
    volatile float tiny = std::numeric_limits<float>::denorm_min();
    volatile float one = 1.0f;
    const float probe = tiny * one;
    return probe == 0.f ? std::numeric_limits<float>::min() : std::numeric_limits<float>::denorm_min();
}

// The engine's maximum: `a > b ? a : b`, so a NaN `a` gives `b`.
constexpr float Max(float a, float b) noexcept { return a > b ? a : b; }

}  // namespace Platform::Mathf
