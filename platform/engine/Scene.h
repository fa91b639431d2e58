#pragma once
// Scene objects, components, transforms and scenes of the headless engine.
// Frame order and the engine's rules are documented in platform/README.md.
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/core/Reflection.h"
#include "platform/core/String.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {

class SceneObject;
class Transform;
class Behaviour;
struct SceneRecord;

// A scene handle; an invalid Scene names no loaded scene.
class Scene {
public:
    Scene() = default;
    bool IsValid() const noexcept;
    bool isLoaded() const noexcept { return IsValid(); }
    String name() const;
    int32_t handle() const noexcept { return handle_; }
    int32_t rootCount() const;
    std::vector<Ref<SceneObject>> GetRootGameObjects() const;
    friend bool operator==(const Scene& a, const Scene& b) noexcept { return a.handle_ == b.handle_; }

private:
    friend class EngineCore;
    friend class SceneManager;
    friend class SceneObject;
    explicit Scene(int32_t h) : handle_(h) {}
    int32_t handle_ = 0;
};

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneManager {
public:
    // Registers how a scene is built: the builder runs with the new scene active.
    static void RegisterScene(const String& name, std::function<void()> builder);
    static bool IsSceneRegistered(const String& name);
    // Queues a load; it is finished at the start of the next frame. A single-mode
    // load destroys every object that is not kept across loads. An unregistered
    // name raises ArgumentException at the call.
    static void LoadScene(const String& name, LoadSceneMode mode = LoadSceneMode::Single);
    // A new, empty, loaded scene.
    static Scene CreateScene(const String& name);
    static Scene GetActiveScene();
    static bool SetActiveScene(Scene s);
    static Scene GetSceneByName(const String& name);
    static int32_t sceneCount();
    static Scene GetSceneAt(int32_t index);
    // The scene that holds the objects kept across loads (counts as loaded).
    static Scene KeepAcrossLoadsScene();
    // Fires when a queued load has finished (scene, mode).
    static Event<void(Scene, LoadSceneMode)>& sceneLoaded();
};

// Methods a component offers to message delivery (Engine::SendMessage), declared
// per class:
//   const MessageTable* Messages() const override {
//       static const MessageTable t = MessageTable::Of<MyComp>({{"OnPing", &MyComp::OnPing}});
//       return &t;
//   }
class MessageTable {
public:
    using Target = std::function<void(Behaviour&, const String&)>;
    template <class C>
    static MessageTable Of(std::initializer_list<std::pair<const char*, void (C::*)(String)>> entries) {
        MessageTable t;
        for (const auto& [name, fn] : entries) {
            auto m = fn;
            t.entries_.emplace_back(String(name),
                                    [m](Behaviour& b, const String& arg) { (static_cast<C&>(b).*m)(arg); });
        }
        return t;
    }
    const Target* Find(const String& method) const {
        for (const auto& e : entries_)
            if (e.first == method) return &e.second;
        return nullptr;
    }

private:
    std::vector<std::pair<String, Target>> entries_;
};

class Component : public EngineObject {
public:
    // The scene object the component is attached to; missing once destroyed.
    Ref<SceneObject> gameObject() const;
    Ref<Transform> transform() const;
    // A component's name is its object's name.
    String GetName() const override;
    void SetName(String name) override;

    template <class T>
    Ref<T> GetComponent() const;
    Ref<Component> GetComponent(const Type& type) const;

    // Components a scene object may hold at most one of override this.
    virtual bool OnePerObject() const { return false; }
    // Components that need others on their object override this to add the
    // missing ones (RequireComponent<T>); both AddComponent forms call it before
    // the component is attached.
    virtual void AddRequiredComponents(SceneObject& /*object*/) const {}
    // The holder without the liveness test, for the engine's hierarchy walks.
    SceneObject* OwnerRaw() const noexcept { return owner_; }

protected:
    friend class EngineCore;
    friend class SceneObject;
    SceneObject* owner_ = nullptr;  // valid while the component is alive
    uint64_t creationIndex_ = 0;
};

// A component with engine callbacks, an enabled switch and routines.
class Behaviour : public Component {
public:
    bool enabled() const noexcept { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Starts a routine on this component: its first step runs inside this call.
    // A null routine raises ArgumentNullException. The routine stops when it ends,
    // when it is stopped, or when this component is destroyed or its object made
    // inactive.
    RoutineHandle StartRoutine(std::shared_ptr<IEnumerator> routine);
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const IEnumerator* routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    virtual const MessageTable* Messages() const { return nullptr; }

protected:
    friend class EngineCore;
    // Creation: runs inside AddComponent, or when an inactive object is first activated.
    virtual void Awake() {}
    virtual void OnEnable() {}
    // Before the first frame callback the component gets.
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
};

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

// Layer names (0-31); the engine has "Default" = 0, "UI" = 5 and others by setting.
class LayerMask {
public:
    static int32_t NameToLayer(const String& name);  // -1 when unknown
    static String LayerToName(int32_t layer);        // "" when unnamed
    static void SetLayerName(int32_t layer, const String& name);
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
