#pragma once
// Layer names (0-31); the engine has "Default" = 0, "UI" = 5 and others by setting.
#include <cstdint>

#include "platform/core/String.h"

namespace Platform {

class LayerMask {
public:
    static int32_t NameToLayer(const String& name);  // -1 when unknown
    static String LayerToName(int32_t layer);        // "" when unnamed
    static void SetLayerName(int32_t layer, const String& name);
};

}  // namespace Platform
