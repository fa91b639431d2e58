#include "Orvane.Core/extensions/TransformExts.h"

#include "platform/engine/Hierarchy.h"

using namespace Platform;

namespace Orvane {

namespace {

// Reads the whole vector, changes one axis, writes the whole vector back.
template <Vector3 (Transform::*Get)() const, void (Transform::*Set)(Vector3), float Vector3::*Axis>
void Replace(const Ref<Transform>& self, float v) {
    Transform& t = *self;
    Vector3 value = (t.*Get)();
    value.*Axis = v;
    (t.*Set)(value);
}

template <Vector3 (Transform::*Get)() const, void (Transform::*Set)(Vector3), float Vector3::*Axis>
void Add(const Ref<Transform>& self, float d) {
    Transform& t = *self;
    Vector3 value = (t.*Get)();
    value.*Axis += d;
    (t.*Set)(value);
}

void DestroyChildrenForward(Transform& t) {
    const int32_t count = t.childCount();
    for (int32_t i = 0; i < count; ++i) EngineObject::Destroy(t.GetChild(i)->gameObject());
}

void CollectContaining(Transform& t, const String& name, bool activeOnly, std::vector<Ref<Transform>>& out) {
    const int32_t count = t.childCount();
    for (int32_t i = 0; i < count; ++i) {
        Transform* child = t.GetChild(i).get();
        SceneObject* go = child->OwnerRaw();
        if (activeOnly && !go->activeSelf()) continue;
        if (go->GetName().Contains(name)) out.emplace_back(child);
        CollectContaining(*child, name, false, out);
    }
}

Transform& ParentOf(const Ref<Transform>& self) {
    Transform* parent = self->ParentRaw();
    if (!parent) throw NullReferenceException();
    return *parent;
}

}  // namespace

// The eighteen per-axis operations: three vectors, each with three axes to
// replace and three to increase.
#define ORVANE_AXIS_SETTERS(Name, GETTER, SETTER)                                                                      \
    void TransformExts::Set##Name##X(const Ref<Transform>& s, float v) { Replace<GETTER, SETTER, &Vector3::x>(s, v); } \
    void TransformExts::Set##Name##Y(const Ref<Transform>& s, float v) { Replace<GETTER, SETTER, &Vector3::y>(s, v); } \
    void TransformExts::Set##Name##Z(const Ref<Transform>& s, float v) { Replace<GETTER, SETTER, &Vector3::z>(s, v); } \
    void TransformExts::Add##Name##X(const Ref<Transform>& s, float d) { Add<GETTER, SETTER, &Vector3::x>(s, d); }     \
    void TransformExts::Add##Name##Y(const Ref<Transform>& s, float d) { Add<GETTER, SETTER, &Vector3::y>(s, d); }     \
    void TransformExts::Add##Name##Z(const Ref<Transform>& s, float d) { Add<GETTER, SETTER, &Vector3::z>(s, d); }

ORVANE_AXIS_SETTERS(Position, &Transform::position, &Transform::SetPosition)
ORVANE_AXIS_SETTERS(LocalPosition, &Transform::localPosition, &Transform::SetLocalPosition)
ORVANE_AXIS_SETTERS(LocalScale, &Transform::localScale, &Transform::SetLocalScale)
#undef ORVANE_AXIS_SETTERS

void TransformExts::LookAt2D(const Ref<Transform>& self, Vector2 lookAtPoint2D) {
    Transform& t = *self;
    const Vector3 p = t.position();
    const Vector3 d(lookAtPoint2D.x - p.x, 0.f, lookAtPoint2D.y - p.z);
    const float m = d.magnitude();
    if (!(m > 0.00001f)) return;
    t.SetRotation(Quaternion::LookRotation(d / m, Vector3::up()));
}

void TransformExts::DeleteChildrens(const Ref<Transform>& self) { DestroyChildrenForward(*self); }

Ref<Transform> TransformExts::FindChildren(const Ref<Transform>& self, const String& name) {
    Transform* found = nullptr;
    Hierarchy::VisitDescendants(*self, true, [&](Transform& n) {
        if (n.OwnerRaw()->GetName() != name) return false;
        found = &n;
        return true;
    });
    return Ref<Transform>(found);
}

std::vector<Ref<Transform>> TransformExts::FindChildrenContainsName(const Ref<Transform>& self, const String& name,
                                                                    bool findActiveObjectOnly) {
    std::vector<Ref<Transform>> out;
    CollectContaining(*self, name, findActiveObjectOnly, out);
    return out;
}

std::vector<Ref<Transform>> TransformExts::FindPeers(const Ref<Transform>& self, bool includeSelf) {
    return detail::ActivePeers(*self, includeSelf);
}

Ref<Transform> TransformExts::FindPeer(const Ref<Transform>& self, const String& name) {
    return ParentOf(self).Find(name);
}

Ref<Transform> TransformExts::RecursiveFindParent(const Ref<Transform>& self, const String& name) {
    for (Transform* p = self->ParentRaw(); p; p = p->ParentRaw())
        if (p->OwnerRaw()->GetName() == name) return Ref<Transform>(p);
    return nullptr;
}

Ref<Transform> TransformExts::FindParent(const Ref<Transform>& self, const String& name) {
    Transform* found = nullptr;
    Hierarchy::VisitAbove(ParentOf(self), false, [&](Transform& n) {
        if (n.OwnerRaw()->GetName() != name) return false;
        found = &n;
        return true;
    });
    return Ref<Transform>(found);
}

void TransformExts::DestroyAllChilds(const Ref<Transform>& self) { DestroyChildrenForward(*self); }

void TransformExts::SetAlignParent(const Ref<Transform>& self, const Ref<Transform>& parent) {
    Transform& t = *self;
    t.SetParent(parent, true);
    t.SetLocalPosition(Vector3::zero());
    t.SetLocalRotation(Quaternion::identity());
    t.SetLocalScale(Vector3::one());
}

void TransformExts::ResetWorldTransform(const Ref<Transform>& self) {
    Transform& t = *self;
    t.SetPosition(Vector3::zero());
    t.SetRotation(Quaternion::identity());
    t.SetLocalScale(Vector3::one());
}

void TransformExts::ResetLocalTransform(const Ref<Transform>& self) {
    Transform& t = *self;
    t.SetLocalPosition(Vector3::zero());
    t.SetLocalRotation(Quaternion::identity());
    t.SetLocalScale(Vector3::one());
}

void TransformExts::ResetRectTransform(const Ref<RectTransform>& self) {
    RectTransform& rect = *self;
    ResetLocalTransform(rect.transform());
    rect.SetOffsetMax(Vector2::zero());
    rect.SetOffsetMin(Vector2::zero());
}

void TransformExts::ClearChild(const Ref<Transform>& self) {
    Transform* t = self.get();
    if (!t) return;
    for (int32_t i = t->childCount() - 1; i >= 0; --i) EngineObject::Destroy(t->GetChild(i)->gameObject());
}

}  // namespace Orvane
