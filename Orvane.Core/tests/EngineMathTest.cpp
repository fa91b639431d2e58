#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Orvane.Core/utility/Engine.h"
#include "TestSupport.h"
#include "platform/core/Errors.h"
#include "platform/engine/EngineRandom.h"

using namespace Platform;
using E = Orvane::Utility::Engine;
using Kind = EngineRandom::DrawKind;
using Draw = EngineRandom::Draw;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class EngineMathTest : public ::testing::Test {
protected:
    void SetUp() override { EngineRandom::BeginScript(); }
    void TearDown() override { EngineRandom::EndScript(); }
    static const std::vector<Draw>& Log() { return EngineRandom::DrawLog(); }
};

TEST_F(EngineMathTest, ApproximatelyUsesARelativeToleranceWithAnEpsilonFloor) {
    struct Case {
        float a, b;
        bool expected;
    };
    const float tiny = std::numeric_limits<float>::denorm_min();
    const std::vector<Case> cases = {
        {0.f, 0.f, true},           {1.f, 1.0000005f, true},   {1.f, 1.000002f, false}, {1000.f, 1000.0009f, true},
        {1000.f, 1000.002f, false}, {-1.f, -1.0000005f, true}, {0.f, tiny, true},  // within 8 epsilon
        {0.f, 1e-30f, false},  // far above 8 epsilon, far below 1e-6
        {kNaN, kNaN, false},        {kNaN, 1.f, false},        {kInf, kInf, false},  // inf - inf is NaN
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(E::Approximately(c.a, c.b), c.expected);
        EXPECT_EQ(E::Approximately(c.b, c.a), c.expected) << "symmetric";
    }
}

TEST_F(EngineMathTest, ClampTestsTheMinimumFirstAndAllowsCrossedBounds) {
    struct Case {
        Vector2 value, min, max, expected;
    };
    const std::vector<Case> cases = {
        {{5, 2}, {3, 0}, {1, 4}, {1, 2}},  // min above max in x: not below min, so the max
        {{2, 2}, {3, 0}, {1, 4}, {3, 2}},  // below the min wins
        {{-1, 9}, {0, 0}, {5, 5}, {0, 5}},
        {{2.5f, 3}, {0, 0}, {5, 5}, {2.5f, 3}},
    };
    for (const auto& c : cases) {
        const Vector2 v2 = E::Clamp(c.value, c.min, c.max);
        EXPECT_EQ(v2.x, c.expected.x);
        EXPECT_EQ(v2.y, c.expected.y);
        const Vector2 loose = E::Clamp(c.value, c.min.x, c.min.y, c.max.x, c.max.y);
        EXPECT_EQ(loose.x, c.expected.x);
        EXPECT_EQ(loose.y, c.expected.y);
        // The 3D forms carry the same pair in x/y and a z that passes.
        const Vector3 v3 =
            E::Clamp(Vector3(c.value.x, c.value.y, 7), Vector3(c.min.x, c.min.y, 6), Vector3(c.max.x, c.max.y, 8));
        EXPECT_EQ(v3.x, c.expected.x);
        EXPECT_EQ(v3.y, c.expected.y);
        EXPECT_EQ(v3.z, 7.f);
        const Vector3 l3 = E::Clamp(Vector3(c.value.x, c.value.y, 9), c.min.x, c.min.y, 6, c.max.x, c.max.y, 8);
        EXPECT_EQ(l3.x, c.expected.x);
        EXPECT_EQ(l3.y, c.expected.y);
        EXPECT_EQ(l3.z, 8.f) << "minima come first in the loose form";
    }
    EXPECT_TRUE(std::isnan(E::Clamp(Vector2(kNaN, 0), Vector2(0, 0), Vector2(1, 1)).x)) << "NaN passes";
}

