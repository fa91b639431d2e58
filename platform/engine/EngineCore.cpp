#include "platform/engine/EngineCore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/core/ToText.h"
#include "platform/engine/Gui.h"

namespace Platform {

namespace {

std::atomic<int32_t> g_nextInstanceId{1};

String DefaultDataPath(const char* leaf) {
    std::filesystem::path base;
    if (const char* t = std::getenv("ORVANE_TEST_TMP"); t && *t)
        base = t;
    else
        base = std::filesystem::temp_directory_path() / "orvane-data";
    return String((base / leaf).string());
}

void ApplyDefaults(EngineState& s) {
    s.persistentDataPath = DefaultDataPath("persistent");
    s.streamingAssetsPath = DefaultDataPath("streaming");
    s.layerNames[0] = "Default";
    s.layerNames[1] = "TransparentFX";
    s.layerNames[2] = "Ignore Raycast";
    s.layerNames[4] = "Water";
    s.layerNames[5] = "UI";
    SceneRecord first;
    first.handle = s.nextSceneHandle++;
    first.name = "Untitled";
    s.activeScene = first.handle;
    s.scenes.push_back(std::move(first));
}

// Every object of a hierarchy, parents before children, in child order.
void CollectSubtree(SceneObject& go, std::vector<SceneObject*>& out) {
    out.push_back(&go);
    for (Transform* c : go.TransformRef().Children()) {
        auto owner = c->gameObject();
        if (SceneObject* p = owner.get()) CollectSubtree(*p, out);
    }
}

void LogCallbackError(const std::exception& e, EngineObject* context) {
    Log::Exception(e, Ref<EngineObject>(context));
}

// User code may throw anything; what is not a std::exception is still contained and reported.
void LogUnknownError(EngineObject* context) {
    Log::Write(LogType::Exception, "Unknown error in an engine callback.", Ref<EngineObject>(context));
}

}  // namespace

// ---------------------------------------------------------------- state

EngineState& EngineCore::S() {
    static EngineState* s = [] {
        auto* st = new EngineState();  // lives for the process; objects may outlive main
        ApplyDefaults(*st);
        return st;
    }();
    return *s;
}

SceneRecord* EngineCore::FindScene(int32_t handle) {
    EngineState& s = S();
    if (handle == 0) return nullptr;
    if (s.keepScene.handle == handle) return &s.keepScene;
    for (auto& r : s.scenes)
        if (r.handle == handle) return &r;
    return nullptr;
}

SceneRecord& EngineCore::ActiveSceneRecord() {
    EngineState& s = S();
    if (SceneRecord* r = FindScene(s.activeScene)) return *r;
    if (s.scenes.empty()) {
        SceneRecord r;
        r.handle = s.nextSceneHandle++;
        r.name = "Untitled";
        s.scenes.push_back(std::move(r));
    }
    s.activeScene = s.scenes.front().handle;
    return s.scenes.front();
}

SceneRecord& EngineCore::KeepSceneRecord() {
    EngineState& s = S();
    if (s.keepScene.handle == 0) {
        s.keepScene.handle = s.nextSceneHandle++;
        s.keepScene.name = "DontDestroyOnLoad";
    }
    return s.keepScene;
}

void EngineCore::ResetState() {
    EngineState& s = S();
    // Destroy with callbacks, so components release what they hold (log handlers).
    for (int guard = 0; guard < 8; ++guard) {
        std::vector<SceneObject*> roots;
        for (auto& sc : s.scenes) roots.insert(roots.end(), sc.roots.begin(), sc.roots.end());
        roots.insert(roots.end(), s.keepScene.roots.begin(), s.keepScene.roots.end());
        if (roots.empty()) break;
        for (SceneObject* r : roots) {
            try {
                DestroyNow(*r);
            } catch (const std::exception& e) {
                LogCallbackError(e, nullptr);
            }
        }
    }
    s.objects.clear();
    s.components.clear();
    s.behaviours.clear();
    s.routines.clear();
    s.pendingDestroys.clear();
    s.graveyard.clear();
    s.scenes.clear();
    s.keepScene = SceneRecord{};
    s.sceneBuilders.clear();
    s.pendingLoads.clear();
    s.sceneLoaded.Clear();
    for (auto& n : s.layerNames) n = nullptr;
    {
        std::lock_guard lock(s.postMutex);
        s.posts.clear();
    }
    s.mainThread = std::this_thread::get_id();
    s.deltaTime = s.unscaledDeltaTime = s.time = s.unscaledTime = 0.f;
    s.timeScale = 1.f;
    s.fixedDeltaTime = 0.02f;
    s.fixedAccumulator = 0.f;
    s.frameCount = 0;
    s.inFixedStep = false;
    s.paused = false;
    s.started = std::chrono::steady_clock::now();
    s.quitRequested = false;
    s.quitCode = 0;
    s.runInBackground = false;
    s.targetFrameRate = -1;
    s.platform = RuntimePlatform::Android;
    s.language = SystemLanguage::English;
    s.sleepTimeout = Screen::SystemSetting;
    s.orientation = ScreenOrientation::Portrait;
    s.screenWidth = 1080;
    s.screenHeight = 1920;
    ApplyDefaults(s);
}

// ---------------------------------------------------------------- engine objects

EngineObject::EngineObject() : instanceId_(g_nextInstanceId.fetch_add(1)) {}
EngineObject::~EngineObject() = default;

String EngineObject::ToString() const { return GetName() + String(" (") + GetType().FullName() + String(")"); }

void EngineObject::Destroy(const Ref<EngineObject>& obj, float delay) {
    EngineObject* o = obj.get();
    if (!o) return;
    if (std::isnan(delay) || delay < 0.f) delay = 0.f;
    EngineState& s = EngineCore::S();
    s.pendingDestroys.push_back({o->weak_from_this(), s.time + delay});
}

void EngineObject::DestroyImmediate(const Ref<EngineObject>& obj) {
    if (EngineObject* o = obj.get()) EngineCore::DestroyNow(*o);
}

void EngineObject::DontDestroyOnLoad(const Ref<EngineObject>& obj) {
    EngineObject* o = obj.get();
    if (!o) return;
    SceneObject* go = dynamic_cast<SceneObject*>(o);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject().get();
    if (!go) return;
    Transform* t = &go->TransformRef();
    while (t->ParentRaw()) t = t->ParentRaw();
    SceneObject* root = t->gameObject().get();
    EngineCore::MoveToScene(*root, EngineCore::KeepSceneRecord().handle);
}

void EngineCore::MoveToScene(SceneObject& root, int32_t scene) {
    if (root.scene_ == scene) return;
    if (SceneRecord* from = FindScene(root.scene_)) std::erase(from->roots, &root);
    if (SceneRecord* to = FindScene(scene)) to->roots.push_back(&root);
    std::vector<SceneObject*> all;
    CollectSubtree(root, all);
    for (SceneObject* o : all) o->scene_ = scene;
}

// ---------------------------------------------------------------- components

Ref<SceneObject> Component::gameObject() const { return Ref<SceneObject>(IsDestroyed() ? nullptr : owner_); }

Ref<Transform> Component::transform() const {
    if (!owner_ || IsDestroyed()) throw NullReferenceException();
    return owner_->transform();
}

String Component::GetName() const { return owner_ ? owner_->GetName() : EngineObject::GetName(); }

void Component::SetName(String name) {
    if (owner_)
        owner_->SetName(std::move(name));
    else
        EngineObject::SetName(std::move(name));
}

Ref<Component> Component::GetComponent(const Type& type) const {
    if (!owner_ || IsDestroyed()) throw NullReferenceException();
    return owner_->GetComponent(type);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && owner_ && !IsDestroyed() && owner_->activeInHierarchy();
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (IsDestroyed() || !owner_ || !owner_->activeInHierarchy() || !awoken_) return;
    if (on && !enabledCalled_) {
        enabledCalled_ = true;
        EngineCore::Guard(*this, &Behaviour::OnEnable);
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        EngineCore::Guard(*this, &Behaviour::OnDisable);
    }
}

void EngineCore::Guard(Behaviour& b, void (Behaviour::*callback)()) {
    try {
        (b.*callback)();
    } catch (const std::exception& e) {
        LogCallbackError(e, &b);
    } catch (...) {
        LogUnknownError(&b);
    }
}

// ---------------------------------------------------------------- scene objects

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
    if (c->OnePerObject()) {
        for (const auto& existing : go.components_)
            if (!existing->IsDestroyed() && typeid(*existing) == typeid(*c))
                throw InvalidOperationException(String("The scene object '") + go.GetName() +
                                                String("' already has a component of type ") +
                                                c->GetType().FullName() + String(", which allows only one."));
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
    go.components_.push_back(c);
    s.components.push_back(c.get());
    auto* b = dynamic_cast<Behaviour*>(c.get());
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
                                String(" is not a concrete component type with a parameterless constructor."), "type");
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
    CollectSubtree(go, subtree);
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
    if (layer < 0 || layer > 31)
        throw ArgumentOutOfRangeException("layer", "A layer must be in the range 0 to 31.");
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

// ---------------------------------------------------------------- layers

int32_t LayerMask::NameToLayer(const String& name) {
    auto& names = EngineCore::S().layerNames;
    for (int32_t i = 0; i < 32; ++i)
        if (!String::IsNullOrEmpty(names[i]) && names[i] == name) return i;
    return -1;
}

String LayerMask::LayerToName(int32_t layer) {
    if (layer < 0 || layer > 31) return String::Empty();
    const String& n = EngineCore::S().layerNames[layer];
    return n.IsNull() ? String::Empty() : n;
}

void LayerMask::SetLayerName(int32_t layer, const String& name) {
    if (layer < 0 || layer > 31) throw ArgumentOutOfRangeException("layer");
    EngineCore::S().layerNames[layer] = name;
}

// ---------------------------------------------------------------- destruction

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
        CollectSubtree(*go, subtree);
        std::vector<std::shared_ptr<SceneObject>> keep;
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

// ---------------------------------------------------------------- transforms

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
    CollectSubtree(*go, subtree);
    std::vector<bool> before;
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

// ---------------------------------------------------------------- scenes

bool Scene::IsValid() const noexcept { return EngineCore::FindScene(handle_) != nullptr; }

String Scene::name() const {
    SceneRecord* r = EngineCore::FindScene(handle_);
    return r ? r->name : String();
}

int32_t Scene::rootCount() const {
    SceneRecord* r = EngineCore::FindScene(handle_);
    return r ? static_cast<int32_t>(r->roots.size()) : 0;
}

std::vector<Ref<SceneObject>> Scene::GetRootGameObjects() const {
    std::vector<Ref<SceneObject>> out;
    if (SceneRecord* r = EngineCore::FindScene(handle_))
        for (SceneObject* o : r->roots) out.emplace_back(o);
    return out;
}

void SceneManager::RegisterScene(const String& name, std::function<void()> builder) {
    if (String::IsNullOrEmpty(name)) throw ArgumentNullException("name");
    EngineCore::S().sceneBuilders[name] = builder ? std::move(builder) : [] {};
}

bool SceneManager::IsSceneRegistered(const String& name) { return EngineCore::S().sceneBuilders.count(name) > 0; }

void SceneManager::LoadScene(const String& name, LoadSceneMode mode) {
    if (name.IsNull()) throw ArgumentNullException("sceneName");
    if (!IsSceneRegistered(name))
        throw ArgumentException(String("Scene '") + name + String("' is not registered and cannot be loaded."),
                                "sceneName");
    EngineCore::S().pendingLoads.emplace_back(name, mode);
}

Scene SceneManager::CreateScene(const String& name) {
    EngineState& s = EngineCore::S();
    if (String::IsNullOrEmpty(name)) throw ArgumentException("A scene needs a name.", "sceneName");
    for (auto& r : s.scenes)
        if (r.name == name) throw InvalidOperationException(String("A scene named '") + name + String("' is loaded."));
    SceneRecord r;
    r.handle = s.nextSceneHandle++;
    r.name = name;
    s.scenes.push_back(std::move(r));
    return Scene(s.scenes.back().handle);
}

Scene SceneManager::GetActiveScene() { return Scene(EngineCore::ActiveSceneRecord().handle); }

bool SceneManager::SetActiveScene(Scene sc) {
    EngineState& s = EngineCore::S();
    for (auto& r : s.scenes)
        if (r.handle == sc.handle()) {
            s.activeScene = r.handle;
            return true;
        }
    return false;
}

Scene SceneManager::GetSceneByName(const String& name) {
    for (auto& r : EngineCore::S().scenes)
        if (r.name == name) return Scene(r.handle);
    return Scene();
}

int32_t SceneManager::sceneCount() { return static_cast<int32_t>(EngineCore::S().scenes.size()); }

Scene SceneManager::GetSceneAt(int32_t index) {
    auto& sc = EngineCore::S().scenes;
    if (index < 0 || index >= static_cast<int32_t>(sc.size())) throw ArgumentOutOfRangeException("index");
    return Scene(sc[static_cast<size_t>(index)].handle);
}

Scene SceneManager::KeepAcrossLoadsScene() { return Scene(EngineCore::KeepSceneRecord().handle); }

Event<void(Scene, LoadSceneMode)>& SceneManager::sceneLoaded() { return EngineCore::S().sceneLoaded; }

// ---------------------------------------------------------------- routines

bool RoutineHandle::IsDone() const noexcept { return !s_ || s_->done; }

RoutineHandle Behaviour::StartRoutine(std::shared_ptr<IEnumerator> routine) {
    if (!routine) throw ArgumentNullException("routine");
    return EngineCore::StartRoutine(*this, std::move(routine));
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!routine.Valid()) throw ArgumentNullException("routine");
    return EngineCore::StartRoutine(*this, std::make_shared<Routine>(std::move(routine)));
}

