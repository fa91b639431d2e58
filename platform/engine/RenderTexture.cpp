#include "platform/engine/RenderTexture.h"

#include "platform/engine/Texture2D.h"
#include "platform/engine/detail/EngineCore.h"

namespace Platform {

namespace {

void LogEvent(RenderTargetEventKind kind, int32_t id) {
    EngineCore::S().periphery.renderTargetLog.push_back({kind, id});
}

Color Stored(Color c) { return TextureFormats::Quantise(TextureFormat::RGBA32, c); }

}  // namespace

RenderTexture::RenderTexture(int32_t width, int32_t height, int32_t depth) : depth_(depth) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), Color::clear());
}

Ref<RenderTexture> RenderTexture::Create(int32_t width, int32_t height, int32_t depth) {
    if (width < 1 || height < 1 || width > Texture2D::MaxSize || height > Texture2D::MaxSize ||
        static_cast<int64_t>(width) * height > Texture2D::MaxPixels)
        throw ArgumentException("Render target has out of range width / height", "width");
    auto r = Adopt(std::shared_ptr<RenderTexture>(new RenderTexture(width, height, depth)));
    LogEvent(RenderTargetEventKind::Created, r->GetInstanceID());
    return r;
}

void RenderTexture::Release() {
    created_ = false;
    LogEvent(RenderTargetEventKind::Released, GetInstanceID());
}

Ref<RenderTexture> RenderTexture::active() {
    auto& p = EngineCore::S().periphery;
    return Ref<RenderTexture>(p.activeTarget.lock());
}

void RenderTexture::SetActive(const Ref<RenderTexture>& target) {
    auto& p = EngineCore::S().periphery;
    RenderTexture* t = target.get();
    p.activeTarget = t ? std::static_pointer_cast<RenderTexture>(t->shared_from_this()) : nullptr;
    LogEvent(RenderTargetEventKind::Activated, t ? t->GetInstanceID() : 0);
}

const std::vector<RenderTargetEvent>& RenderTexture::Log() { return EngineCore::S().periphery.renderTargetLog; }

Color RenderTexture::GetPixel(int32_t x, int32_t y) const {
    x = x < 0 ? 0 : (x >= width_ ? width_ - 1 : x);
    y = y < 0 ? 0 : (y >= height_ ? height_ - 1 : y);
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void RenderTexture::SetPixel(int32_t x, int32_t y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    created_ = true;
    pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = Stored(c);
}

void RenderTexture::Fill(Color c) {
    created_ = true;
    std::fill(pixels_.begin(), pixels_.end(), Stored(c));
}

void RenderTexture::OnEngineDestroy() {
    auto& p = EngineCore::S().periphery;
    // A destroyed active target leaves none active.
    if (p.activeTarget.lock().get() == this) p.activeTarget.reset();
    LogEvent(RenderTargetEventKind::Destroyed, GetInstanceID());
    Asset::OnEngineDestroy();
}

}  // namespace Platform
