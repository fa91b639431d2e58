#include "platform/engine/Input.h"

#include "platform/engine/SettingsLog.h"
#include "platform/engine/detail/EngineCore.h"

namespace Platform {

bool Input::multiTouchEnabled() { return EngineCore::S().periphery.multiTouchEnabled; }

void Input::SetMultiTouchEnabled(bool on) {
    EngineCore::S().periphery.multiTouchEnabled = on;
    SettingsLog::Record("Input.multiTouchEnabled", on ? 1 : 0);
}

}  // namespace Platform
