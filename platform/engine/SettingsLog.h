#pragma once
// The ordered record of the engine settings written at run time (input,
// application, screen). Every recorded setter appends one entry, also when the
// value does not change; booleans are 0 or 1, enumerations their integer value.
// Engine::Reset clears it.
#include <cstdint>
#include <vector>

#include "platform/core/String.h"

namespace Platform {

struct SettingWrite {
    String setting;  // "Class.member", e.g. "Screen.sleepTimeout"
    int32_t value = 0;
    friend bool operator==(const SettingWrite& a, const SettingWrite& b) {
        return a.setting == b.setting && a.value == b.value;
    }
};

class SettingsLog {
public:
    static const std::vector<SettingWrite>& Writes();
    static void Clear();
    static void Record(const char* setting, int32_t value);
};

}  // namespace Platform
