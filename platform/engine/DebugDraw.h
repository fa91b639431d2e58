#pragma once
// The engine's debug lines: lines shown in the scene view for a time. The
// headless engine records every line; a line stays in Lines() until its
// duration has passed at the start of a later frame (duration 0: until the
// next frame starts).
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace Platform {

struct DebugLine {
    Vector3 start, end;
    Color color;
    float duration = 0.f;
    bool depthTest = true;
    float drawnAt = 0.f;  // frame time at the call
};

class DebugDraw {
public:
    static void DrawLine(Vector3 start, Vector3 end, Color color = Color::white(), float duration = 0.f,
                         bool depthTest = true);
    static const std::vector<DebugLine>& Lines();
    static void Clear();
};

}  // namespace Platform
