#pragma once
// A UI rectangle's layout, held beside its object's transform (one per
// object). The headless engine lays out no parent rectangles, so the anchors'
// reference point is the parent's origin and the anchored position is the
// transform's local x and y: moving the local position moves it, and setting
// it moves the local position.
#include <array>

#include "platform/engine/Scene.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace Platform {

class RectTransform final : public Component {
public:
    bool OnePerObject() const override { return true; }

    Vector2 anchorMin() const noexcept { return anchorMin_; }
    void SetAnchorMin(Vector2 v) noexcept { anchorMin_ = v; }
    Vector2 anchorMax() const noexcept { return anchorMax_; }
    void SetAnchorMax(Vector2 v) noexcept { anchorMax_ = v; }
    Vector2 pivot() const noexcept { return pivot_; }
    void SetPivot(Vector2 v) noexcept { pivot_ = v; }
    Vector2 sizeDelta() const noexcept { return sizeDelta_; }
    void SetSizeDelta(Vector2 v) noexcept { sizeDelta_ = v; }

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);

    // The lower-left and upper-right edges relative to their anchors. Setting
    // one edge moves only that edge: the size and the anchored position change
    // so that the other edge stays where it is.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in the transform's own space: size delta placed by the pivot.
    Rect rect() const;
    // The rectangle's corners in world space: lower left, upper left, upper
    // right, lower right.
    std::array<Vector3, 4> GetWorldCorners() const;

private:
    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.f, 100.f};
};

}  // namespace Platform