TEST_F(EngineMathTest, RoundGoesToEvenOnTheWidenedValue) {
    const Vector3 r0 = E::Round(Vector3(0.5f, 1.5f, 2.5f), 0);
    EXPECT_EQ(r0.x, 0.f);
    EXPECT_EQ(r0.y, 2.f);
    EXPECT_EQ(r0.z, 2.f);
    const Vector2 r1 = E::Round(Vector2(1.25f, 2.35f), 1);
    EXPECT_EQ(r1.x, 1.2f) << "1.25 is exact, the tie goes to even";
    EXPECT_EQ(r1.y, 2.3f) << "2.35f is 2.3499999...";
    const Vector2 r3 = E::Round(Vector2(-3.14159f, 123.4567f), 3);
    EXPECT_EQ(r3.x, -3.142f);
    EXPECT_EQ(r3.y, 123.457f);
    const Vector2 big = E::Round(Vector2(3e20f, 1e-20f), 15);
    EXPECT_EQ(big.x, 3e20f);
    EXPECT_EQ(big.y, 0.f);
    EXPECT_TRUE(std::isnan(E::Round(Vector2(kNaN, 1), 2).x));
    EXPECT_EQ(E::Round(Vector2(1.5f, 0), 15).x, 1.5f);

    for (int32_t bad : {-1, 16}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(E::Round(Vector3(1, 2, 3), bad), ArgumentOutOfRangeException);
        try {
            E::Round(Vector2(1, 2), bad);
            FAIL();
        } catch (const ArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), String("digits"));
        }
    }
}

TEST_F(EngineMathTest, OneRadiusPointsTakeOneDrawEvenForAZeroRadius) {
    EngineRandom::QueueCircle({0.5f, -0.25f});
    const Vector2 p = E::GetRandomPointInCircle({10, 20}, 4);
    EXPECT_EQ(p, Vector2(12, 19));
    EngineRandom::QueueCircle({0.5f, -0.25f});
    const Vector2 c = E::GetRandomPointInCircle({10, 20}, -3);
    EXPECT_EQ(c.x, 10.f);
    EXPECT_EQ(c.y, 20.f) << "a negative radius is 0: the centre exactly";
    EngineRandom::QueueCircle({0.5f, -0.25f});
    EXPECT_EQ(E::GetRandomPointInCircle({10, 20}, kNaN), Vector2(10, 20)) << "NaN radius counts as 0";
    EngineRandom::QueueSphere({0.5f, -0.25f, 1});
    EXPECT_EQ(E::GetRandomPointInSphere({1, 2, 3}, 2), Vector3(2, 1.5f, 5));
    EngineRandom::QueueSphere({0.5f, -0.25f, 1});
    EXPECT_EQ(E::GetRandomPointInSphere({1, 2, 3}, 0), Vector3(1, 2, 3));
    EXPECT_EQ(Log(),
              (std::vector<Draw>{
                  {Kind::UnitCircle}, {Kind::UnitCircle}, {Kind::UnitCircle}, {Kind::UnitSphere}, {Kind::UnitSphere}}));
}

TEST_F(EngineMathTest, TwoRadiusPointsDrawTheRadiusBeforeThePoint) {
    struct Case {
        float mini, max;
        double lo, hi;
    };
    const std::vector<Case> cases = {
        {1, 3, 1, 3},
        {5, 2, 5, 5},   // the upper end raised to the lower
        {-2, 3, 0, 3},  // the lower end at least 0
        {-2, -4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mini << ", " << c.max);
        EngineRandom::BeginScript();
        EngineRandom::QueueFloat(2.f);
        EngineRandom::QueueCircle({0, 1});
        EXPECT_EQ(E::GetRandomPointInCircle({1, 1}, c.mini, c.max), Vector2(1, 3));
        EngineRandom::QueueFloat(2.f);
        EngineRandom::QueueSphere({0, 0, -0.5f});
        EXPECT_EQ(E::GetRandomPointInSphere({1, 1, 1}, c.mini, c.max), Vector3(1, 1, 0));
        EXPECT_EQ(Log(), (std::vector<Draw>{{Kind::FloatRange, c.lo, c.hi},
                                            {Kind::UnitCircle},
                                            {Kind::FloatRange, c.lo, c.hi},
                                            {Kind::UnitSphere}}));
    }
}

TEST_F(EngineMathTest, UnscriptedDrawsStayInTheirRanges) {
    EngineRandom::EndScript();
    EngineRandom::InitState(12345);
    bool sawMin = false;
    float closest = 10.f;
    for (int i = 0; i < 2000; ++i) {
        const int32_t n = E::Random(-2, 3);
        EXPECT_GE(n, -2);
        EXPECT_LT(n, 3);
        sawMin |= n == -2;
        const float f = E::Random(0.5f, 0.75f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 0.75f);
        const Vector2 p = E::GetRandomPointInCircle({3, 3}, 2);
        EXPECT_LE((p - Vector2(3, 3)).magnitude(), 2.f + 1e-5f);
        const Vector3 q = E::GetRandomPointInSphere({0, 0, 0}, 5, 2);
        EXPECT_LE(q.magnitude(), 5.f + 1e-4f) << "within the drawn radius";
        closest = std::fmin(closest, q.magnitude());
    }
    EXPECT_TRUE(sawMin);
    EXPECT_LT(closest, 5.f) << "not a ring: points fall inside the minimum radius";
    EXPECT_EQ(E::Random(5, 5), 5);
    EXPECT_EQ(E::Random(2.f, 2.f), 2.f);
    EXPECT_TRUE(Log().empty()) << "nothing is logged outside a script";
    EngineRandom::InitState(7);
    const int32_t first = E::Random(0, 1000000);
    EngineRandom::InitState(7);
    EXPECT_EQ(E::Random(0, 1000000), first) << "a seed repeats its draws";
}

