#include "platform/engine/Texture2D.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Both load formats keep 8 bits per channel, so a byte k stores as the level
// k / 255 that the quantisation of a written colour gives it. The table holds
// those 256 levels as the quantisation computes them. Where each equals k times
// 1 / 255 in double precision, rounded to float (checked once; it holds in IEEE
// arithmetic, as the product is far closer to k / 255 than any float rounding
// boundary), four pixels at a time are converted by that product instead.
struct ByteLevels {
    static constexpr double kStep = 1.0 / 255.0;
    std::array<float, 256> level{};
    bool isProduct = true;
    ByteLevels() {
        for (int k = 0; k < 256; ++k) {
            level[static_cast<size_t>(k)] = TextureFormats::QuantiseChannel<255>(static_cast<float>(k) / 255.f);
            isProduct =
                isProduct && level[static_cast<size_t>(k)] == static_cast<float>(static_cast<double>(k) * kStep);
        }
    }
};

void ConvertRow(const ByteLevels& levels, const uint8_t* src, Color* dst, size_t count, bool alpha) {
    size_t x = 0;
#if defined(__SSE2__)
    if (levels.isProduct) {
        const __m128i zero = _mm_setzero_si128();
        const __m128d step = _mm_set1_pd(ByteLevels::kStep);
        // Without alpha the fourth lane of each pixel is replaced by 1.
        const __m128 keep =
            alpha ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
        const __m128 one = alpha ? _mm_setzero_ps() : _mm_set_ps(1.f, 0.f, 0.f, 0.f);
        float* out = &dst->r;
        static_assert(sizeof(Color) == 4 * sizeof(float) && std::is_standard_layout_v<Color>);
        for (; x + 4 <= count; x += 4, src += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
            const __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
            const __m128i words[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero),
                                      _mm_unpacklo_epi16(hi, zero), _mm_unpackhi_epi16(hi, zero)};
            for (int p = 0; p < 4; ++p) {
                const __m128 low = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(words[p]), step));
                const __m128 high =
                    _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(words[p], words[p])), step));
                const __m128 v = _mm_movelh_ps(low, high);
                _mm_storeu_ps(out + (x + static_cast<size_t>(p)) * 4, _mm_or_ps(_mm_and_ps(v, keep), one));
            }
        }
    }
#endif
    for (; x < count; ++x, src += 4)
        dst[x] =
            Color(levels.level[src[0]], levels.level[src[1]], levels.level[src[2]], alpha ? levels.level[src[3]] : 1.f);
}

// Stores `n` colours as format `F` keeps them: the format is known for the
// whole run, so the per-channel rounding inlines into one tight loop.
template <TextureFormat F>
void QuantiseRun(const Color* src, Color* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = TextureFormats::Quantise(F, src[i]);
}

// The same for a format known at run time; `dst` may be `src`.
void QuantiseRun(TextureFormat format, const Color* src, Color* dst, size_t n) {
    switch (format) {
        case TextureFormat::RGBAFloat: std::copy(src, src + n, dst); return;
        case TextureFormat::RGB565: QuantiseRun<TextureFormat::RGB565>(src, dst, n); return;
        case TextureFormat::RGB24: QuantiseRun<TextureFormat::RGB24>(src, dst, n); return;
        default: QuantiseRun<TextureFormat::RGBA32>(src, dst, n); return;
    }
}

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
    PixelBytes().swap(loaded_);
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
    return Pixels();
}

