#include "platform/engine/Texture2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Numeric.h"
#include "platform/engine/ImageDecode.h"
#include "platform/engine/RenderTexture.h"

namespace Platform {

namespace {

void CheckSize(int32_t width, int32_t height) {
    if (width < 1 || height < 1 || width > Texture2D::MaxSize || height > Texture2D::MaxSize ||
        static_cast<int64_t>(width) * height > Texture2D::MaxPixels)
        throw ArgumentException("Texture has out of range width / height", "width");
}

int32_t FullChainLength(int32_t width, int32_t height) {
    int32_t levels = 1;
    for (int32_t side = std::max(width, height); side > 1; side /= 2) ++levels;
    return levels;
}

size_t PixelCount(int32_t width, int32_t height) { return static_cast<size_t>(width) * static_cast<size_t>(height); }

}  // namespace

Texture2D::Texture2D(int32_t width, int32_t height, TextureFormat format, bool mipChain, bool linear)
    : format_(format), mipChain_(mipChain), linear_(linear) {
    Resize(width, height);
}

Ref<Texture2D> Texture2D::Create(int32_t width, int32_t height) {
    return Create(width, height, TextureFormat::RGBA32, true, false);
}

Ref<Texture2D> Texture2D::Create(int32_t width, int32_t height, TextureFormat format, bool mipChain, bool linear) {
    CheckSize(width, height);
    if (!TextureFormats::IsKnown(format)) throw ArgumentException("Unknown texture format.", "format");
    return Adopt(std::shared_ptr<Texture2D>(new Texture2D(width, height, format, mipChain, linear)));
}

void Texture2D::Resize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    pixels_.assign(PixelCount(width, height), TextureFormats::Quantise(format_, Color::clear()));
    mipCount_ = mipChain_ ? FullChainLength(width, height) : 1;
    mips_.clear();
}

void Texture2D::ThrowNotReadable() const {
    throw InvalidOperationException(String("Texture '") + GetName() +
                                    String("' is not readable, the texture memory can not be accessed from scripts."));
}

void Texture2D::ThrowNotWritable() const {
    throw InvalidOperationException(String("Texture '") + GetName() +
                                    String("' has a compressed format; its pixels cannot be written."));
}

std::vector<Color> Texture2D::GetPixels() const {
    RequireReadable();
    return pixels_;
}

void Texture2D::SetPixels(std::span<const Color> colors) {
    RequireWritable();
    if (colors.size() != pixels_.size())
        throw ArgumentException("The number of pixels does not match the texture's size.", "colors");
    for (size_t i = 0; i < colors.size(); ++i) pixels_[i] = TextureFormats::Quantise(format_, colors[i]);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                          std::span<const Color> colors) {
    RequireWritable();
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || blockWidth > width_ - x || blockHeight > height_ - y)
        throw ArgumentException("The block lies outside the texture.", "x");
    if (colors.size() != PixelCount(blockWidth, blockHeight))
        throw ArgumentException("The number of pixels does not match the block's size.", "colors");
    const Color* src = colors.data();
    for (int32_t row = 0; row < blockHeight; ++row) {
        Color* dst = pixels_.data() + PixelCount(width_, y + row) + static_cast<size_t>(x);
        for (int32_t i = 0; i < blockWidth; ++i) dst[i] = TextureFormats::Quantise(format_, *src++);
    }
}

std::vector<Color32> Texture2D::GetPixels32() const {
    RequireReadable();
    std::vector<Color32> out;
    out.reserve(pixels_.size());
    for (const Color& c : pixels_) out.push_back(Color32::From(c));
    return out;
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
    RequireWritable();
    if (colors.size() != pixels_.size())
        throw ArgumentException("The number of pixels does not match the texture's size.", "colors");
    for (size_t i = 0; i < colors.size(); ++i) pixels_[i] = TextureFormats::Quantise(format_, colors[i].ToColor());
}

