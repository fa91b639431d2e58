#include "platform/engine/DebugDraw.h"

#include "platform/engine/detail/EngineCore.h"

namespace Platform {

void DebugDraw::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    EngineState& s = EngineCore::S();
    s.periphery.debugLines.push_back({start, end, color, duration, depthTest, s.time});
}

const std::vector<DebugLine>& DebugDraw::Lines() { return EngineCore::S().periphery.debugLines; }

void DebugDraw::Clear() { EngineCore::S().periphery.debugLines.clear(); }

}  // namespace Platform
