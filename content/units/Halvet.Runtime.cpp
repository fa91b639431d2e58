// Game code unit "Halvet.Runtime": the runtime module the game builds on.
// Built as a library of its own and loaded from its bytes; nothing links it.
#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/interp/CodeUnitEntry.h"

namespace Halvet {

class HalvetRuntimeModule : public Orvane::Module<HalvetRuntimeModule> {
public:
    void OnInitialization() override {
        Orvane::Utility::Debug::LogInfo("[Halvet.Runtime] HalvetRuntimeModule started");
    }
};

void RegisterTypes(Platform::CodeUnit& unit) {
    Orvane::RegisterModule<HalvetRuntimeModule>(unit, "Halvet", "HalvetRuntimeModule");
}

}  // namespace Halvet

ORVANE_CODE_UNIT("Halvet.Runtime", Halvet::RegisterTypes)
