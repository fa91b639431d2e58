#pragma once
// The launcher component: when created it finds every concrete module class in
// every loaded code unit (unit load order, then type order), makes one of each
// and initialises them; it refreshes them each frame and terminates them, in the
// same order, when destroyed. A second launcher removes itself.
#include <memory>
#include <unordered_map>
#include <vector>

#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/runtime/Singleton.h"

namespace Orvane {

class OrvaneLauncher : public MonoSingleton<OrvaneLauncher> {
public:
    OrvaneLauncher();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Scene settings, applied by name through the registry before creation.
    bool drawDebugWindow = false;
    bool disableDebugLog = false;

    bool isInited = false;
    // Only there to refuse a second module with the same ModuleType.
    std::unordered_map<const Platform::Type*, std::shared_ptr<IModule>> moduleTypeDict;
    std::vector<std::shared_ptr<IModule>> moduleList;
    // The per-frame pass: the modules of moduleList as plain pointers (owned
    // there), cut into runs that share a refresh runner, in list order.
    struct RefreshRun {
        IModule::Runner runner;
        size_t first, count;
    };
    std::vector<IModule*> refreshList;
    std::vector<RefreshRun> refreshRuns;
    void ListForRefresh(IModule* module);

    friend void RegisterLauncherType(Platform::CodeUnit& unit);
};

}  // namespace Orvane
