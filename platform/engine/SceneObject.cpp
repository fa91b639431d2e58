#include "platform/engine/SceneObject.h"

#include "platform/engine/detail/EngineCore.h"

namespace Platform {

Ref<SceneObject> SceneObject::Create(const String& name) {
    EngineState& s = EngineCore::S();
    auto go = std::make_shared<SceneObject>();
    go->SetName(name.IsNull() ? String::Empty() : name);
    SceneRecord& scene = EngineCore::ActiveSceneRecord();
    go->scene_ = scene.handle;
    s.objects.emplace(go.get(), go);
    scene.roots.push_back(go.get());
    auto t = std::make_shared<Transform>();
    EngineCore::Attach(*go, t, nullptr);
    go->transform_ = t.get();
    return Ref<SceneObject>(go);
}

Ref<Transform> SceneObject::transform() const { return Ref<Transform>(transform_); }

String SceneObject::ToString() const { return GetName() + String(" (") + GetType().FullName() + String(")"); }

void SceneObject::Attach(std::shared_ptr<Component> c, const std::function<void(Component&)>& init) {
    EngineCore::Attach(*this, std::move(c), init);
}

void EngineCore::Attach(SceneObject& go, std::shared_ptr<Component> c, const std::function<void(Component&)>& init) {
    if (go.IsDestroyed()) throw NullReferenceException();
    c->AddRequiredComponents(go);
    if (go.IsDestroyed()) throw NullReferenceException();  // destroyed by a required component's callbacks
    if (c->OnePerObject()) {
        const Component& added = *c;  // typeid of plain references: no call inside typeid
        for (const auto& existing : go.components_) {
            const Component& other = *existing;
            if (!other.IsDestroyed() && typeid(other) == typeid(added))
                throw InvalidOperationException(String("The scene object '") + go.GetName() +
                                                String("' already has a component of type ") + c->GetType().FullName() +
                                                String(", which allows only one."));
        }
    }
    c->owner_ = &go;
    if (init) {
        try {
            init(*c);
        } catch (...) {
            c->owner_ = nullptr;
            throw;
        }
    }
    EngineState& s = S();
    c->creationIndex_ = s.nextCreation++;
    Component* raw = c.get();
    go.components_.push_back(std::move(c));
    s.components.push_back(raw);
    auto* b = dynamic_cast<Behaviour*>(raw);
    if (!b) return;
    s.behaviours.push_back(b);
    if (go.activeInHierarchy()) {
        b->awoken_ = true;
        Guard(*b, &Behaviour::Awake);
        if (!b->IsDestroyed() && b->enabled_ && !b->enabledCalled_ && go.activeInHierarchy()) {
            b->enabledCalled_ = true;
            Guard(*b, &Behaviour::OnEnable);
        }
    }
}

Ref<Component> SceneObject::AddComponent(const Type& type) {
    if (IsDestroyed()) throw NullReferenceException();
    if (type.IsAbstract() || type.IsInterface() || !type.HasDefaultConstructor())
        throw ArgumentException(String("Type ") + type.FullName() +
                                    String(" is not a concrete component type with a parameterless constructor."),
                                "type");
    auto obj = type.CreateInstance();
    auto c = std::dynamic_pointer_cast<Component>(obj);
    if (!c) throw ArgumentException(String("Type ") + type.FullName() + String(" is not a component type."), "type");
    Ref<Component> r(c);
    EngineCore::Attach(*this, std::move(c), nullptr);
    return r;
}

Ref<Component> SceneObject::GetComponent(const Type& type) const {
    for (const auto& c : components_)
        if (!c->IsDestroyed() && type.IsAssignableFrom(&c->GetType())) return Ref<Component>(c);
    return nullptr;
}

bool SceneObject::activeInHierarchy() const noexcept {
    if (IsDestroyed()) return false;
    for (const Transform* t = transform_; t; t = t->parent_)
        if (!t->owner_ || !t->owner_->activeSelf_) return false;
    return true;
}

void SceneObject::SetActive(bool on) {
    if (IsDestroyed()) throw NullReferenceException();
    if (activeSelf_ == on) return;
    EngineCore::Activate(*this, on);
}

void EngineCore::Activate(SceneObject& go, bool on) {
    std::vector<SceneObject*> subtree;
    EngineCore::CollectSubtree(go, subtree);
    std::vector<bool> before;
    before.reserve(subtree.size());
    for (SceneObject* o : subtree) before.push_back(o->activeInHierarchy());
    go.activeSelf_ = on;
    ApplyActivity(subtree, before);
}

void EngineCore::ApplyActivity(const std::vector<SceneObject*>& subtree, const std::vector<bool>& before) {
    for (size_t i = 0; i < subtree.size(); ++i) {
        SceneObject* o = subtree[i];
        if (o->IsDestroyed()) continue;
        const bool now = o->activeInHierarchy();
        if (now == before[i]) continue;
        // Copy: callbacks may add components.
        std::vector<std::shared_ptr<Component>> comps = o->components_;
        for (auto& c : comps) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || b->IsDestroyed()) continue;
            if (now) {
                if (!b->awoken_) {
                    b->awoken_ = true;
                    Guard(*b, &Behaviour::Awake);
                }
                if (!b->IsDestroyed() && b->enabled_ && !b->enabledCalled_ && o->activeInHierarchy()) {
                    b->enabledCalled_ = true;
                    Guard(*b, &Behaviour::OnEnable);
                }
            } else {
                StopRoutines(*b);
                if (b->enabledCalled_) {
                    b->enabledCalled_ = false;
                    Guard(*b, &Behaviour::OnDisable);
                }
            }
        }
    }
}

