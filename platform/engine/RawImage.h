#pragma once
// A UI image that shows a texture as it is (no sprite), tinted by its colour
// (white at start). It refers to its texture; it does not own it.
#include "platform/engine/Scene.h"
#include "platform/engine/Texture.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"

namespace Platform {

class RawImage final : public Behaviour {
public:
    Color color() const noexcept { return color_; }
    void SetColor(Color c) noexcept { color_ = c; }
    Ref<Texture> texture() const { return texture_; }
    void SetTexture(const Ref<Texture>& t) { texture_ = t; }
    // The part of the texture shown, in normalised coordinates.
    Rect uvRect() const noexcept { return uvRect_; }
    void SetUvRect(Rect r) noexcept { uvRect_ = r; }

private:
    Color color_ = Color::white();
    Ref<Texture> texture_;
    Rect uvRect_{0.f, 0.f, 1.f, 1.f};
};

}  // namespace Platform