void Behaviour::StopRoutine(const IEnumerator* routine) {
    if (!routine) return;
    for (auto& r : EngineCore::S().routines)
        if (r->owner == this && r->routine.get() == routine) r->done = true;
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (auto& st = handle.State(); st && st->owner == this) st->done = true;
}

void Behaviour::StopAllRoutines() { EngineCore::StopRoutines(*this); }

void EngineCore::StopRoutines(const Behaviour& b) {
    for (auto& r : S().routines)
        if (r->owner == &b) r->done = true;
}

RoutineHandle EngineCore::StartRoutine(Behaviour& b, std::shared_ptr<IEnumerator> r) {
    if (b.IsDestroyed()) throw NullReferenceException();
    if (!b.owner_ || !b.owner_->activeInHierarchy())
        throw InvalidOperationException(String("Routine could not be started because the scene object '") +
                                        b.GetName() + String("' is inactive."));
    EngineState& s = S();
    auto st = std::make_shared<RoutineState>();
    st->owner = &b;
    st->ownerRef = b.weak_from_this();
    st->routine = std::move(r);
    s.routines.push_back(st);
    Resume(*st);
    return RoutineHandle(st);
}

void EngineCore::Resume(RoutineState& r) {
    bool more = false;
    try {
        more = r.routine->MoveNext();
    } catch (const std::exception& e) {
        r.done = true;
        LogCallbackError(e, r.ownerRef.expired() ? nullptr : r.owner);
        return;
    } catch (...) {
        r.done = true;
        LogUnknownError(r.ownerRef.expired() ? nullptr : r.owner);
        return;
    }
    if (r.done) return;  // stopped from inside its own step
    if (!more) {
        r.done = true;
        return;
    }
    r.wait = r.routine->Current();
    r.waitBeganFrame = S().frameCount;
    r.waited = 0.f;
}

