#include "platform/engine/Asset.h"

#include "platform/engine/detail/EngineCore.h"

namespace Platform {

size_t Asset::LiveCount() { return EngineCore::S().periphery.assets.size(); }

void Asset::Register(std::shared_ptr<EngineObject> asset) {
    const EngineObject* key = asset.get();
    EngineCore::S().periphery.assets.emplace(key, std::move(asset));
}

void Asset::OnEngineDestroy() {
    EngineState& s = EngineCore::S();
    auto it = s.periphery.assets.find(this);
    if (it == s.periphery.assets.end()) return;
    // Raw pointers taken in the current callback stay valid until the frame ends.
    s.graveyard.push_back(std::move(it->second));
    s.periphery.assets.erase(it);
}

}  // namespace Platform
