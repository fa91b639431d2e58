// Destroying engine objects: now (DestroyNow) or at the end of the frame once
// their delay has passed (DestroyDue). The teardown callbacks run while the
// object can still reach its object and transform; the memory goes at the end of
// the frame (ReleaseDestroyed), so raw pointers taken in a callback stay valid.
#include <exception>
#include <memory>
#include <vector>

#include "platform/engine/detail/EngineCore.h"

namespace Platform {

namespace {

// Runs a teardown callback once: `flag` (the callback's counterpart has run) is
// cleared first, so a callback that destroys the component again does not call
// back twice.
void CallOnce(Behaviour& b, bool Behaviour::*flag, void (Behaviour::*callback)()) {
    if (!(b.*flag)) return;
    b.*flag = false;
    EngineCore::Guard(b, callback);
}

// Calls `f` on each behaviour of the hierarchy, object by object; over a copy of
// each component list, since callbacks may add components.
template <class F>
void ForEachBehaviour(const std::vector<SceneObject*>& subtree, F&& f) {
    for (SceneObject* o : subtree)
        for (const auto& c : std::vector<std::shared_ptr<Component>>(o->Components()))
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) f(*b);
}

}  // namespace

void EngineCore::DestroyNow(EngineObject& obj) {
    if (obj.destroyed_) return;
    if (auto* go = dynamic_cast<SceneObject*>(&obj)) return DestroyHierarchyNow(*go);
    if (auto* c = dynamic_cast<Component*>(&obj)) return DestroyComponentNow(*c);
    // An asset: its own teardown only.
    obj.destroyed_ = true;
    obj.OnEngineDestroy();
}

void EngineCore::DestroyHierarchyNow(SceneObject& root) {
    EngineState& s = S();
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<std::shared_ptr<SceneObject>> keep;  // until the end of the frame
    keep.reserve(subtree.size());
    for (SceneObject* o : subtree) keep.push_back(std::static_pointer_cast<SceneObject>(o->shared_from_this()));
    // Mark first, so that code running in the callbacks sees the hierarchy as gone
    // and cannot destroy it twice.
    for (SceneObject* o : subtree) o->destroyed_ = true;
    ForEachBehaviour(subtree, [](Behaviour& b) { StopRoutines(b); });
    ForEachBehaviour(subtree, [](Behaviour& b) { CallOnce(b, &Behaviour::enabledCalled_, &Behaviour::OnDisable); });
    ForEachBehaviour(subtree, [](Behaviour& b) { CallOnce(b, &Behaviour::awoken_, &Behaviour::OnDestroy); });
    // Detach the hierarchy from its parent or scene.
    Transform* t = root.transform_;
    if (t->parent_) {
        std::erase(t->parent_->children_, t);
        t->parent_ = nullptr;
    } else if (SceneRecord* sc = FindScene(root.scene_)) {
        std::erase(sc->roots, &root);
    }
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            c->OnEngineDestroy();
            s.graveyard.push_back(c);
        }
        o->OnEngineDestroy();
        s.objects.erase(o);
    }
    for (auto& k : keep) s.graveyard.push_back(k);
    s.listsDirty = true;
}

// The component only; its object stays.
void EngineCore::DestroyComponentNow(Component& c) {
    if (auto* t = dynamic_cast<Transform*>(&c); t && t->owner_ && !t->owner_->IsDestroyed())
        throw InvalidOperationException(
            "Destroying the transform component is not permitted; destroy the scene object instead.");
    EngineState& s = S();
    auto self = std::static_pointer_cast<Component>(c.shared_from_this());
    // The teardown callbacks run before the component is marked, so that they can
    // still reach its object and transform, as when the whole object is destroyed.
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        StopRoutines(*b);
        CallOnce(*b, &Behaviour::enabledCalled_, &Behaviour::OnDisable);
        CallOnce(*b, &Behaviour::awoken_, &Behaviour::OnDestroy);
        if (c.destroyed_) return;  // destroyed from its own callbacks
        StopRoutines(*b);          // started from them
    }
    c.destroyed_ = true;
    if (c.owner_) std::erase(c.owner_->components_, self);
    c.OnEngineDestroy();
    s.graveyard.push_back(self);
    s.listsDirty = true;
}

// Deferred destroys whose time has come; the others wait for a later frame.
void EngineCore::DestroyDue() {
    EngineState& s = S();
    if (s.pendingDestroys.empty()) return;
    auto pending = std::move(s.pendingDestroys);
    s.pendingDestroys.clear();
    for (auto& p : pending) {
        if (p.at > s.time) {
            s.pendingDestroys.push_back(p);
            continue;
        }
        if (auto o = p.obj.lock()) {
            try {
                DestroyNow(*o);
            } catch (const std::exception& e) {
                LogCallbackError(e, nullptr);
            }
        }
    }
}

}  // namespace Platform
