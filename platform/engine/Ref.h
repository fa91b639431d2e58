#pragma once
// Engine objects and the references user code holds to them.
//
// The engine owns every engine object. Code outside the engine holds a Ref<T>:
// it tests as missing (false, == nullptr) once the object has been destroyed,
// and it never dangles. Using a missing object through a Ref raises
// NullReferenceException. A destroyed object's memory is kept until the end of
// the frame, so a raw pointer obtained in a callback stays valid while it runs.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/core/Flags.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"

namespace Platform {

enum class HideFlags : uint32_t {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};
template <>
inline constexpr bool IsFlagSet<HideFlags> = true;

template <class T>
class Ref;

class EngineObject : public Object, public std::enable_shared_from_this<EngineObject> {
public:
    EngineObject();
    ~EngineObject() override;
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    virtual String GetName() const { return name_; }
    virtual void SetName(String name) { name_ = std::move(name); }
    HideFlags GetHideFlags() const noexcept { return hideFlags_; }
    void SetHideFlags(HideFlags f) noexcept { hideFlags_ = f; }
    int32_t GetInstanceID() const noexcept { return instanceId_; }
    bool IsDestroyed() const noexcept { return destroyed_; }

    // "name (Full.TypeName)".
    String ToString() const override;

    // Destroys the object at the end of the current frame (after `delay` seconds
    // of frame time when given). A missing object is ignored.
    static void Destroy(const Ref<EngineObject>& obj, float delay = 0.f);
    // Destroys the object now.
    static void DestroyImmediate(const Ref<EngineObject>& obj);
    // Keeps a scene object (its whole hierarchy) across single-mode scene loads.
    static void DontDestroyOnLoad(const Ref<EngineObject>& obj);

protected:
    friend class EngineCore;
    // Runs the object's own teardown; called once by the engine.
    virtual void OnEngineDestroy() {}

private:
    String name_;
    HideFlags hideFlags_ = HideFlags::None;
    int32_t instanceId_;
    bool destroyed_ = false;
};

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref(const std::shared_ptr<U>& p) noexcept : w_(p) {}
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref(U* raw) {
        if (raw) w_ = std::shared_ptr<T>(raw->EngineObject::weak_from_this().lock(), static_cast<T*>(raw));
    }
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>, int> = 0>
    Ref(const Ref<U>& o) noexcept : w_(o.w_) {}

    // The object, or nullptr when it is null or destroyed.
    T* get() const noexcept {
        static_assert(std::is_base_of_v<EngineObject, T>, "Ref holds engine objects");
        auto p = w_.lock();
        return (p && !p->IsDestroyed()) ? p.get() : nullptr;
    }
    T* operator->() const {
        T* p = get();
        if (!p) throw NullReferenceException();
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    bool IsMissing() const noexcept { return get() == nullptr; }

    // Another view of the same object when it is a U, else a null Ref.
    template <class U>
    Ref<U> As() const noexcept {
        Ref<U> r;
        if (auto p = w_.lock()) r.w_ = std::dynamic_pointer_cast<U>(p);
        return r;
    }

    // True when both refer to the same object, destroyed or not.
    bool SameObject(const Ref& o) const noexcept { return !w_.owner_before(o.w_) && !o.w_.owner_before(w_); }

    // Engine-aware equality: two missing references are equal; otherwise they are
    // equal when they name the same object.
    friend bool operator==(const Ref& a, const Ref& b) noexcept {
        const bool am = a.IsMissing(), bm = b.IsMissing();
        if (am || bm) return am && bm;
        return a.get() == b.get();
    }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.IsMissing(); }

private:
    template <class U>
    friend class Ref;
    std::weak_ptr<T> w_;
};

// The engine-aware null test.
template <class T>
bool IsMissing(const Ref<T>& r) noexcept {
    return r.IsMissing();
}

// Text form of an engine object: its own ToString, or "null" once missing.
template <class T>
String ToText(const Ref<T>& r) {
    T* p = r.get();
    return p ? p->ToString() : String("null");
}

}  // namespace Platform
