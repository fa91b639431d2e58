#include "Orvane.Core/utility/EngineMath.h"

#include <cmath>

#include "platform/core/Errors.h"
#include "platform/core/NumberFormat.h"
#include "platform/engine/EngineRandom.h"
#include "platform/math/Mathf.h"

using namespace Platform;

namespace Orvane::Utility {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

float ClampOne(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

void CheckDecimals(int32_t decimals) {
    if (decimals < 0 || decimals > 15)
        throw ArgumentOutOfRangeException("digits", "Rounding digits must be between 0 and 15, inclusive.");
}

float RoundOne(float v, int32_t decimals) { return static_cast<float>(NumberFormat::RoundDecimals(v, decimals)); }

float DrawRadius(float miniRadius, float maxRadius) {
    const float lo = Mathf::Max(miniRadius, 0.f);
    const float hi = lo > maxRadius ? lo : maxRadius;
    return EngineRandom::Range(lo, hi);
}

bool InEllipse(float ca, float pa, float cb, float pb, float ra, float rb) {
    const float da = ca - pa, db = cb - pb;
    return da * da / (ra * ra) + db * db / (rb * rb) < 1.f;
}

}  // namespace

int32_t EngineMath::Random(int32_t min, int32_t max) { return EngineRandom::Range(min, max); }

float EngineMath::Random(float min, float max) { return EngineRandom::Range(min, max); }

bool EngineMath::Approximately(float sourceValue, float targetValue) {
    const float tolerance =
        Mathf::Max(1e-6f * Mathf::Max(std::fabs(sourceValue), std::fabs(targetValue)), Mathf::Epsilon() * 8.f);
    return std::fabs(targetValue - sourceValue) < tolerance;
}

Vector3 EngineMath::Clamp(Vector3 value, Vector3 min, Vector3 max) {
    return {ClampOne(value.x, min.x, max.x), ClampOne(value.y, min.y, max.y), ClampOne(value.z, min.z, max.z)};
}

Vector2 EngineMath::Clamp(Vector2 value, Vector2 min, Vector2 max) {
    return {ClampOne(value.x, min.x, max.x), ClampOne(value.y, min.y, max.y)};
}

Vector3 EngineMath::Clamp(Vector3 value, float minX, float minY, float minZ, float maxX, float maxY, float maxZ) {
    return Clamp(value, Vector3(minX, minY, minZ), Vector3(maxX, maxY, maxZ));
}

Vector2 EngineMath::Clamp(Vector2 value, float minX, float minY, float maxX, float maxY) {
    return Clamp(value, Vector2(minX, minY), Vector2(maxX, maxY));
}

Vector3 EngineMath::Round(Vector3 value, int32_t decimals) {
    CheckDecimals(decimals);
    const float x = RoundOne(value.x, decimals);
    const float y = RoundOne(value.y, decimals);
    const float z = RoundOne(value.z, decimals);
    return {x, y, z};
}

Vector2 EngineMath::Round(Vector2 value, int32_t decimals) {
    CheckDecimals(decimals);
    const float x = RoundOne(value.x, decimals);
    const float y = RoundOne(value.y, decimals);
    return {x, y};
}

Vector2 EngineMath::GetRandomPointInCircle(Vector2 center, float radius) {
    const float r = Mathf::Max(radius, 0.f);
    return center + EngineRandom::insideUnitCircle() * r;
}

Vector2 EngineMath::GetRandomPointInCircle(Vector2 center, float miniRadius, float maxRadius) {
    const float r = DrawRadius(miniRadius, maxRadius);
    return center + EngineRandom::insideUnitCircle() * r;
}

Vector3 EngineMath::GetRandomPointInSphere(Vector3 center, float radius) {
    const float r = Mathf::Max(radius, 0.f);
    return center + EngineRandom::insideUnitSphere() * r;
}

Vector3 EngineMath::GetRandomPointInSphere(Vector3 center, float miniRadius, float maxRadius) {
    const float r = DrawRadius(miniRadius, maxRadius);
    return center + EngineRandom::insideUnitSphere() * r;
}

Vector2 EngineMath::AngleToVector2D(float angle) {
    const float a = angle * kDegToRad;
    const Vector2 v(static_cast<float>(std::cos(static_cast<double>(a))),
                    static_cast<float>(std::sin(static_cast<double>(a))));
    return v.normalized();
}

float EngineMath::VectorAngle(Vector2 from, Vector2 to) {
    const float d = std::sqrt((from.x * from.x + from.y * from.y) * (to.x * to.x + to.y * to.y));
    float angle = 0.f;
    if (!(d < 1e-15f)) {
        const float c = ClampOne((from.x * to.x + from.y * to.y) / d, -1.f, 1.f);
        angle = static_cast<float>(std::acos(static_cast<double>(c))) * kRadToDeg;
    }
    const float cross = from.x * to.y - from.y * to.x;
    return cross > 0.f ? -angle : angle;
}

bool EngineMath::IsPointContainedInEllipseXY(Vector3 point, Vector3 center, float radiusX, float radiusY) {
    return InEllipse(center.x, point.x, center.y, point.y, radiusX, radiusY);
}

bool EngineMath::IsPointContainedInEllipseXZ(Vector3 point, Vector3 center, float radiusX, float radiusY) {
    return InEllipse(center.x, point.x, center.z, point.z, radiusX, radiusY);
}

bool EngineMath::IsPointContainedInEllipseYZ(Vector3 point, Vector3 center, float radiusX, float radiusY) {
    return InEllipse(center.y, point.y, center.z, point.z, radiusX, radiusY);
}

}  // namespace Orvane::Utility
