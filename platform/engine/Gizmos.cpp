#include "platform/engine/Gizmos.h"

#include "platform/engine/detail/EngineCore.h"

namespace Platform {

Color Gizmos::color() { return EngineCore::S().periphery.gizmoColor; }

void Gizmos::SetColor(Color c) { EngineCore::S().periphery.gizmoColor = c; }

void Gizmos::DrawLine(Vector3 from, Vector3 to) {
    auto& p = EngineCore::S().periphery;
    p.gizmoLines.push_back({from, to, p.gizmoColor});
}

const std::vector<GizmoLine>& Gizmos::Lines() { return EngineCore::S().periphery.gizmoLines; }

void Gizmos::Clear() { EngineCore::S().periphery.gizmoLines.clear(); }

}  // namespace Platform