// ---------------------------------------------------------------- frame

namespace {

bool Runnable(Behaviour* b) {
    return b && !b->IsDestroyed() && b->isActiveAndEnabled();
}

void Compact(EngineState& s) {
    if (!s.listsDirty) return;
    std::erase_if(s.components, [](Component* c) { return !c || c->IsDestroyed(); });
    std::erase_if(s.behaviours, [](Behaviour* b) { return !b || b->IsDestroyed(); });
    s.listsDirty = false;
}

void FinishSceneLoads(EngineState& s) {
    auto loads = std::move(s.pendingLoads);
    s.pendingLoads.clear();
    for (auto& [name, mode] : loads) {
        if (mode == LoadSceneMode::Single) {
            for (int guard = 0; guard < 8; ++guard) {
                std::vector<SceneObject*> roots;
                for (auto& sc : s.scenes) roots.insert(roots.end(), sc.roots.begin(), sc.roots.end());
                if (roots.empty()) break;
                for (SceneObject* r : roots) EngineCore::DestroyNow(*r);
            }
            s.scenes.clear();
        }
        const int32_t previous = s.activeScene;
        SceneRecord r;
        r.handle = s.nextSceneHandle++;
        r.name = name;
        s.scenes.push_back(std::move(r));
        const int32_t handle = s.scenes.back().handle;
        s.activeScene = handle;
        auto it = s.sceneBuilders.find(name);
        if (it != s.sceneBuilders.end()) {
            auto builder = it->second;
            try {
                builder();
            } catch (const std::exception& e) {
                Log::Exception(e);
            } catch (...) {
                LogUnknownError(nullptr);
            }
        }
        if (mode == LoadSceneMode::Additive && EngineCore::FindScene(previous)) s.activeScene = previous;
        try {
            s.sceneLoaded.Invoke(EngineCore::MakeScene(handle), mode);
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            LogUnknownError(nullptr);
        }
    }
}

}  // namespace