void Texture2D::SetPixels(std::span<const Color> colors) {
    RequireWritable();
    std::vector<Color>& pixels = Pixels();
    if (colors.size() != pixels.size())
        throw ArgumentException("The number of pixels does not match the texture's size.", "colors");
    QuantiseRun(format_, colors.data(), pixels.data(), colors.size());
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                          std::span<const Color> colors) {
    RequireWritable();
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || blockWidth > width_ - x || blockHeight > height_ - y)
        throw ArgumentException("The block lies outside the texture.", "x");
    if (colors.size() != PixelCount(blockWidth, blockHeight))
        throw ArgumentException("The number of pixels does not match the block's size.", "colors");
    const Color* src = colors.data();
    Color* const pixels = Pixels().data();
    for (int32_t row = 0; row < blockHeight; ++row) {
        Color* dst = pixels + PixelCount(width_, y + row) + static_cast<size_t>(x);
        QuantiseRun(format_, src, dst, static_cast<size_t>(blockWidth));
        src += blockWidth;
    }
}

std::vector<Color32> Texture2D::GetPixels32() const {
    RequireReadable();
    const std::vector<Color>& pixels = Pixels();
    std::vector<Color32> out;
    out.reserve(pixels.size());
    for (const Color& c : pixels) out.push_back(Color32::From(c));
    return out;
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
    RequireWritable();
    std::vector<Color>& pixels = Pixels();
    if (colors.size() != pixels.size())
        throw ArgumentException("The number of pixels does not match the texture's size.", "colors");
    for (size_t i = 0; i < colors.size(); ++i) pixels[i] = TextureFormats::Quantise(format_, colors[i].ToColor());
}

std::vector<Color> Texture2D::GetMipPixels(int32_t level) const {
    RequireReadable();
    if (level < 0 || level >= mipCount_) throw ArgumentOutOfRangeException("level");
    if (level == 0) return Pixels();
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
    const auto inside = [](int64_t at, int64_t size, int64_t limit) {
        return at >= 0 && size >= 0 && at + size <= limit;
    };
    if (!inside(sx, w, target->width()) || !inside(sy, h, target->height()))
        throw ArgumentException("The rectangle lies outside the active render target.", "source");
    if (!inside(destX, w, width_) || !inside(destY, h, height_))
        throw ArgumentException("The rectangle does not fit into the texture at the destination.", "destX");
    std::vector<Color>& pixels = Pixels();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            pixels[PixelCount(width_, destY + y) + static_cast<size_t>(destX + x)] =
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
        const std::vector<Color>* prev = &Pixels();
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
                    next[PixelCount(w, y) + x] = sum * 0.25f;
                }
            QuantiseRun(format_, next.data(), next.data(), next.size());
            mips_.push_back(std::move(next));
            prev = &mips_.back();
            pw = w;
            ph = h;
        }
    }
    if (makeNoLongerReadable) readable_ = false;
}

// The file's top row becomes the texture's last row.
void Texture2D::ExpandLoaded() const {
    static const ByteLevels levels;
    pixels_.resize(PixelCount(width_, height_));
    const bool alpha = TextureFormats::HasAlpha(format_);  // RGB24 reads alpha as 1
    for (int32_t y = 0; y < height_; ++y)
        ConvertRow(levels, loaded_.data() + PixelCount(width_, height_ - 1 - y) * 4,
                   pixels_.data() + PixelCount(width_, y), PixelCount(width_, 1), alpha);
    PixelBytes().swap(loaded_);
}

bool Texture2D::LoadImage(const std::vector<uint8_t>* data, bool markNonReadable) {
    if (!data) throw ArgumentNullException("data");
    return LoadImage(std::span<const uint8_t>(*data), markNonReadable);
}

bool Texture2D::LoadImage(std::span<const uint8_t> data, bool markNonReadable) {
    DecodedImage image;
    if (!ImageDecode::Decode(data, image)) return false;
    format_ = image.kind == ImageKind::Png ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    width_ = image.width;
    height_ = image.height;
    mipCount_ = mipChain_ ? FullChainLength(width_, height_) : 1;
    mips_.clear();
    // The old colours are not cleared: the expansion writes every pixel, and
    // the storage is kept when the size stays, as a page snapshot's does.
    loaded_ = std::move(image.rgba);
    readable_ = true;
    Upload(true, markNonReadable);
    return true;
}

}  // namespace Platform
