#include "platform/engine/LayerMask.h"

#include "platform/engine/detail/EngineCore.h"

namespace Platform {

int32_t LayerMask::NameToLayer(const String& name) {
    auto& names = EngineCore::S().layerNames;
    for (int32_t i = 0; i < 32; ++i)
        if (!String::IsNullOrEmpty(names[i]) && names[i] == name) return i;
    return -1;
}

String LayerMask::LayerToName(int32_t layer) {
    if (layer < 0 || layer > 31) return String::Empty();
    const String& n = EngineCore::S().layerNames[layer];
    return n.IsNull() ? String::Empty() : n;
}

void LayerMask::SetLayerName(int32_t layer, const String& name) {
    if (layer < 0 || layer > 31) throw ArgumentOutOfRangeException("layer");
    EngineCore::S().layerNames[layer] = name;
}

}  // namespace Platform
