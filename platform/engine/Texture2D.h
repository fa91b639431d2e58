#pragma once
// The engine's 2D texture: a pixel array in one of the TextureFormat formats,
// bottom row first (pixel (x, y) counts y from the first row of the array),
// with an optional mip chain and a colour space. Pixel reads need the readable
// flag (InvalidOperationException otherwise), pixel writes a writable format
// too. Writes are quantised to the format at once; Apply uploads them and
// recomputes the mip levels. Create with Texture2D::Create; the engine keeps the
// texture until it is destroyed. Like every engine object it belongs to the main
// thread: even a const read may fill in the colours of a freshly loaded picture.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/ImageDecode.h"
#include "platform/engine/Texture.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace Platform {

class Texture2D final : public Texture {
public:
    // Largest side, and the largest pixel count, of a texture.
    static constexpr int32_t MaxSize = 16384;
    static constexpr int64_t MaxPixels = 1LL << 26;

    // 8-bit RGBA, full mip chain, sRGB. A size below 1 or beyond the caps raises
    // ArgumentException.
    static Ref<Texture2D> Create(int32_t width, int32_t height);
    static Ref<Texture2D> Create(int32_t width, int32_t height, TextureFormat format, bool mipChain = false,
                                 bool linear = false);

    TextureFormat format() const noexcept { return format_; }
    // 1 without a mip chain; otherwise down to a level of 1 x 1.
    int32_t mipmapCount() const noexcept { return mipCount_; }
    bool isReadable() const noexcept { return readable_; }
    // sRGB (the default) rather than linear colour data.
    bool isDataSRGB() const noexcept { return !linear_; }
    // How many times Apply ran.
    int32_t applyCount() const noexcept { return applyCount_; }

    // Coordinates outside the texture are clamped to its edges.
    Color GetPixel(int32_t x, int32_t y) const {
        RequireReadable();
        x = x < 0 ? 0 : (x >= width_ ? width_ - 1 : x);
        y = y < 0 ? 0 : (y >= height_ ? height_ - 1 : y);
        return Pixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    }
    // A write outside the texture is ignored.
    void SetPixel(int32_t x, int32_t y, Color c) {
        RequireWritable();
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        Pixels()[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] =
            TextureFormats::Quantise(format_, c);
    }
    // The whole image, row by row from the bottom. The write forms need exactly
    // width x height colours (ArgumentException otherwise).
    std::vector<Color> GetPixels() const;
    void SetPixels(std::span<const Color> colors);
    // A block of blockWidth x blockHeight colours, row by row, at (x, y); the
    // block must lie inside the texture (ArgumentException otherwise).
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, std::span<const Color> colors);
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(std::span<const Color32> colors);
    // The pixels in place, for whole-image reads without a copy; valid until the
    // texture is resized, loaded or destroyed.
    std::span<const Color> PixelsView() const {
        RequireReadable();
        return Pixels();
    }
    // Pixels of a mip level as the last Apply computed them (level 0: the pixels).
    std::vector<Color> GetMipPixels(int32_t level) const;

    // Bilinear sample at normalised coordinates (0 to 1 across the texture,
    // texel centres at (i + 0.5) / size), clamped at the edges.
    Color GetPixelBilinear(float u, float v) const;
    // For tests: when on, every GetPixelBilinear appends its (u, v) here.
    void SetRecordSamples(bool on) { recordSamples_ = on; }
    const std::vector<Vector2>& SampleLog() const noexcept { return samples_; }

    // Copies the rectangle `source` of the active render target into this
    // texture at (destX, destY). No active target, or a rectangle outside it or
    // outside this texture, raises InvalidOperationException / ArgumentException.
    void ReadPixels(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps = true);

    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

    // Decodes a PNG or JPEG picture into this texture: it takes the picture's
    // size and pixels (PNG as RGBA32, JPEG as RGB24), keeps whether it has a
    // mip chain, and is uploaded (not counted as an Apply). Null bytes raise ArgumentNullException; bytes
    // that do not decode leave the texture as it was and give false.
    bool LoadImage(const std::vector<uint8_t>* data, bool markNonReadable = false);
    bool LoadImage(std::span<const uint8_t> data, bool markNonReadable = false);

private:
    Texture2D(int32_t width, int32_t height, TextureFormat format, bool mipChain, bool linear);
    void RequireReadable() const {
        if (!readable_) ThrowNotReadable();
    }
    void RequireWritable() const {
        RequireReadable();
        if (!TextureFormats::IsWritable(format_)) ThrowNotWritable();
    }
    [[noreturn]] void ThrowNotReadable() const;
    [[noreturn]] void ThrowNotWritable() const;
    void Resize(int32_t width, int32_t height);
    // The device upload: recomputes the mip levels; Apply counts, a load does not.
    void Upload(bool updateMipmaps, bool makeNoLongerReadable);
    // A loaded picture keeps its decoded bytes and becomes colours on first use
    // of the pixels: an upload without mip levels never needs them. Every use
    // of pixels_ goes through Pixels().
    const std::vector<Color>& Pixels() const {
        if (!loaded_.empty()) ExpandLoaded();
        return pixels_;
    }
    std::vector<Color>& Pixels() {
        if (!loaded_.empty()) ExpandLoaded();
        return pixels_;
    }
    void ExpandLoaded() const;

    TextureFormat format_;
    bool mipChain_, linear_;
    bool readable_ = true;
    bool recordSamples_ = false;
    int32_t mipCount_ = 1;
    int32_t applyCount_ = 0;
    mutable std::vector<Color> pixels_;
    mutable PixelBytes loaded_;             // RGBA bytes, top row first, until expanded; else empty
    std::vector<std::vector<Color>> mips_;  // levels 1.. as of the last Apply
    mutable std::vector<Vector2> samples_;
};

}  // namespace Platform
