#pragma once
// The engine's gizmo lines, drawn in the current gizmo colour (a global that
// callers set before drawing; white at start). The headless engine records
// every line with the colour current at the call; the record is cleared when
// the next frame starts.
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Platform {

struct GizmoLine {
    Vector3 from, to;
    Color color;
};

class Gizmos {
public:
    static Color color();
    static void SetColor(Color c);
    static void DrawLine(Vector3 from, Vector3 to);
    static const std::vector<GizmoLine>& Lines();
    static void Clear();
};

}  // namespace Platform
