#include "Orvane.Core/utility/EngineTexture.h"

#include <cmath>

#include "platform/core/Errors.h"
#include "platform/core/Numeric.h"
#include "platform/engine/RenderTexture.h"

using namespace Platform;

namespace Orvane::Utility {

namespace {

template <class T>
T& Require(const Ref<T>& r) {
    T* p = r.get();
    if (!p) throw NullReferenceException();
    return *p;
}

// A float size to an int without undefined behaviour: NaN gives 0 and huge
// values saturate, so the texture's own size check refuses them.
int32_t ToSize(float v) { return Numeric::SaturatingToInt32(v); }

// A new texture that is destroyed again unless the helper hands it out.
class Pending {
public:
    explicit Pending(Ref<Texture2D> t) : t_(std::move(t)) {}
    ~Pending() {
        if (t_) EngineObject::DestroyImmediate(t_);
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    Texture2D& operator*() const { return *t_; }
    Ref<Texture2D> Release() { return std::exchange(t_, nullptr); }

private:
    Ref<Texture2D> t_;
};

float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// One axis of the shared bilinear kernel at source position `s` of an axis of
// `size` pixels: the two pixels and the weight of the second.
struct Tap {
    int32_t i0, i1;
    float f;
};

Tap TapAt(float s, int32_t size) {
    const int32_t i0 = std::min(Numeric::SaturatingToInt32(std::floor(s)), size - 1);
    return {i0, std::min(i0 + 1, size - 1), s - static_cast<float>(i0)};
}

// The kernel: the four pixels weighted, each channel clamped to [0, 1].
Color Kernel(const Color* row0, const Color* row1, const Tap& tx, float fy) {
    const Color p00 = row0[tx.i0], p10 = row0[tx.i1], p01 = row1[tx.i0], p11 = row1[tx.i1];
    const float fx = tx.f;
    const float w00 = (1.f - fy) * (1.f - fx), w10 = (1.f - fy) * fx, w01 = fy * (1.f - fx), w11 = fy * fx;
    return {Clamp01(w00 * p00.r + w10 * p10.r + w01 * p01.r + w11 * p11.r),
            Clamp01(w00 * p00.g + w10 * p10.g + w01 * p01.g + w11 * p11.g),
            Clamp01(w00 * p00.b + w10 * p10.b + w01 * p01.b + w11 * p11.b),
            Clamp01(w00 * p00.a + w10 * p10.a + w01 * p01.a + w11 * p11.a)};
}

// A new W x H texture of default form, each pixel the kernel at (rx * x, ry * y).
// The column taps are the same on every row, so they are worked out once.
Ref<Texture2D> Bilinear(Texture2D& source, int32_t W, int32_t H, float rx, float ry) {
    Pending result(Texture2D::Create(W, H));
    const std::span<const Color> src = source.PixelsView();
    const int32_t w = source.width(), h = source.height();
    std::vector<Tap> columns(static_cast<size_t>(W));
    for (int32_t x = 0; x < W; ++x) columns[static_cast<size_t>(x)] = TapAt(rx * static_cast<float>(x), w);
    std::vector<Color> row(static_cast<size_t>(W));  // one row at a time stays in the cache
    for (int32_t y = 0; y < H; ++y) {
        const Tap ty = TapAt(ry * static_cast<float>(y), h);
        const Color* row0 = src.data() + static_cast<size_t>(ty.i0) * static_cast<size_t>(w);
        const Color* row1 = src.data() + static_cast<size_t>(ty.i1) * static_cast<size_t>(w);
        for (size_t x = 0; x < columns.size(); ++x) row[x] = Kernel(row0, row1, columns[x], ty.f);
        (*result).SetPixels(0, y, W, 1, row);
    }
    (*result).Apply();
    return result.Release();
}

// The engine's float sine and cosine: computed in double, narrowed.
float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

}  // namespace

Ref<Texture2D> EngineTexture::ScaleTextureBilinear(const Ref<Texture2D>& originalTexture, float scaleFactor) {
    Texture2D& source = Require(originalTexture);
    const int32_t W = ToSize(std::ceil(static_cast<float>(source.width()) * scaleFactor));
    const int32_t H = ToSize(std::ceil(static_cast<float>(source.height()) * scaleFactor));
    const float s = 1.f / scaleFactor;
    return Bilinear(source, W, H, s, s);
}

Ref<Texture2D> EngineTexture::SizeTextureBilinear(const Ref<Texture2D>& originalTexture, Vector2 size) {
    Texture2D& source = Require(originalTexture);
    const int32_t W = ToSize(std::ceil(size.x)), H = ToSize(std::ceil(size.y));
    return Bilinear(source, W, H, static_cast<float>(source.width()) / size.x,
                    static_cast<float>(source.height()) / size.y);
}

Ref<Texture2D> EngineTexture::RotateTexture(const Ref<Texture2D>& texture, float eulerAngles) {
    Texture2D& source = Require(texture);
    const float theta = eulerAngles / 57.2957764f;
    const float c = Cos(theta), s = Sin(theta);
    const std::vector<Color32> src = source.GetPixels32();
    const int32_t w = source.width(), h = source.height();
    const int32_t hw = w / 2, hh = h / 2;
    std::vector<Color32> result(src.size());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            Color32& out = result[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            out = Color32(0, 0, 0, 0);
            const float dx = static_cast<float>(x - hw), dy = static_cast<float>(y - hh);
            const float fx = c * dx + s * dy + static_cast<float>(hw);
            const float fy = c * dy - s * dx + static_cast<float>(hh);
            if (!std::isfinite(fx) || !std::isfinite(fy)) continue;                   // a NaN angle turns nothing in
            const auto sx = static_cast<int32_t>(fx), sy = static_cast<int32_t>(fy);  // toward zero
            if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                out = src[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(sx)];
        }
    Pending made(Texture2D::Create(w, h));
    (*made).SetPixels32(result);
    (*made).Apply();
    return made.Release();
}

Ref<Texture2D> EngineTexture::ScaleTexture(const Ref<Texture2D>& source, float targetWidth, float targetHeight) {
    Texture2D& src = Require(source);
    const int32_t W = ToSize(targetWidth), H = ToSize(targetHeight);
    Pending made(Texture2D::Create(W, H, src.format(), false));
    const float fw = static_cast<float>(W), fh = static_cast<float>(H);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x)
            (*made).SetPixel(x, y, src.GetPixelBilinear(static_cast<float>(x) / fw, static_cast<float>(y) / fh));
    (*made).Apply();
    return made.Release();
}

namespace {

// Restores what a screenshot changed, on every path: no active render target,
// the camera's own target, and the temporary target released and destroyed.
class ScreenshotScope {
public:
    ScreenshotScope(Camera& camera, Ref<RenderTexture> temporary)
        : camera_(camera), previous_(camera.targetTexture()), temporary_(std::move(temporary)) {}
    ~ScreenshotScope() {
        RenderTexture::SetActive(nullptr);
        camera_.SetTargetTexture(previous_);
        if (RenderTexture* t = temporary_.get()) {
            t->Release();
            EngineObject::DestroyImmediate(temporary_);
        }
    }
    ScreenshotScope(const ScreenshotScope&) = delete;
    ScreenshotScope& operator=(const ScreenshotScope&) = delete;

private:
    Camera& camera_;
    Ref<RenderTexture> previous_;
    Ref<RenderTexture> temporary_;
};

}  // namespace

Ref<Texture2D> EngineTexture::CameraScreenshotAsTexture(const Ref<Camera>& camera, TextureFormat textureFormat) {
    Camera& cam = Require(camera);
    const int32_t w = cam.pixelWidth(), h = cam.pixelHeight();
    Ref<RenderTexture> target = RenderTexture::Create(w, h, 24);
    ScreenshotScope scope(cam, target);
    cam.SetTargetTexture(target);
    cam.Render();
    Pending shot(Texture2D::Create(w, h, textureFormat, false));
    RenderTexture::SetActive(target);
    (*shot).ReadPixels(Rect(0.f, 0.f, static_cast<float>(w), static_cast<float>(h)), 0, 0);
    (*shot).Apply();
    return shot.Release();
}

Ref<Texture2D> EngineTexture::CameraScreenshotAsTextureRGB(const Ref<Camera>& camera) {
    return CameraScreenshotAsTexture(camera, TextureFormat::RGB565);
}

Ref<Texture2D> EngineTexture::CameraScreenshotAsTextureRGBA(const Ref<Camera>& camera) {
    return CameraScreenshotAsTexture(camera, TextureFormat::RGBA32);
}

Ref<Sprite> EngineTexture::CameraScreenshotAsSprite(const Ref<Camera>& camera, TextureFormat textureFormat) {
    Ref<Texture2D> t = CameraScreenshotAsTexture(camera, textureFormat);
    const Rect whole(0.f, 0.f, static_cast<float>(t->width()), static_cast<float>(t->height()));
    return Sprite::Create(t, whole, Vector2(0.f, 0.f), 100.f, 0, SpriteMeshType::Tight);
}

Ref<Sprite> EngineTexture::CameraScreenshotAsSpriteRGB(const Ref<Camera>& camera) {
    return CameraScreenshotAsSprite(camera, TextureFormat::RGB565);
}

Ref<Sprite> EngineTexture::CameraScreenshotAsSpriteRGBA(const Ref<Camera>& camera) {
    return CameraScreenshotAsSprite(camera, TextureFormat::RGBA32);
}

Ref<Texture2D> EngineTexture::BytesToTexture2D(const std::vector<uint8_t>* bytes, int32_t width, int32_t height) {
    Pending made(Texture2D::Create(width, height));
    // The decode's result is not checked: the texture is returned either way.
    (*made).LoadImage(bytes);
    return made.Release();
}

}  // namespace Orvane::Utility
