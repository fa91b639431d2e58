#pragma once
// Utility::Engine's debug drawing: circles of debug lines (duration 0, depth
// test on) and ellipses of gizmo lines (in the current gizmo colour, which the
// caller sets first), each in one of the three axis planes, and a text entry
// point that draws nothing. Nothing raises: a radius of 0 or below, or fewer
// than 1 segment, draws nothing; negative ellipse scales count as 0. Angles are
// degrees x 0.017453292 in 32-bit float.
#include <cstdint>

#include "platform/core/String.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Orvane::Utility {

// One family of the helpers that Utility::Engine gathers (see Engine.h).
class EngineDebugDraw {
public:
    // `segments` lines from the first axis (at `radius`) turning toward the second.
    static void DrawCircleXY(Platform::Vector3 position, float radius, int32_t segments, Platform::Color color);
    static void DrawCircleXZ(Platform::Vector3 position, float radius, int32_t segments, Platform::Color color);
    static void DrawCircleYZ(Platform::Vector3 position, float radius, int32_t segments, Platform::Color color);
    // `ellipseSegment` lines through as many points, from the second axis (at
    // yScale) toward the first (xScale), the last line closing the loop.
    static void DrawEllipseXY(Platform::Vector3 center, float xScale, float yScale, int32_t ellipseSegment);
    static void DrawEllipseXZ(Platform::Vector3 center, float xScale, float yScale, int32_t ellipseSegment);
    static void DrawEllipseYZ(Platform::Vector3 center, float xScale, float yScale, int32_t ellipseSegment);
    // Draws nothing.
    static void DrawString(const Platform::String& text, Platform::Vector3 worldPosition, Platform::Color textColor,
                           Platform::Vector2 anchor, float textSize = 15.0f);
};

}  // namespace Orvane::Utility
