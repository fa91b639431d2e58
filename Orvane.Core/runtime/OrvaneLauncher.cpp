#include "Orvane.Core/runtime/OrvaneLauncher.h"

#include "Orvane.Core/runtime/DebugWindow.h"
#include "Orvane.Core/utility/Assembly.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/ReflectionMembers.h"

using namespace Platform;

namespace Orvane {

OrvaneLauncher::OrvaneLauncher() = default;

void OrvaneLauncher::Awake() {
    if (!SceneObjectExts::IsObjectNull(instance)) {
        isInited = false;
        EngineObject::Destroy(Ref<EngineObject>(this));  // the component only; its object stays
        return;
    }
    Utility::Debug::SetDisableDebugLog(disableDebugLog);
    instance = Ref<OrvaneLauncher>(this);
    isInited = true;
    EngineObject::DontDestroyOnLoad(Ref<EngineObject>(gameObject()));

    for (const CodeUnit* unit : Utility::Assembly::DomainAssemblies())
        for (auto& module : Utility::Assembly::GetDerivedTypeInstances<IModule>(unit)) {
            // A second module under one key ends the creation step here: the ones
            // before it stay listed but are never initialised.
            if (!moduleTypeDict.emplace(module->ModuleType(), module).second) throw DuplicateKeyException();
            ListForRefresh(module.get());
            moduleList.push_back(std::move(module));
        }
    for (const auto& module : moduleList) module->OnInitialization();
    if (drawDebugWindow) gameObject()->AddComponent<DebugWindow>();
}

void OrvaneLauncher::ListForRefresh(IModule* module) {
    const IModule::Runner runner = module->RefreshRunner();
    if (refreshRuns.empty() || refreshRuns.back().runner != runner)
        refreshRuns.push_back({runner, refreshList.size(), 0});
    ++refreshRuns.back().count;
    refreshList.push_back(module);
}

void OrvaneLauncher::Update() {
    for (const RefreshRun& run : refreshRuns) run.runner(refreshList.data() + run.first, run.count);
}

void OrvaneLauncher::OnDestroy() {
    if (!isInited) return;
    for (const auto& module : moduleList) module->OnTermination();
}

// The launcher's part of the framework's registration: its scene settings are
// private fields that the scene sets by name.
void RegisterLauncherType(CodeUnit& unit) {
    TypeRegistry::Register<OrvaneLauncher>(unit, "Orvane", "OrvaneLauncher")
        .Base<Behaviour>()
        .Field("drawDebugWindow", &OrvaneLauncher::drawDebugWindow, MemberFlags::Private)
        .Field("disableDebugLog", &OrvaneLauncher::disableDebugLog, MemberFlags::Private)
        .Field("isInited", &OrvaneLauncher::isInited, MemberFlags::Private);
}

}  // namespace Orvane
