#include "platform/engine/SettingsLog.h"

#include "platform/engine/detail/EngineCore.h"

namespace Platform {

const std::vector<SettingWrite>& SettingsLog::Writes() { return EngineCore::S().periphery.settingWrites; }

void SettingsLog::Clear() { EngineCore::S().periphery.settingWrites.clear(); }

void SettingsLog::Record(const char* setting, int32_t value) {
    EngineCore::S().periphery.settingWrites.push_back({String(setting), value});
}

}  // namespace Platform