TEST_F(EngineMathTest, RandomForwardsToTheEngineRanges) {
    EngineRandom::QueueInt(41);
    EngineRandom::QueueFloat(0.125f);
    EXPECT_EQ(E::Random(1, 100), 41);
    EXPECT_EQ(E::Random(1.0f, 2.5f), 0.125f);
    EXPECT_EQ(Log(), (std::vector<Draw>{{Kind::IntRange, 1, 100}, {Kind::FloatRange, 1, 2.5}}));
}

TEST_F(EngineMathTest, AngleToVector2DUsesTheEnginesDegreeConstant) {
    const Vector2 zero = E::AngleToVector2D(0);
    EXPECT_EQ(zero.x, 1.f);
    EXPECT_EQ(zero.y, 0.f);
    const Vector2 right = E::AngleToVector2D(90);
    EXPECT_NEAR(right.x, -4.371139e-8f, 1e-12f) << "not exactly 0";
    EXPECT_EQ(right.y, 1.f);
    const Vector2 v = E::AngleToVector2D(-135);
    EXPECT_NEAR(v.x, -std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(v.y, -std::sqrt(0.5f), 1e-6f);
    const Vector2 n = E::AngleToVector2D(kNaN);
    EXPECT_EQ(n.x, 0.f) << "no length: the zero vector";
    EXPECT_EQ(n.y, 0.f);
}

TEST_F(EngineMathTest, VectorAngleIsPositiveClockwise) {
    struct Case {
        Vector2 from, to;
        float expected;
    };
    const std::vector<Case> cases = {
        {{1, 0}, {0, 1}, -90}, {{0, 1}, {1, 0}, 90},  {{1, 0}, {-1, 0}, 180},          {{0, 0}, {1, 0}, 0},
        {{1, 0}, {3, 0}, 0},   {{2, 0}, {1, -1}, 45}, {{1e-9f, 0}, {1e-9f, 1e-9f}, 0},  // product of lengths below
                                                                                        // 1e-15
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        EXPECT_NEAR(E::VectorAngle(c.from, c.to), c.expected, 1e-4f);
    }
}

TEST_F(EngineMathTest, EllipseContainmentIsStrictInEachPlane) {
    using Fn = bool (*)(Vector3, Vector3, float, float);
    struct Plane {
        const char* name;
        Fn fn;
        Vector3 (*place)(float a, float b, float other);
    };
    const std::vector<Plane> planes = {
        {"XY", &E::IsPointContainedInEllipseXY, [](float a, float b, float o) { return Vector3(a, b, o); }},
        {"XZ", &E::IsPointContainedInEllipseXZ, [](float a, float b, float o) { return Vector3(a, o, b); }},
        {"YZ", &E::IsPointContainedInEllipseYZ, [](float a, float b, float o) { return Vector3(o, a, b); }},
    };
    for (const auto& p : planes) {
        SCOPED_TRACE(p.name);
        const Vector3 center = p.place(1, -1, 0);
        EXPECT_FALSE(p.fn(p.place(3, -1, 5), center, 2, 1)) << "on the boundary";
        EXPECT_TRUE(p.fn(p.place(2.9f, -1, 5), center, 2, 1));
        EXPECT_TRUE(p.fn(p.place(2.9f, -1, -500), center, 2, 1)) << "the third axis is ignored";
        EXPECT_TRUE(p.fn(p.place(1, -1.9f, 0), center, 2, 1));
        EXPECT_FALSE(p.fn(p.place(1, -2.1f, 0), center, 2, 1)) << "radiusY on the second axis";
        EXPECT_FALSE(p.fn(center, center, 0, 1)) << "a zero radius never contains";
        EXPECT_FALSE(p.fn(p.place(kNaN, -1, 0), center, 2, 1));
    }
}

}  // namespace
