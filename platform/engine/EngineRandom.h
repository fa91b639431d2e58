#pragma once
// The engine's one shared random generator: ranges and random points of the
// unit disc and the unit ball, drawn from the platform's generator
// (platform/core/Random.h). Main thread only, like every engine facility.
//
// Tests script it: answers queued per kind of draw are handed out, in queue
// order, instead of drawn ones (unchecked, so a test can give any value), and
// between BeginScript and EndScript every draw, scripted or not, is written to
// the draw log with its arguments (outside a script nothing is kept).
#include <cstdint>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

class EngineRandom {
public:
    // [min, max); when max is not above min the result is min.
    static int32_t Range(int32_t min, int32_t max);
    // Between min and max with both ends reachable, in either order of the bounds.
    static float Range(float min, float max);
    // A uniform point of the disc of radius 1 (its edge included).
    static Vector2 insideUnitCircle();
    // A uniform point of the ball of radius 1 (its surface included).
    static Vector3 insideUnitSphere();
    // Restarts the generator from a seed: the same seed gives the same draws.
    static void InitState(int32_t seed);

    enum class DrawKind { IntRange, FloatRange, UnitCircle, UnitSphere };
    struct Draw {
        DrawKind kind{};
        double min = 0, max = 0;  // the range's arguments; 0 for the points
        friend bool operator==(const Draw&, const Draw&) = default;
    };
    static void QueueInt(int32_t answer);
    static void QueueFloat(float answer);
    static void QueueCircle(Vector2 answer);
    static void QueueSphere(Vector3 answer);
    static const std::vector<Draw>& DrawLog();
    // Starts an empty draw log.
    static void BeginScript();
    // Drops the queued answers and the draw log and stops logging.
    static void EndScript();
};

}  // namespace Platform
