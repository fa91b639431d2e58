#include "Orvane.Core/utility/EngineDebugDraw.h"

#include <cmath>

#include "platform/engine/DebugDraw.h"
#include "platform/engine/Gizmos.h"

using namespace Platform;

namespace Orvane::Utility {

namespace {

constexpr float kDegToRad = 0.017453292f;

// The engine's float sine and cosine: computed in double, narrowed.
float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

enum class Plane { XY, XZ, YZ };

// `origin` moved by `first` along the plane's first axis and `second` along its second.
Vector3 InPlane(Plane plane, Vector3 origin, float first, float second) {
    switch (plane) {
        case Plane::XY: return {origin.x + first, origin.y + second, origin.z};
        case Plane::XZ: return {origin.x + first, origin.y, origin.z + second};
        case Plane::YZ: break;
    }
    return {origin.x, origin.y + first, origin.z + second};
}

void Circle(Plane plane, Vector3 position, float radius, int32_t segments, Color color) {
    if (radius <= 0.f || segments < 1) return;
    const float step = (360.f / static_cast<float>(segments)) * kDegToRad;
    for (int32_t i = 0; i < segments; ++i) {
        const float a = step * static_cast<float>(i);
        const float b = step * static_cast<float>(i + 1);
        const Vector3 start = InPlane(plane, position, radius * Cos(a), radius * Sin(a));
        const Vector3 end = InPlane(plane, position, radius * Cos(b), radius * Sin(b));
        DebugDraw::DrawLine(start, end, color, 0.f, true);
    }
}

void Ellipse(Plane plane, Vector3 center, float xScale, float yScale, int32_t n) {
    if (n < 1) return;
    const float sx = xScale > 0.f ? xScale : 0.f;  // NaN counts as 0 too
    const float sy = yScale > 0.f ? yScale : 0.f;
    const auto point = [&](int32_t k) {
        const float angle = ((static_cast<float>(k) / static_cast<float>(n)) * 360.f) * kDegToRad;
        return InPlane(plane, center, sx * Sin(angle), sy * Cos(angle));
    };
    for (int32_t k = 0; k + 1 < n; ++k) Gizmos::DrawLine(point(k), point(k + 1));
    Gizmos::DrawLine(point(n - 1), point(0));
}

}  // namespace

void EngineDebugDraw::DrawCircleXY(Vector3 position, float radius, int32_t segments, Color color) {
    Circle(Plane::XY, position, radius, segments, color);
}
void EngineDebugDraw::DrawCircleXZ(Vector3 position, float radius, int32_t segments, Color color) {
    Circle(Plane::XZ, position, radius, segments, color);
}
void EngineDebugDraw::DrawCircleYZ(Vector3 position, float radius, int32_t segments, Color color) {
    Circle(Plane::YZ, position, radius, segments, color);
}
void EngineDebugDraw::DrawEllipseXY(Vector3 center, float xScale, float yScale, int32_t ellipseSegment) {
    Ellipse(Plane::XY, center, xScale, yScale, ellipseSegment);
}
void EngineDebugDraw::DrawEllipseXZ(Vector3 center, float xScale, float yScale, int32_t ellipseSegment) {
    Ellipse(Plane::XZ, center, xScale, yScale, ellipseSegment);
}
void EngineDebugDraw::DrawEllipseYZ(Vector3 center, float xScale, float yScale, int32_t ellipseSegment) {
    Ellipse(Plane::YZ, center, xScale, yScale, ellipseSegment);
}

void EngineDebugDraw::DrawString([[maybe_unused]] const String& text, [[maybe_unused]] Vector3 worldPosition,
                                 [[maybe_unused]] Color textColor, [[maybe_unused]] Vector2 anchor,
                                 [[maybe_unused]] float textSize) {}

}  // namespace Orvane::Utility