namespace {

// Routines earlier in start order that wait for `ended` resume in the same
// routine phase in which it ends, not a frame later; later ones see it ended
// at their own turn. Chains of waiters resolve the same way.
void ResumeWaitersOf(EngineState& s, const RoutineState& ended, size_t before) {
    for (size_t j = 0; j < before && j < s.routines.size(); ++j) {
        std::shared_ptr<RoutineState> w = s.routines[j];
        if (w->done || w->waitBeganFrame >= s.frameCount) continue;
        if (w->wait.GetKind() != Yield::Kind::RoutineEnd || w->wait.Routine().State().get() != &ended) continue;
        if (w->ownerRef.expired() || w->owner->IsDestroyed()) continue;
        EngineCore::Resume(*w);
        if (w->done) ResumeWaitersOf(s, *w, j);
    }
}

}  // namespace

void EngineCore::RunFrame(float dt, int32_t fixedSteps) {
    EngineState& s = S();
    if (!MainThread::IsCurrent()) throw InvalidOperationException("The engine steps on its main thread only.");
    if (std::isnan(dt) || dt < 0.f) throw ArgumentOutOfRangeException("dt", "A frame time must be 0 or more.");
    s.frameCount += 1;
    s.unscaledDeltaTime = dt;
    s.deltaTime = s.paused ? 0.f : dt * s.timeScale;
    s.unscaledTime += dt;
    s.time += s.deltaTime;

    // 1. Main-thread posts and messages, in the order they were queued.
    MainThread::Drain();
    // 2. Scene loads queued since the last frame.
    if (!s.pendingLoads.empty()) FinishSceneLoads(s);
    // 3. Start, once, for components that are ready, in creation order.
    for (size_t i = 0, n = s.behaviours.size(); i < n; ++i) {
        Behaviour* b = s.behaviours[i];
        if (!Runnable(b) || b->started_ || !b->awoken_) continue;
        b->started_ = true;
        Guard(*b, &Behaviour::Start);
    }
    // 4. Fixed steps.
    int32_t steps = fixedSteps;
    if (steps < 0) {
        s.fixedAccumulator += std::min(s.deltaTime, 1.f / 3.f);  // the engine's maximum frame time
        steps = 0;
        while (s.fixedAccumulator >= s.fixedDeltaTime) {
            s.fixedAccumulator -= s.fixedDeltaTime;
            ++steps;
        }
    }
    for (int32_t k = 0; k < steps; ++k) {
        s.inFixedStep = true;
        for (size_t i = 0, n = s.behaviours.size(); i < n; ++i) {
            Behaviour* b = s.behaviours[i];
            if (Runnable(b) && b->started_) Guard(*b, &Behaviour::FixedUpdate);
        }
        s.inFixedStep = false;
    }
    // 5. Per-frame callbacks.
    for (size_t i = 0, n = s.behaviours.size(); i < n; ++i) {
        Behaviour* b = s.behaviours[i];
        if (Runnable(b) && b->started_) Guard(*b, &Behaviour::Update);
    }
    // 6. Routines, in start order.
    for (size_t i = 0, n = s.routines.size(); i < n; ++i) {
        std::shared_ptr<RoutineState> r = s.routines[i];
        if (r->done) continue;
        if (r->ownerRef.expired() || r->owner->IsDestroyed()) {
            r->done = true;
            continue;
        }
        if (r->waitBeganFrame >= s.frameCount) continue;
        bool ready = false;
        switch (r->wait.GetKind()) {
            case Yield::Kind::None:
            case Yield::Kind::NextFrame:
                ready = true;
                break;
            case Yield::Kind::Seconds:
                r->waited += s.deltaTime;
                ready = r->waited >= r->wait.SecondsValue();
                break;
            case Yield::Kind::Until:
                try {
                    ready = r->wait.Predicate()();
                } catch (const std::exception& e) {
                    r->done = true;
                    LogCallbackError(e, r->owner);
                    continue;
                } catch (...) {
                    r->done = true;
                    LogUnknownError(r->owner);
                    continue;
                }
                break;
            case Yield::Kind::RoutineEnd:
                ready = r->wait.Routine().IsDone();
                break;
        }
        if (ready && !r->done) {
            Resume(*r);
            if (r->done) ResumeWaitersOf(s, *r, i);
        }
    }
    std::erase_if(s.routines, [](const std::shared_ptr<RoutineState>& r) { return r->done; });
    // 7. After-frame callbacks.
    for (size_t i = 0, n = s.behaviours.size(); i < n; ++i) {
        Behaviour* b = s.behaviours[i];
        if (Runnable(b) && b->started_) Guard(*b, &Behaviour::LateUpdate);
    }
    // 8. Immediate-mode GUI pass; the windows drawn in it run their functions at its end.
    Gui::BeginPass();
    for (size_t i = 0, n = s.behaviours.size(); i < n; ++i) {
        Behaviour* b = s.behaviours[i];
        if (Runnable(b) && b->started_) Guard(*b, &Behaviour::OnGUI);
    }
    Gui::EndPass();
    // 9. End of frame: deferred destroys whose time has come, then release memory.
    if (!s.pendingDestroys.empty()) {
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
    Compact(s);
    s.graveyard.clear();
}

// ---------------------------------------------------------------- Engine facade

void Engine::Reset() {
    EngineCore::ResetState();
    Gui::Reset();
}

void Engine::Step(float dt) { EngineCore::RunFrame(dt, -1); }

void Engine::Step(float dt, int32_t fixedSteps) {
    if (fixedSteps < 0) throw ArgumentOutOfRangeException("fixedSteps");
    EngineCore::RunFrame(dt, fixedSteps);
}

int32_t Engine::Run(int32_t maxFrames) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    int32_t frames = 0;
    while (frames < maxFrames && !Application::IsQuitRequested()) {
        const int32_t fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        const auto period = std::chrono::duration<double>(1.0 / fps);
        auto next = last + std::chrono::duration_cast<clock::duration>(period);
        std::this_thread::sleep_until(next);
        auto now = clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        Step(dt);
        ++frames;
    }
    return frames;
}

