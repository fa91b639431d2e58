#include "platform/engine/Transform.h"

#include "platform/engine/detail/EngineCore.h"

#include <algorithm>
#include <limits>

namespace Platform {

Ref<Transform> Transform::parent() const { return Ref<Transform>(parent_); }

Ref<Transform> Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return Ref<Transform>(const_cast<Transform*>(t));
}

Ref<Transform> Transform::GetChild(int32_t index) const {
    if (index < 0 || index >= childCount()) throw IndexOutOfRangeException("Transform child out of bounds.");
    return Ref<Transform>(children_[static_cast<size_t>(index)]);
}

int32_t Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& v = parent_->children_;
        return static_cast<int32_t>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    if (SceneRecord* sc = EngineCore::FindScene(owner_ ? owner_->scene_ : 0)) {
        auto& v = sc->roots;
        return static_cast<int32_t>(std::find(v.begin(), v.end(), owner_) - v.begin());
    }
    return 0;
}

namespace {
template <class V, class T>
void MoveTo(V& v, T item, int32_t index) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it == v.end()) return;
    v.erase(it);
    const int32_t n = static_cast<int32_t>(v.size());
    index = std::clamp(index, 0, n);
    v.insert(v.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int32_t index) {
    if (parent_) {
        MoveTo(parent_->children_, this, index);
    } else if (SceneRecord* sc = EngineCore::FindScene(owner_ ? owner_->scene_ : 0)) {
        MoveTo(sc->roots, owner_, index);
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int32_t>::max()); }

bool Transform::IsChildOf(const Ref<Transform>& parent) const {
    const Transform* p = parent.get();
    if (!p) return false;
    for (const Transform* t = this; t; t = t->parent_)
        if (t == p) return true;
    return false;
}

Ref<Transform> Transform::Find(const String& path) const {
    if (path.IsNull()) throw ArgumentNullException("name");
    const Transform* cur = this;
    for (const String& part : path.Split("/")) {
        if (part.IsEmpty()) continue;
        const Transform* next = nullptr;
        if (part == String("..")) {
            next = cur->parent_;
        } else {
            for (Transform* c : cur->children_)
                if (c->owner_ && c->owner_->GetName() == part) {
                    next = c;
                    break;
                }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return Ref<Transform>(const_cast<Transform*>(cur));
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    for (const Transform* p = parent_; p; p = p->parent_)
        m = Matrix4x4::TRS(p->localPosition_, p->localRotation_, p->localScale_) * m;
    return m;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_);
}

void Transform::SetPosition(Vector3 v) {
    localPosition_ = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(v) : v;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    localRotation_ = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(p->localScale_, s);
    return s;
}

void Transform::SetParent(const Ref<Transform>& parent, bool worldPositionStays) {
    if (IsDestroyed()) throw NullReferenceException();
    EngineCore::SetParent(*this, parent.get(), worldPositionStays);
}

void EngineCore::SetParent(Transform& t, Transform* parent, bool worldPositionStays) {
    // An object being destroyed keeps its place: its hierarchy is detached as a whole.
    if (!t.owner_ || t.owner_->IsDestroyed()) throw NullReferenceException();
    // A parent whose object is being destroyed counts as missing; a child attached to it
    // now would outlive it.
    if (parent && (!parent->owner_ || parent->owner_->IsDestroyed())) parent = nullptr;
    if (parent == t.parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == &t)
            throw InvalidOperationException("A transform cannot be made a child of itself or of its descendants.");
    const Vector3 worldPos = t.position();
    const Quaternion worldRot = t.rotation();
    const Vector3 worldScale = t.lossyScale();
    SceneObject* go = t.owner_;
    std::vector<SceneObject*> subtree;
    EngineCore::CollectSubtree(*go, subtree);
    std::vector<bool> before;
    before.reserve(subtree.size());
    for (SceneObject* o : subtree) before.push_back(o->activeInHierarchy());
    if (t.parent_) {
        std::erase(t.parent_->children_, &t);
    } else if (SceneRecord* sc = FindScene(go->scene_)) {
        std::erase(sc->roots, go);
    }
    t.parent_ = parent;
    int32_t scene = go->scene_;
    if (parent) {
        parent->children_.push_back(&t);
        scene = parent->owner_->scene_;
    } else if (SceneRecord* sc = FindScene(go->scene_)) {
        sc->roots.push_back(go);
    }
    if (scene != go->scene_)
        for (SceneObject* o : subtree) o->scene_ = scene;
    if (worldPositionStays) {
        t.SetPosition(worldPos);
        t.SetRotation(worldRot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
        t.localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // Moving under an inactive parent, or out from under one, changes activity.
    ApplyActivity(subtree, before);
}

}  // namespace Platform
