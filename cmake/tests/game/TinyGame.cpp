// The smallest game code unit: one module, declared to the interpreter.
#include "Orvane.Core/runtime/Module.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/interp/CodeUnitEntry.h"

namespace TinyGame {

class TinyModule : public Orvane::Module<TinyModule> {
public:
    void OnInitialization() override { Orvane::Utility::Debug::LogInfo("[TinyGame] TinyModule started"); }
};

void RegisterTypes(Platform::CodeUnit& unit) { Orvane::RegisterModule<TinyModule>(unit, "TinyGame", "TinyModule"); }

}  // namespace TinyGame

ORVANE_CODE_UNIT("TinyGame", TinyGame::RegisterTypes)
