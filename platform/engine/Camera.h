#pragma once
// The engine's camera. Its pixel size is its target's, or the screen's when it
// renders to the screen (no target). The headless render fills the target with
// the background colour, then with the image source when one is set (a test's
// picture or pattern), and records which target it drew into. The world-to-
// screen conversion uses a settable matrix (identity at start: the screen point
// is the world point).
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/RenderTexture.h"
#include "platform/engine/Scene.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"

namespace Platform {

class Camera final : public Behaviour {
public:
    // Colour of the pixel (x, y) of a target of width x height; it may throw,
    // which ends the render with the error.
    using ImageSource = std::function<Color(int32_t x, int32_t y, int32_t width, int32_t height)>;

    struct RenderRecord {
        Ref<RenderTexture> target;  // missing for the screen, or once the target is destroyed
        int32_t targetId = 0;       // 0 for the screen
    };

    // The first enabled camera on an active object, in creation order.
    static Ref<Camera> main();

    Ref<RenderTexture> targetTexture() const { return target_; }
    void SetTargetTexture(const Ref<RenderTexture>& target) { target_ = target; }
    Color backgroundColor() const noexcept { return background_; }
    void SetBackgroundColor(Color c) noexcept { background_ = c; }
    int32_t pixelWidth() const;
    int32_t pixelHeight() const;

    void Render();
    void SetImageSource(ImageSource source) { source_ = std::move(source); }
    int32_t renderCount() const noexcept { return static_cast<int32_t>(renders_.size()); }
    const std::vector<RenderRecord>& Renders() const noexcept { return renders_; }

    // Screen pixels (x, y) and depth z: the matrix applied to the point, divided
    // by w when the matrix is projective.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    const Matrix4x4& worldToScreenMatrix() const noexcept { return worldToScreen_; }
    void SetWorldToScreenMatrix(const Matrix4x4& m) noexcept { worldToScreen_ = m; }

private:
    Ref<RenderTexture> target_;
    Color background_ = Color::black();
    ImageSource source_;
    std::vector<RenderRecord> renders_;
    Matrix4x4 worldToScreen_;
};

}  // namespace Platform
