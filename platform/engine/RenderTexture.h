#pragma once
// The engine's render targets: a size, a depth-buffer size in bits and the
// default colour format (8 bits per channel). The engine has one active render
// target, from which Texture2D::ReadPixels reads. Creation, activation,
// release and destruction are logged in order (RenderTexture::Log) for tests.
#include <cstdint>
#include <vector>

#include "platform/engine/Texture.h"

namespace Platform {

class RenderTexture;

enum class RenderTargetEventKind { Created, Activated, Released, Destroyed };

struct RenderTargetEvent {
    RenderTargetEventKind kind{};
    int32_t targetId = 0;  // instance id; 0 when "none" was made active
    friend bool operator==(const RenderTargetEvent&, const RenderTargetEvent&) = default;
};

class RenderTexture final : public Texture {
public:
    // A size below 1 or above Texture2D::MaxSize raises ArgumentException.
    static Ref<RenderTexture> Create(int32_t width, int32_t height, int32_t depth);

    int32_t depth() const noexcept { return depth_; }
    // Whether the device surface exists: from creation until Release; drawing
    // into a released target creates it again.
    bool IsCreated() const noexcept { return created_; }
    void Release();

    static Ref<RenderTexture> active();
    static void SetActive(const Ref<RenderTexture>& target);
    static const std::vector<RenderTargetEvent>& Log();

    Color GetPixel(int32_t x, int32_t y) const;
    // Drawing: colours are stored at 8 bits per channel; writes outside are ignored.
    void SetPixel(int32_t x, int32_t y, Color c);
    void Fill(Color c);

protected:
    void OnEngineDestroy() override;

private:
    RenderTexture(int32_t width, int32_t height, int32_t depth);
    int32_t depth_;
    bool created_ = true;
    std::vector<Color> pixels_;
};

}  // namespace Platform
