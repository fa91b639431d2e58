#pragma once
// A scene object: a named node of a scene with its transform and components,
// owned by the engine (code holds Ref<SceneObject>). AddComponent runs the
// creation callback inside the call when the object is active in the hierarchy;
// destroying an object destroys its components and its children.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/String.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"

namespace Platform {

class SceneObject final : public EngineObject {
public:
    // A new active root object in the active scene, with its transform.
    static Ref<SceneObject> Create(const String& name = "New Game Object");

    Ref<Transform> transform() const;
    Transform& TransformRef() const { return *transform_; }

    // Adds a new component. The creation callback runs inside the call when the
    // object is active in the hierarchy (else when it is first activated). The
    // initialiser, when given, runs before the creation callback.
    template <class T, class Init = std::nullptr_t>
    Ref<T> AddComponent(Init init = nullptr);
    // For a type object: it must be a concrete component type with a
    // parameterless constructor, else ArgumentException.
    Ref<Component> AddComponent(const Type& type);

    // The first component that is a T (or derives from it), else a missing Ref.
    template <class T>
    Ref<T> GetComponent() const;
    Ref<Component> GetComponent(const Type& type) const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    const std::vector<std::shared_ptr<Component>>& Components() const noexcept { return components_; }

    bool activeSelf() const noexcept { return activeSelf_; }
    bool activeInHierarchy() const noexcept;
    void SetActive(bool on);
    int32_t layer() const noexcept { return layer_; }
    // 0 to 31, else ArgumentOutOfRangeException.
    void SetLayer(int32_t layer);
    Scene scene() const;

    // The first active object with this name, or with this path of names from a
    // root ("a/b"); searches every loaded scene.
    static Ref<SceneObject> Find(const String& nameOrPath);
    // The first active component that is a T in a loaded scene, in creation order.
    // Disabled components on active objects count.
    template <class T>
    static Ref<T> FindObjectOfType();
    static Ref<Component> FindObjectOfType(const Type& type);
    template <class T>
    static std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false);

    String ToString() const override;

private:
    friend class EngineCore;
    friend class Transform;
    void Attach(std::shared_ptr<Component> c, const std::function<void(Component&)>& init);
    static std::vector<Component*> AllComponentsInCreationOrder(bool includeInactive);

    std::vector<std::shared_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    int32_t layer_ = 0;
    int32_t scene_ = 0;
};

// Adds a T to the object unless it has one; for AddRequiredComponents.
template <class T>
void RequireComponent(SceneObject& object);

// ---- templates ----

template <class T>
void RequireComponent(SceneObject& object) {
    if (!object.GetComponent<T>()) object.AddComponent<T>();
}

template <class T, class Init>
Ref<T> SceneObject::AddComponent(Init init) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes component types");
    auto c = std::make_shared<T>();
    Ref<T> result(c);
    if constexpr (std::is_same_v<Init, std::nullptr_t>) {
        Attach(std::move(c), nullptr);
    } else {
        Attach(std::move(c), [&init](Component& comp) { init(static_cast<T&>(comp)); });
    }
    return result;
}

template <class T>
Ref<T> SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto p = std::dynamic_pointer_cast<T>(c)) return Ref<T>(p);
    return nullptr;
}

template <class T>
std::vector<Ref<T>> SceneObject::GetComponents() const {
    std::vector<Ref<T>> out;
    for (const auto& c : components_)
        if (!c->IsDestroyed())
            if (auto p = std::dynamic_pointer_cast<T>(c)) out.emplace_back(p);
    return out;
}

template <class T>
Ref<T> SceneObject::FindObjectOfType() {
    for (Component* c : AllComponentsInCreationOrder(false))
        if (auto p = dynamic_cast<T*>(c)) return Ref<T>(p);
    return nullptr;
}

template <class T>
std::vector<Ref<T>> SceneObject::FindObjectsOfType(bool includeInactive) {
    std::vector<Ref<T>> out;
    for (Component* c : AllComponentsInCreationOrder(includeInactive))
        if (auto p = dynamic_cast<T*>(c)) out.emplace_back(p);
    return out;
}

template <class T>
Ref<T> Component::GetComponent() const {
    if (!owner_ || IsDestroyed()) throw NullReferenceException();
    return owner_->GetComponent<T>();
}

}  // namespace Platform
