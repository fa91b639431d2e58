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

}  // namespace Platform
