#pragma once
// The engine's textures: the common base (a size in pixels) and the pixel
// formats of 2D textures. A format stores each channel at its own precision:
// a written colour is quantised to it (8 bits per channel, or 5-6-5 bits, or
// kept as float), and a format without alpha reads alpha as 1. Compressed
// formats can be read but not written pixel by pixel.
#include <cmath>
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

inline float QuantiseChannel(float v, float levels) noexcept {
    if (!(v > 0.f)) return 0.f;  // NaN and negatives give 0
    if (v >= 1.f) return 1.f;
    return static_cast<float>(static_cast<int32_t>(v * levels + 0.5f)) / levels;  // halves up, as Color32::From
}

// The colour as the format stores it.
inline Color Quantise(TextureFormat f, Color c) noexcept {
    switch (f) {
        case TextureFormat::RGBAFloat:
            return c;
        case TextureFormat::RGB565:
            return {QuantiseChannel(c.r, 31.f), QuantiseChannel(c.g, 63.f), QuantiseChannel(c.b, 31.f), 1.f};
        case TextureFormat::RGB24:
            return {QuantiseChannel(c.r, 255.f), QuantiseChannel(c.g, 255.f), QuantiseChannel(c.b, 255.f), 1.f};
        default:
            return {QuantiseChannel(c.r, 255.f), QuantiseChannel(c.g, 255.f), QuantiseChannel(c.b, 255.f),
                    QuantiseChannel(c.a, 255.f)};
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