void Engine::SetPaused(bool paused) { EngineCore::S().paused = paused; }
bool Engine::IsPaused() { return EngineCore::S().paused; }

void Engine::SendMessage(const String& objectName, const String& methodName, const String& argument) {
    MainThread::Post([objectName, methodName, argument] {
        Ref<SceneObject> target;
        if (!String::IsNullOrEmpty(objectName) && !objectName.Contains("/")) target = SceneObject::Find(objectName);
        if (!target) {
            Log::Warning(String("SendMessage: object ") + ToText(objectName) + String(" not found!"));
            return;
        }
        bool received = false;
        auto comps = target->Components();
        for (auto& c : comps) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b || b->IsDestroyed()) continue;
            const MessageTable* table = b->Messages();
            const MessageTable::Target* fn = table ? table->Find(methodName) : nullptr;
            if (!fn) continue;
            received = true;
            try {
                (*fn)(*b, argument);
            } catch (const std::exception& e) {
                LogCallbackError(e, b);
            } catch (...) {
                LogUnknownError(b);
            }
        }
        if (!received)
            Log::Warning(String("SendMessage ") + ToText(methodName) + String(" has no receiver on ") + objectName +
                         String("!"));
    });
}

// ---------------------------------------------------------------- time

float Time::deltaTime() {
    auto& s = EngineCore::S();
    return s.inFixedStep ? (s.paused ? 0.f : s.fixedDeltaTime) : s.deltaTime;
}
float Time::unscaledDeltaTime() { return EngineCore::S().unscaledDeltaTime; }
float Time::time() { return EngineCore::S().time; }
float Time::unscaledTime() { return EngineCore::S().unscaledTime; }
int32_t Time::frameCount() { return EngineCore::S().frameCount; }
float Time::timeScale() { return EngineCore::S().timeScale; }
void Time::SetTimeScale(float v) {
    if (std::isnan(v) || v < 0.f) throw ArgumentOutOfRangeException("timeScale", "The time scale must be 0 or more.");
    EngineCore::S().timeScale = v;
}
float Time::fixedDeltaTime() { return EngineCore::S().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float v) {
    if (!(v > 0.f)) throw ArgumentOutOfRangeException("fixedDeltaTime", "The fixed step must be positive.");
    EngineCore::S().fixedDeltaTime = v;
}
bool Time::inFixedTimeStep() { return EngineCore::S().inFixedStep; }
double Time::realtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - EngineCore::S().started).count();
}

