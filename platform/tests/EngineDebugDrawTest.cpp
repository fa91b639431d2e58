#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/DebugDraw.h"
#include "platform/engine/Gizmos.h"
#include "platform/tests/EngineFixture.h"

namespace {

using namespace Platform;
using ::testing::IsEmpty;

class EngineDebugDraw : public PlatformTest::EngineFixture {};

TEST_F(EngineDebugDraw, DebugLinesAreRecordedWithAllTheirArguments) {
    DebugDraw::DrawLine({0, 0, 0}, {1, 2, 3}, Color::red(), 2.f, false);
    DebugDraw::DrawLine({1, 1, 1}, {2, 2, 2});
    ASSERT_EQ(DebugDraw::Lines().size(), 2u);
    const DebugLine& a = DebugDraw::Lines()[0];
    EXPECT_EQ(a.end, Vector3(1, 2, 3));
    EXPECT_EQ(a.color, Color::red());
    EXPECT_EQ(a.duration, 2.f);
    EXPECT_FALSE(a.depthTest);
    const DebugLine& b = DebugDraw::Lines()[1];
    EXPECT_EQ(b.color, Color::white());
    EXPECT_EQ(b.duration, 0.f);
    EXPECT_TRUE(b.depthTest);
}

TEST_F(EngineDebugDraw, ALineStaysForItsDurationAndOneOfDurationZeroForItsFrameOnly) {
    DebugDraw::DrawLine({}, {1, 0, 0}, Color::red(), 0.15f);
    DebugDraw::DrawLine({}, {0, 1, 0});
    Engine::Step(0.1f);
    ASSERT_EQ(DebugDraw::Lines().size(), 1u);
    EXPECT_EQ(DebugDraw::Lines()[0].end, Vector3(1, 0, 0));
    Engine::Step(0.1f);
    EXPECT_THAT(DebugDraw::Lines(), IsEmpty());
}

TEST_F(EngineDebugDraw, GizmoLinesTakeTheColourCurrentAtEachCallAndLastOneFrame) {
    EXPECT_EQ(Gizmos::color(), Color::white());
    Gizmos::DrawLine({}, {1, 0, 0});
    Gizmos::SetColor(Color::green());
    Gizmos::DrawLine({}, {0, 1, 0});
    ASSERT_EQ(Gizmos::Lines().size(), 2u);
    EXPECT_EQ(Gizmos::Lines()[0].color, Color::white());
    EXPECT_EQ(Gizmos::Lines()[1].color, Color::green());
    EXPECT_EQ(Gizmos::Lines()[1].to, Vector3(0, 1, 0));
    Engine::Step(0.f);
    EXPECT_THAT(Gizmos::Lines(), IsEmpty());
    EXPECT_EQ(Gizmos::color(), Color::green());
    Engine::Reset();
    EXPECT_EQ(Gizmos::color(), Color::white());
}

}  // namespace