std::vector<Color> Texture2D::GetMipPixels(int32_t level) const {
    RequireReadable();
    if (level < 0 || level >= mipCount_) throw ArgumentOutOfRangeException("level");
    if (level == 0) return pixels_;
    if (static_cast<size_t>(level) > mips_.size()) return {};  // not computed before the first Apply
    return mips_[static_cast<size_t>(level) - 1];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    RequireReadable();
    if (recordSamples_) samples_.push_back({u, v});
    const float fx = u * static_cast<float>(width_) - 0.5f;
    const float fy = v * static_cast<float>(height_) - 0.5f;
    const float bx = std::floor(fx), by = std::floor(fy);
    const int32_t x0 = Numeric::SaturatingToInt32(bx), y0 = Numeric::SaturatingToInt32(by);
    const float tx = fx - bx, ty = fy - by;
    // GetPixel clamps each corner to the edges; x0 + 1 cannot overflow after saturation below the maximum.
    const int32_t x1 = x0 == INT32_MAX ? x0 : x0 + 1, y1 = y0 == INT32_MAX ? y0 : y0 + 1;
    const Color a = GetPixel(x0, y0), b = GetPixel(x1, y0), c = GetPixel(x0, y1), d = GetPixel(x1, y1);
    const Color bottom = a + (b - a) * tx;
    const Color top = c + (d - c) * tx;
    return bottom + (top - bottom) * ty;
}

void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps) {
    RequireWritable();
    RenderTexture* target = RenderTexture::active().get();
    if (!target) throw InvalidOperationException("ReadPixels needs an active render target.");
    const int32_t sx = Numeric::SaturatingToInt32(source.x), sy = Numeric::SaturatingToInt32(source.y);
    const int32_t w = Numeric::SaturatingToInt32(source.width), h = Numeric::SaturatingToInt32(source.height);
    const auto inside = [](int64_t at, int64_t size, int64_t limit) { return at >= 0 && size >= 0 && at + size <= limit; };
    if (!inside(sx, w, target->width()) || !inside(sy, h, target->height()))
        throw ArgumentException("The rectangle lies outside the active render target.", "source");
    if (!inside(destX, w, width_) || !inside(destY, h, height_))
        throw ArgumentException("The rectangle does not fit into the texture at the destination.", "destX");
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            pixels_[PixelCount(width_, destY + y) + static_cast<size_t>(destX + x)] =
                TextureFormats::Quantise(format_, target->GetPixel(sx + x, sy + y));
    (void)recalculateMipMaps;  // the mip levels are computed by Apply
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    RequireReadable();
    ++applyCount_;
    Upload(updateMipmaps, makeNoLongerReadable);
}

void Texture2D::Upload(bool updateMipmaps, bool makeNoLongerReadable) {
    if (updateMipmaps && mipCount_ > 1) {
        mips_.clear();
        const std::vector<Color>* prev = &pixels_;
        int32_t pw = width_, ph = height_;
        for (int32_t level = 1; level < mipCount_; ++level) {
            const int32_t w = std::max(1, pw / 2), h = std::max(1, ph / 2);
            std::vector<Color> next(PixelCount(w, h));
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const int32_t x0 = std::min(2 * x, pw - 1), x1 = std::min(2 * x + 1, pw - 1);
                    const int32_t y0 = std::min(2 * y, ph - 1), y1 = std::min(2 * y + 1, ph - 1);
                    const auto at = [&](int32_t px, int32_t py) { return (*prev)[PixelCount(pw, py) + px]; };
                    const Color sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                    next[PixelCount(w, y) + x] = TextureFormats::Quantise(format_, sum * 0.25f);
                }
            mips_.push_back(std::move(next));
            prev = &mips_.back();
            pw = w;
            ph = h;
        }
    }
    if (makeNoLongerReadable) readable_ = false;
}

bool Texture2D::LoadImage(const std::vector<uint8_t>* data, bool markNonReadable) {
    if (!data) throw ArgumentNullException("data");
    return LoadImage(std::span<const uint8_t>(*data), markNonReadable);
}

bool Texture2D::LoadImage(std::span<const uint8_t> data, bool markNonReadable) {
    DecodedImage image;
    if (!ImageDecode::Decode(data, image)) return false;
    format_ = image.kind == ImageKind::Png ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    Resize(image.width, image.height);
    // The file's top row becomes the texture's last row.
    for (int32_t y = 0; y < height_; ++y) {
        const uint8_t* row = image.rgba.data() + PixelCount(width_, height_ - 1 - y) * 4;
        Color* dst = pixels_.data() + PixelCount(width_, y);
        for (int32_t x = 0; x < width_; ++x, row += 4)
            dst[x] = TextureFormats::Quantise(format_, Color32(row[0], row[1], row[2], row[3]).ToColor());
    }
    readable_ = true;
    Upload(true, markNonReadable);
    return true;
}

}  // namespace Platform