// ---------------------------------------------------------------- main thread

void MainThread::Post(std::function<void()> work) {
    if (!work) throw ArgumentNullException("work");
    auto& s = EngineCore::S();
    std::lock_guard lock(s.postMutex);
    s.posts.push_back(std::move(work));
}

bool MainThread::IsCurrent() { return EngineCore::S().mainThread == std::this_thread::get_id(); }

void MainThread::Drain() {
    auto& s = EngineCore::S();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(s.postMutex);
        batch.swap(s.posts);
    }
    for (auto& w : batch) {
        try {
            w();
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            LogUnknownError(nullptr);
        }
    }
}

// ---------------------------------------------------------------- application

void Application::Quit(int32_t code) {
    auto& s = EngineCore::S();
    s.quitRequested = true;
    s.quitCode = code;
}
bool Application::IsQuitRequested() { return EngineCore::S().quitRequested; }
int32_t Application::QuitExitCode() { return EngineCore::S().quitCode; }
bool Application::runInBackground() { return EngineCore::S().runInBackground; }
void Application::SetRunInBackground(bool on) { EngineCore::S().runInBackground = on; }
int32_t Application::targetFrameRate() { return EngineCore::S().targetFrameRate; }
void Application::SetTargetFrameRate(int32_t fps) { EngineCore::S().targetFrameRate = fps; }
RuntimePlatform Application::platform() { return EngineCore::S().platform; }
void Application::SetPlatform(RuntimePlatform p) { EngineCore::S().platform = p; }
SystemLanguage Application::systemLanguage() { return EngineCore::S().language; }
void Application::SetSystemLanguage(SystemLanguage l) { EngineCore::S().language = l; }
String Application::persistentDataPath() { return EngineCore::S().persistentDataPath; }
void Application::SetPersistentDataPath(const String& p) { EngineCore::S().persistentDataPath = p; }
String Application::streamingAssetsPath() { return EngineCore::S().streamingAssetsPath; }
void Application::SetStreamingAssetsPath(const String& p) { EngineCore::S().streamingAssetsPath = p; }

int32_t Screen::sleepTimeout() { return EngineCore::S().sleepTimeout; }
void Screen::SetSleepTimeout(int32_t t) { EngineCore::S().sleepTimeout = t; }
ScreenOrientation Screen::orientation() { return EngineCore::S().orientation; }
void Screen::SetOrientation(ScreenOrientation o) { EngineCore::S().orientation = o; }
int32_t Screen::width() { return EngineCore::S().screenWidth; }
int32_t Screen::height() { return EngineCore::S().screenHeight; }
void Screen::SetResolution(int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) throw ArgumentOutOfRangeException("width", "A screen size must be positive.");
    EngineCore::S().screenWidth = w;
    EngineCore::S().screenHeight = h;
}

}  // namespace Platform
