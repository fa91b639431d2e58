#pragma once
// The transform every scene object has (one per object, never destroyed on its
// own): its place in the hierarchy (parent, children in child order) and its
// local position, rotation and scale, from which the world values follow.
#include <cstdint>
#include <vector>

#include "platform/core/String.h"
#include "platform/engine/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {

class Transform final : public Component {
public:
    bool OnePerObject() const override { return true; }

    Ref<Transform> parent() const;
    // Re-parents; with worldPositionStays the world position, rotation and scale
    // are kept and the local values recomputed. A missing parent moves the
    // transform to its scene's root. A parent that is this transform or one of
    // its descendants raises InvalidOperationException.
    void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true);
    Ref<Transform> root() const;
    int32_t childCount() const noexcept { return static_cast<int32_t>(children_.size()); }
    // IndexOutOfRangeException outside [0, childCount).
    Ref<Transform> GetChild(int32_t index) const;
    int32_t GetSiblingIndex() const;
    void SetSiblingIndex(int32_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Ref<Transform>& parent) const;
    // A descendant by relative path of names ("a/b/c"), or a missing Ref.
    Ref<Transform> Find(const String& path) const;

    Vector3 localPosition() const noexcept { return localPosition_; }
    void SetLocalPosition(Vector3 v) noexcept { localPosition_ = v; }
    Quaternion localRotation() const noexcept { return localRotation_; }
    void SetLocalRotation(Quaternion q) noexcept { localRotation_ = Quaternion::Normalize(q); }
    Vector3 localScale() const noexcept { return localScale_; }
    void SetLocalScale(Vector3 v) noexcept { localScale_ = v; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(Vector3 v);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    // World scale; exact for uniform scales, approximate under rotation otherwise.
    Vector3 lossyScale() const;

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }

    const std::vector<Transform*>& Children() const noexcept { return children_; }
    Transform* ParentRaw() const noexcept { return parent_; }

private:
    friend class EngineCore;
    friend class SceneObject;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
};

}  // namespace Platform
