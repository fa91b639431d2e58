#pragma once
// Utility::Engine's random and vector-math helpers: random numbers in a range,
// approximate float equality, per-component clamping and rounding, random
// points in a circle or sphere, the direction of an angle, the signed angle
// between 2D vectors and point-in-ellipse tests. Angles are in degrees.
// All arithmetic is 32-bit float except where a function says otherwise; the
// random functions draw from the engine's one shared generator.
#include <cstdint>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Orvane::Utility {

// One family of the helpers that Utility::Engine gathers (see Engine.h).
class EngineMath {
public:
    // The engine's integer range: min inclusive, max exclusive.
    static int32_t Random(int32_t min, int32_t max);
    // The engine's float range: both ends inclusive.
    static float Random(float min, float max);

    // |target - source| < max(1e-6 * max(|source|, |target|), 8 * the engine's
    // float epsilon), strictly; a NaN on either side gives false.
    static bool Approximately(float sourceValue, float targetValue);

    // Per component, the minimum tested first: below it gives the minimum, else
    // above the maximum gives the maximum, else the component (a NaN stays). A
    // minimum above its maximum is not an error.
    static Platform::Vector3 Clamp(Platform::Vector3 value, Platform::Vector3 min, Platform::Vector3 max);
    static Platform::Vector2 Clamp(Platform::Vector2 value, Platform::Vector2 min, Platform::Vector2 max);
    static Platform::Vector3 Clamp(Platform::Vector3 value, float minX, float minY, float minZ, float maxX, float maxY,
                                   float maxZ);
    static Platform::Vector2 Clamp(Platform::Vector2 value, float minX, float minY, float maxX, float maxY);

    // Each component widened to 64 bits, rounded to `decimals` digits with ties to
    // even, narrowed back. `decimals` outside 0 to 15 raises
    // ArgumentOutOfRangeException before anything is rounded.
    static Platform::Vector3 Round(Platform::Vector3 value, int32_t decimals);
    static Platform::Vector2 Round(Platform::Vector2 value, int32_t decimals);

    // center + u * r with u a random point of the unit disc (ball) and
    // r = max(radius, 0): one draw, made even when r is 0.
    static Platform::Vector2 GetRandomPointInCircle(Platform::Vector2 center, float radius);
    // r drawn first from [max(miniRadius, 0), maxRadius] (the upper end raised to
    // the lower when below it), then the point: two draws. The point can lie
    // closer to the centre than miniRadius.
    static Platform::Vector2 GetRandomPointInCircle(Platform::Vector2 center, float miniRadius, float maxRadius);
    static Platform::Vector3 GetRandomPointInSphere(Platform::Vector3 center, float radius);
    static Platform::Vector3 GetRandomPointInSphere(Platform::Vector3 center, float miniRadius, float maxRadius);

    // (cos a, sin a) normalised, for a = angle in radians; the zero vector when
    // its length is not above 0.00001.
    static Platform::Vector2 AngleToVector2D(float angle);
    // The angle between the vectors, 0 to 180 degrees, negated when the turn
    // from `from` to `to` is counter-clockwise: clockwise is positive here. 0 when
    // either vector is (nearly) zero.
    static float VectorAngle(Platform::Vector2 from, Platform::Vector2 to);

    // Strictly inside the axis-aligned ellipse around `center` in one plane
    // (XY: x and y, XZ: x and z, YZ: y and z; radiusX on the first axis); the
    // third coordinate is ignored. A zero radius or a NaN gives false.
    static bool IsPointContainedInEllipseXY(Platform::Vector3 point, Platform::Vector3 center, float radiusX,
                                            float radiusY);
    static bool IsPointContainedInEllipseXZ(Platform::Vector3 point, Platform::Vector3 center, float radiusX,
                                            float radiusY);
    static bool IsPointContainedInEllipseYZ(Platform::Vector3 point, Platform::Vector3 center, float radiusX,
                                            float radiusY);
};

}  // namespace Orvane::Utility
