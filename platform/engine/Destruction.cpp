#include "platform/engine/EngineCore.h"

namespace Platform {

void EngineCore::DestroyNow(EngineObject& obj) {
    if (obj.destroyed_) return;
    EngineState& s = S();
    if (auto* t = dynamic_cast<Transform*>(&obj)) {
        if (t->owner_ && !t->owner_->IsDestroyed())
            throw InvalidOperationException(
                "Destroying the transform component is not permitted; destroy the scene object instead.");
    }
    if (auto* go = dynamic_cast<SceneObject*>(&obj)) {
        std::vector<SceneObject*> subtree;
        EngineCore::CollectSubtree(*go, subtree);
        std::vector<std::shared_ptr<SceneObject>> keep;
        keep.reserve(subtree.size());
        for (SceneObject* o : subtree) keep.push_back(std::static_pointer_cast<SceneObject>(o->shared_from_this()));
        // Mark first, so that code running in the callbacks sees the hierarchy as gone
        // and cannot destroy it twice.
        for (SceneObject* o : subtree) o->destroyed_ = true;
        for (SceneObject* o : subtree)
            for (auto& c : o->components_)
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) StopRoutines(*b);
        for (SceneObject* o : subtree)
            for (auto& c : std::vector<std::shared_ptr<Component>>(o->components_))
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabledCalled_) {
                    b->enabledCalled_ = false;
                    Guard(*b, &Behaviour::OnDisable);
                }
        for (SceneObject* o : subtree)
            for (auto& c : std::vector<std::shared_ptr<Component>>(o->components_))
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) {
                    b->awoken_ = false;
                    Guard(*b, &Behaviour::OnDestroy);
                }
        // Detach the hierarchy from its parent or scene.
        Transform* t = go->transform_;
        if (t->parent_) {
            std::erase(t->parent_->children_, t);
            t->parent_ = nullptr;
        } else if (SceneRecord* sc = FindScene(go->scene_)) {
            std::erase(sc->roots, go);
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
        return;
    }
    if (auto* c = dynamic_cast<Component*>(&obj)) {
        auto self = std::static_pointer_cast<Component>(c->shared_from_this());
        // The teardown callbacks run before the component is marked, so that they can still
        // reach its object and transform, as when the whole object is destroyed. Each flag is
        // cleared before its callback, so a callback that destroys the component again does
        // not call back twice.
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            StopRoutines(*b);
            if (b->enabledCalled_) {
                b->enabledCalled_ = false;
                Guard(*b, &Behaviour::OnDisable);
            }
            if (b->awoken_) {
                b->awoken_ = false;
                Guard(*b, &Behaviour::OnDestroy);
            }
            if (c->destroyed_) return;  // destroyed from its own callbacks
            StopRoutines(*b);           // started from them
        }
        c->destroyed_ = true;
        if (c->owner_) std::erase(c->owner_->components_, self);
        c->OnEngineDestroy();
        s.graveyard.push_back(self);
        s.listsDirty = true;
        return;
    }
    obj.destroyed_ = true;
    obj.OnEngineDestroy();
}

}  // namespace Platform
