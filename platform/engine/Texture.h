#pragma once
// The engine's textures: the common base (a size in pixels) and the pixel
// formats of 2D textures. A format stores each channel at its own precision:
// a written colour is quantised to it (8 bits per channel, or 5-6-5 bits, or
// kept as float), and a format without alpha reads alpha as 1. Compressed
// formats can be read but not written pixel by pixel.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/engine/Asset.h"
#include "platform/math/Color.h"

namespace Platform {

enum class TextureFormat : int32_t {
    RGB24 = 1,       // 8 bits red, green, blue; no alpha
    RGBA32 = 2,      // 8 bits per channel
    ARGB32 = 3,      // 8 bits per channel, alpha stored first
    RGB565 = 4,      // 16 bits: 5 red, 6 green, 5 blue; no alpha
    RGBAFloat = 5,   // 32-bit float per channel, not clamped
    ETC2_RGBA8 = 6,  // block-compressed: readable, not writable
};

namespace TextureFormats {

constexpr bool HasAlpha(TextureFormat f) noexcept { return f != TextureFormat::RGB24 && f != TextureFormat::RGB565; }
constexpr bool IsWritable(TextureFormat f) noexcept { return f != TextureFormat::ETC2_RGBA8; }
constexpr bool IsKnown(TextureFormat f) noexcept {
    return static_cast<int32_t>(f) >= 1 && static_cast<int32_t>(f) <= 6;
}

// The stored value of each level of an N-level channel, k / N as the division gives it.
template <int N>
inline constexpr auto kLevels = [] {
    std::array<float, N + 1> a{};
    for (int k = 0; k <= N; ++k) a[static_cast<size_t>(k)] = static_cast<float>(k) / static_cast<float>(N);
    return a;
}();

// The level nearest to v, halves up, as Color32::From rounds; NaN and
// negatives give 0. This runs for every channel of every pixel written, so it
// has no branch and no library call: the clamped product x lies in [0, N], and
// its whole part k and x - k are exact.
template <int N>
inline float QuantiseChannel(float v) noexcept {
    const float low = v > 0.f ? v : 0.f;  // NaN too
    const float x = (low < 1.f ? low : 1.f) * static_cast<float>(N);
    const auto k = static_cast<int32_t>(x);
    const bool up = x - static_cast<float>(k) >= 0.5f;
    return kLevels<N>[static_cast<size_t>(k) + static_cast<size_t>(up)];
}

// The colour as the format stores it.
inline Color Quantise(TextureFormat f, Color c) noexcept {
    switch (f) {
        case TextureFormat::RGBAFloat: return c;
        case TextureFormat::RGB565:
            return {QuantiseChannel<31>(c.r), QuantiseChannel<63>(c.g), QuantiseChannel<31>(c.b), 1.f};
        case TextureFormat::RGB24:
            return {QuantiseChannel<255>(c.r), QuantiseChannel<255>(c.g), QuantiseChannel<255>(c.b), 1.f};
        default:
            return {QuantiseChannel<255>(c.r), QuantiseChannel<255>(c.g), QuantiseChannel<255>(c.b),
                    QuantiseChannel<255>(c.a)};
    }
}

}  // namespace TextureFormats

class Texture : public Asset {
public:
    int32_t width() const noexcept { return width_; }
    int32_t height() const noexcept { return height_; }

protected:
    int32_t width_ = 0, height_ = 0;
};

}  // namespace Platform
