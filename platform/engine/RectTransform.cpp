#include "platform/engine/RectTransform.h"

namespace Platform {

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 p = transform()->localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    Transform& t = *transform();
    const Vector3 p = t.localPosition();
    t.SetLocalPosition({v.x, v.y, p.z});
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 delta = v - offsetMin();
    sizeDelta_ -= delta;
    SetAnchoredPosition(anchoredPosition() + Vector2::Scale(delta, Vector2::one() - pivot_));
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 delta = v - offsetMax();
    sizeDelta_ += delta;
    SetAnchoredPosition(anchoredPosition() + Vector2::Scale(delta, pivot_));
}

Rect RectTransform::rect() const {
    return {-sizeDelta_.x * pivot_.x, -sizeDelta_.y * pivot_.y, sizeDelta_.x, sizeDelta_.y};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Transform& t = *transform();
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    return {t.TransformPoint({x0, y0, 0.f}), t.TransformPoint({x0, y1, 0.f}), t.TransformPoint({x1, y1, 0.f}),
            t.TransformPoint({x1, y0, 0.f})};
}

}  // namespace Platform
