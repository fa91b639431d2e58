#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Orvane.Core/tests/TestSupport.h"
#include "Orvane.Core/utility/Engine.h"
#include "platform/engine/DebugDraw.h"
#include "platform/engine/Gizmos.h"
#include "platform/engine/Gui.h"

namespace {

using namespace Platform;
using Orvane::Utility::Engine;
using ::testing::IsEmpty;

class UtilityDebugDraw : public OrvaneTest::EngineTest {};

::testing::AssertionResult Near(Vector3 a, Vector3 b) {
    if (std::fabs(a.x - b.x) < 1e-6f && std::fabs(a.y - b.y) < 1e-6f && std::fabs(a.z - b.z) < 1e-6f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

TEST_F(UtilityDebugDraw, AFourSegmentCircleRunsThroughTheFourAxisPointsForOneFrameWithDepthTest) {
    Engine::DrawCircleXY({0, 0, 5}, 1.f, 4, Color::red());
    const auto& lines = DebugDraw::Lines();
    ASSERT_EQ(lines.size(), 4u);
    const Vector3 pts[] = {{1, 0, 5}, {0, 1, 5}, {-1, 0, 5}, {0, -1, 5}, {1, 0, 5}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(lines[i].start, pts[i])) << i;
        EXPECT_TRUE(Near(lines[i].end, pts[i + 1])) << i;
        EXPECT_EQ(lines[i].start.z, 5.f);
        EXPECT_EQ(lines[i].color, Color::red());
        EXPECT_EQ(lines[i].duration, 0.f);
        EXPECT_TRUE(lines[i].depthTest);
    }
    EXPECT_THAT(Gizmos::Lines(), IsEmpty());
}

TEST_F(UtilityDebugDraw, EachCirclePlaneStartsOnItsFirstAxisAndTurnsTowardItsSecond) {
    struct Case {
        void (*draw)(Vector3, float, int32_t, Color) = nullptr;
        Vector3 start, quarter;
    };
    const Vector3 c{1, 2, 3};
    const Case cases[] = {
        {&Engine::DrawCircleXY, {3, 2, 3}, {1, 4, 3}},
        {&Engine::DrawCircleXZ, {3, 2, 3}, {1, 2, 5}},
        {&Engine::DrawCircleYZ, {1, 4, 3}, {1, 2, 5}},
    };
    for (const Case& k : cases) {
        DebugDraw::Clear();
        k.draw(c, 2.f, 4, Color::white());
        ASSERT_EQ(DebugDraw::Lines().size(), 4u);
        EXPECT_TRUE(Near(DebugDraw::Lines()[0].start, k.start));
        EXPECT_TRUE(Near(DebugDraw::Lines()[0].end, k.quarter));
    }
}

TEST_F(UtilityDebugDraw, TheCircleAnglesAreProductsOfTheFloatStep) {
    Engine::DrawCircleXY({0, 0, 0}, 1.f, 7, Color::white());
    const float step = (360.f / 7.f) * 0.017453292f;
    const float a = step * 5.f;
    const Vector3 want{static_cast<float>(std::cos(static_cast<double>(a))),
                       static_cast<float>(std::sin(static_cast<double>(a))), 0.f};
    EXPECT_EQ(DebugDraw::Lines()[5].start.x, want.x);
    EXPECT_EQ(DebugDraw::Lines()[5].start.y, want.y);
}

TEST_F(UtilityDebugDraw, NoRadiusOrNoSegmentsDrawsNothing) {
    Engine::DrawCircleXZ({0, 0, 0}, 0.f, 8, Color::white());
    Engine::DrawCircleXZ({0, 0, 0}, -1.f, 8, Color::white());
    Engine::DrawCircleXZ({0, 0, 0}, 1.f, 0, Color::white());
    Engine::DrawCircleYZ({0, 0, 0}, 1.f, -4, Color::white());
    EXPECT_THAT(DebugDraw::Lines(), IsEmpty());
}

TEST_F(UtilityDebugDraw, AFourPointEllipseClosesItsLoopInTheCurrentGizmoColour) {
    Gizmos::SetColor(Color::cyan());
    Engine::DrawEllipseXY({0, 0, 0}, 2.f, 1.f, 4);
    const auto& lines = Gizmos::Lines();
    ASSERT_EQ(lines.size(), 4u);
    const Vector3 pts[] = {{0, 1, 0}, {2, 0, 0}, {0, -1, 0}, {-2, 0, 0}, {0, 1, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Near(lines[i].from, pts[i])) << i;
        EXPECT_TRUE(Near(lines[i].to, pts[i + 1])) << i;
        EXPECT_EQ(lines[i].color, Color::cyan());
    }
    EXPECT_THAT(DebugDraw::Lines(), IsEmpty());
}

TEST_F(UtilityDebugDraw, EachEllipsePlanePutsTheFirstScaleOnItsFirstAxis) {
    struct Case {
        void (*draw)(Vector3, float, float, int32_t) = nullptr;
        Vector3 first, second;  // point 0 (second axis) and point 1 (first axis)
    };
    const Case cases[] = {
        {&Engine::DrawEllipseXY, {0, 1, 0}, {2, 0, 0}},
        {&Engine::DrawEllipseXZ, {0, 0, 1}, {2, 0, 0}},
        {&Engine::DrawEllipseYZ, {0, 0, 1}, {0, 2, 0}},
    };
    for (const Case& k : cases) {
        Gizmos::Clear();
        k.draw({0, 0, 0}, 2.f, 1.f, 4);
        ASSERT_EQ(Gizmos::Lines().size(), 4u);
        EXPECT_TRUE(Near(Gizmos::Lines()[0].from, k.first));
        EXPECT_TRUE(Near(Gizmos::Lines()[0].to, k.second));
    }
}

TEST_F(UtilityDebugDraw, ANegativeScaleCountsAsZero) {
    Engine::DrawEllipseXY({5, 0, 0}, -1.f, 1.f, 6);
    ASSERT_EQ(Gizmos::Lines().size(), 6u);
    for (const GizmoLine& l : Gizmos::Lines()) {
        EXPECT_EQ(l.from.x, 5.f);
        EXPECT_EQ(l.to.x, 5.f);
    }
}

TEST_F(UtilityDebugDraw, NoPointsDrawNothingAndOnePointDrawsOneLineOfLengthZero) {
    Engine::DrawEllipseYZ({1, 2, 3}, 1.f, 1.f, 0);
    Engine::DrawEllipseYZ({1, 2, 3}, 1.f, 1.f, -2);
    EXPECT_THAT(Gizmos::Lines(), IsEmpty());
    Engine::DrawEllipseYZ({1, 2, 3}, 1.f, 1.f, 1);
    ASSERT_EQ(Gizmos::Lines().size(), 1u);
    EXPECT_EQ(Gizmos::Lines()[0].from, Gizmos::Lines()[0].to);
    EXPECT_TRUE(Near(Gizmos::Lines()[0].from, {1, 2, 4}));
}

class TextDrawer : public Behaviour {
protected:
    void OnGUI() override { Engine::DrawString("hello", {1, 2, 3}, Color::red(), {0.5f, 0.5f}); }
};

TEST_F(UtilityDebugDraw, DrawStringDrawsNothingAnywhere) {
    SceneObject::Create("Text")->AddComponent<TextDrawer>();
    Engine::DrawString(nullptr, {}, Color::clear(), {}, -3.f);
    Platform::Engine::Step(0.016f);
    EXPECT_THAT(DebugDraw::Lines(), IsEmpty());
    EXPECT_THAT(Gizmos::Lines(), IsEmpty());
    EXPECT_THAT(Gui::LastPass(), IsEmpty());
}

}  // namespace