void SceneObject::SetLayer(int32_t layer) {
    if (layer < 0 || layer > 31) throw ArgumentOutOfRangeException("layer", "A layer must be in the range 0 to 31.");
    layer_ = layer;
}

Scene SceneObject::scene() const { return Scene(IsDestroyed() ? 0 : scene_); }

std::vector<Component*> SceneObject::AllComponentsInCreationOrder(bool includeInactive) {
    std::vector<Component*> out;
    for (Component* c : EngineCore::S().components) {
        if (!c || c->IsDestroyed() || !c->owner_) continue;
        if (!includeInactive && !c->owner_->activeInHierarchy()) continue;
        out.push_back(c);
    }
    return out;
}

Ref<Component> SceneObject::FindObjectOfType(const Type& type) {
    for (Component* c : AllComponentsInCreationOrder(false))
        if (type.IsAssignableFrom(&c->GetType())) return Ref<Component>(c);
    return nullptr;
}

Ref<SceneObject> SceneObject::Find(const String& nameOrPath) {
    if (nameOrPath.IsNull()) throw ArgumentNullException("name");
    EngineState& s = EngineCore::S();
    std::vector<SceneRecord*> scenes;
    for (auto& sc : s.scenes) scenes.push_back(&sc);
    if (s.keepScene.handle) scenes.push_back(&s.keepScene);

    if (nameOrPath.Contains("/")) {
        String path = nameOrPath.StartsWith("/") ? nameOrPath.Substring(1) : nameOrPath;
        std::vector<String> parts = path.Split("/");
        for (SceneRecord* sc : scenes)
            for (SceneObject* r : sc->roots) {
                if (r->GetName() != parts[0]) continue;
                std::vector<String> rest(parts.begin() + 1, parts.end());
                Ref<Transform> t = rest.empty() ? r->transform() : r->TransformRef().Find(String::Join("/", rest));
                if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
            }
        return nullptr;
    }
    // Depth-first over each scene's roots in order.
    std::vector<SceneObject*> stack;
    for (SceneRecord* sc : scenes) {
        for (SceneObject* r : sc->roots) {
            stack.assign(1, r);
            while (!stack.empty()) {
                SceneObject* o = stack.back();
                stack.pop_back();
                if (!o->activeSelf_) continue;  // an inactive object hides its subtree
                if (o->GetName() == nameOrPath) return Ref<SceneObject>(o);
                const auto& ch = o->TransformRef().Children();
                for (size_t i = ch.size(); i-- > 0;) stack.push_back(ch[i]->owner_);
            }
        }
    }
    return nullptr;
}

}  // namespace Platform
