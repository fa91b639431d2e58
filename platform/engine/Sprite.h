#pragma once
// The engine's sprites: a rectangle of a texture with a pivot (normalised
// within the rectangle), pixels per unit, an extrusion and a mesh shape. A
// sprite refers to its texture; it does not own it.
#include <cstdint>

#include "platform/engine/Texture2D.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace Platform {

enum class SpriteMeshType : int32_t { FullRect = 0, Tight = 1 };

class Sprite final : public Asset {
public:
    // A missing texture raises ArgumentNullException; a rectangle outside the
    // texture, or pixels per unit not above 0, ArgumentException.
    static Ref<Sprite> Create(const Ref<Texture2D>& texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100.f,
                              uint32_t extrude = 0, SpriteMeshType meshType = SpriteMeshType::Tight);

    Ref<Texture2D> texture() const { return texture_; }
    Rect rect() const noexcept { return rect_; }
    Vector2 pivot() const noexcept { return pivot_; }
    float pixelsPerUnit() const noexcept { return pixelsPerUnit_; }
    uint32_t extrude() const noexcept { return extrude_; }
    SpriteMeshType meshType() const noexcept { return meshType_; }

private:
    Sprite() = default;
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_ = 100.f;
    uint32_t extrude_ = 0;
    SpriteMeshType meshType_ = SpriteMeshType::Tight;
};

}  // namespace Platform
