#include "platform/engine/Camera.h"

#include "platform/engine/Application.h"

namespace Platform {

Ref<Camera> Camera::main() {
    for (const Ref<Camera>& c : SceneObject::FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

int32_t Camera::pixelWidth() const {
    RenderTexture* t = target_.get();
    return t ? t->width() : Screen::width();
}

int32_t Camera::pixelHeight() const {
    RenderTexture* t = target_.get();
    return t ? t->height() : Screen::height();
}

void Camera::Render() {
    if (IsDestroyed()) throw NullReferenceException();
    RenderTexture* t = target_.get();
    renders_.push_back({target_, t ? t->GetInstanceID() : 0});
    if (!t) return;  // the screen keeps no pixels here
    t->Fill(background_);
    if (!source_) return;
    const int32_t w = t->width(), h = t->height();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) t->SetPixel(x, y, source_(x, y, w, h));
}

Vector3 Camera::WorldToScreenPoint(Vector3 p) const {
    const auto& m = worldToScreen_.m;  // m[column][row]
    auto row = [&](int r) { return m[0][r] * p.x + m[1][r] * p.y + m[2][r] * p.z + m[3][r]; };
    const float x = row(0), y = row(1), z = row(2), w = row(3);
    if (w == 1.f || w == 0.f) return {x, y, z};
    return {x / w, y / w, z / w};
}

}  // namespace Platform
