#include "platform/engine/EngineRandom.h"

#include <algorithm>
#include <deque>

#include "platform/core/Random.h"

namespace Platform {

namespace {

struct State {
    Random generator;
    std::deque<int32_t> ints;
    std::deque<float> floats;
    std::deque<Vector2> circles;
    std::deque<Vector3> spheres;
    std::vector<EngineRandom::Draw> log;
    bool recording = false;
};

State& S() {
    static State* s = new State();  // lives for the process, like the engine state
    return *s;
}

template <class T>
bool Pop(std::deque<T>& q, T& out) {
    if (q.empty()) return false;
    out = q.front();
    q.pop_front();
    return true;
}

// [-1, 1] on a grid of 2^-24, both ends reachable.
float Signed(Random& g) {
    return static_cast<float>(static_cast<double>(g.NextBelow((1u << 25) + 1)) / (1u << 24) - 1.0);
}

void Record(State& s, EngineRandom::Draw d) {
    if (s.recording) s.log.push_back(d);
}

}  // namespace

int32_t EngineRandom::Range(int32_t min, int32_t max) {
    State& s = S();
    Record(s, {DrawKind::IntRange, static_cast<double>(min), static_cast<double>(max)});
    int32_t answer;
    if (Pop(s.ints, answer)) return answer;
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int32_t>(min + static_cast<int64_t>(s.generator.NextBelow(span)));
}

float EngineRandom::Range(float min, float max) {
    State& s = S();
    Record(s, {DrawKind::FloatRange, min, max});
    float answer;
    if (Pop(s.floats, answer)) return answer;
    const float u = static_cast<float>(s.generator.NextBelow((1u << 24) + 1)) / static_cast<float>(1u << 24);
    const float v = min + (max - min) * u;
    // Rounding of the last step may leave the interval by one unit.
    const float lo = std::min(min, max), hi = std::max(min, max);
    return v < lo ? lo : (v > hi ? hi : v);
}

Vector2 EngineRandom::insideUnitCircle() {
    State& s = S();
    Record(s, {DrawKind::UnitCircle});
    Vector2 answer;
    if (Pop(s.circles, answer)) return answer;
    for (;;) {
        const Vector2 p(Signed(s.generator), Signed(s.generator));
        if (p.sqrMagnitude() <= 1.f) return p;
    }
}

Vector3 EngineRandom::insideUnitSphere() {
    State& s = S();
    Record(s, {DrawKind::UnitSphere});
    Vector3 answer;
    if (Pop(s.spheres, answer)) return answer;
    for (;;) {
        const Vector3 p(Signed(s.generator), Signed(s.generator), Signed(s.generator));
        if (p.sqrMagnitude() <= 1.f) return p;
    }
}

void EngineRandom::InitState(int32_t seed) { S().generator = Random(seed); }

void EngineRandom::QueueInt(int32_t answer) { S().ints.push_back(answer); }
void EngineRandom::QueueFloat(float answer) { S().floats.push_back(answer); }
void EngineRandom::QueueCircle(Vector2 answer) { S().circles.push_back(answer); }
void EngineRandom::QueueSphere(Vector3 answer) { S().spheres.push_back(answer); }

const std::vector<EngineRandom::Draw>& EngineRandom::DrawLog() { return S().log; }

void EngineRandom::BeginScript() {
    EndScript();
    S().recording = true;
}

void EngineRandom::EndScript() {
    State& s = S();
    s.recording = false;
    s.ints.clear();
    s.floats.clear();
    s.circles.clear();
    s.spheres.clear();
    s.log.clear();
}

}  // namespace Platform
