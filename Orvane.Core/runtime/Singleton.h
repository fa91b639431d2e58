#pragma once
// Plain and component singletons: one shared instance per class, made on first use.
#include "Orvane.Core/extensions/SceneObjectExts.h"
#include "platform/core/Reflection.h"
#include "platform/engine/Scene.h"

namespace Orvane {

// TDerived needs a public parameterless constructor. The instance lives until the
// process ends (reachable from the static, so leak checkers stay quiet). The first
// use must not happen on two threads at once.
template <class TDerived>
class Singleton {
public:
    static TDerived& Instance() {
        if (!instance) instance = new TDerived();
        return *instance;
    }

protected:
    Singleton() = default;
    inline static TDerived* instance = nullptr;
};

// A component singleton. Instance() returns the stored component while it is
// alive; else the first active component of the class in a loaded scene; else a
// new scene object named after the class's full name with the component added,
// and only then OnInitialize() (default: keep the object across scene loads).
// Main thread only.
template <class TDerived>
class MonoSingleton : public Platform::Behaviour {
public:
    static Platform::Ref<TDerived> Instance() {
        if (!SceneObjectExts::IsObjectNull(instance)) return instance;
        instance = Platform::SceneObject::FindObjectOfType<TDerived>();
        if (SceneObjectExts::IsObjectNull(instance)) {
            auto go = Platform::SceneObject::Create(Platform::TypeOf<TDerived>().FullName());
            instance = SceneObjectExts::GetOrAddComponent<TDerived>(go);
            static_cast<MonoSingleton&>(*instance).OnInitialize();
        }
        return instance;
    }

protected:
    MonoSingleton() = default;
    virtual void OnInitialize() {
        Platform::EngineObject::DontDestroyOnLoad(Platform::Ref<Platform::EngineObject>(this));
    }

    inline static Platform::Ref<TDerived> instance;
};

}  // namespace Orvane
