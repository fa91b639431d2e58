#pragma once
// Modules: the framework's unit of application logic. The launcher makes one of
// every concrete module class of every loaded code unit and drives them.
#include <concepts>
#include <cstddef>
#include <memory>

#include "Orvane.Core/extensions/SceneObjectExts.h"
#include "Orvane.Core/runtime/OrvaneDriver.h"
#include "Orvane.Core/runtime/Singleton.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/engine/Scene.h"

namespace Orvane {

class IModule {
public:
    virtual ~IModule() = default;
    // The key under which the launcher registers the module.
    virtual const Platform::Type* ModuleType() const = 0;
    virtual void OnInitialization() = 0;
    virtual void OnRefresh() = 0;
    virtual void OnTermination() = 0;

    // Calls OnRefresh on each of `count` modules in order. The launcher hands
    // every run of modules that name the same runner to that runner, so the
    // per-module calls are made from the code of the library that defines the
    // modules: a call between libraries costs several times a call within one.
    using Runner = void (*)(IModule* const* modules, size_t count);
    virtual Runner RefreshRunner() const { return &RefreshEach; }
    static void RefreshEach(IModule* const* modules, size_t count) {
        for (size_t i = 0; i < count; ++i) modules[i]->OnRefresh();
    }
};

// T is the concrete module class itself, with a public parameterless constructor.
// The launcher's module is not T::Instance(): Instance() makes its own object on
// first use, which nothing drives, unless the module class stores itself in
// `instance`.
template <class T>
class Module : public Platform::Object, public Singleton<T>, public IModule {
public:
    const Platform::Type* ModuleType() const override { return &Platform::TypeOf<T>(); }
    void OnInitialization() override {}
    void OnRefresh() override {}
    void OnTermination() override {}
    // Made where T is: the library that defines the module.
    Runner RefreshRunner() const override { return &RefreshRun; }

    // The module's scene object, named after T without namespace and kept under
    // the driver's object; made again when it was destroyed.
    static Platform::Ref<Platform::SceneObject> InstanceObject() {
        static_assert(std::derived_from<T, Module<T>> && std::default_initializable<T>);
        if (SceneObjectExts::IsObjectNull(instanceObject)) {
            instanceObject = Platform::SceneObject::Create(Platform::TypeOf<T>().Name());
            SceneObjectExts::SetParent(instanceObject, OrvaneDriver::Instance()->gameObject());
        }
        return instanceObject;
    }

protected:
    // Does not store the new object as the singleton instance.
    Module() = default;

private:
    static void RefreshRun(IModule* const* modules, size_t count) {
        for (size_t i = 0; i < count; ++i) modules[i]->OnRefresh();
    }
    inline static Platform::Ref<Platform::SceneObject> instanceObject;
};

// The stand-in that names the generic definition "Orvane.Module`1".
struct ModuleDefinition {};

// Registers a module class and its constructed base `Module<T>` (which implements
// IModule); returns T's builder for further registration.
template <class T>
Platform::TypeBuilder<T> RegisterModule(Platform::CodeUnit& unit, const Platform::String& ns,
                                        const Platform::String& name) {
    auto builder = Platform::TypeRegistry::Register<T>(unit, ns, name);
    const Platform::Type& base =
        Platform::TypeRegistry::Construct<Module<T>>(Platform::TypeOf<ModuleDefinition>(), {&Platform::TypeOf<T>()})
            .BaseType(Platform::TypeOf<Platform::Object>())
            .template Implements<IModule>()
            .Flags(Platform::TypeFlags::Abstract)
            .Get();
    builder.BaseType(base);
    return builder;
}

}  // namespace Orvane
