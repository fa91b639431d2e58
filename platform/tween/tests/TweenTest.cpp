// The fade tween over scaled time.
#include <gtest/gtest.h>

#include "platform/tests/EngineFixture.h"
#include "platform/tween/Tween.h"

using namespace Platform;

namespace {

class TweenTest : public PlatformTest::EngineFixture {
protected:
    Ref<UI::FadingGroup> Group() { return SceneObject::Create("g")->AddComponent<UI::FadingGroup>(); }
};

TEST_F(TweenTest, FadeIsLinearOverScaledTimeThenCallsBackOnce) {
    auto g = Group();
    int done = 0;
    Tween::Fade(g, 0.0f, 0.3f)->OnComplete([&] { ++done; });
    Engine::Step(0.1f);
    EXPECT_NEAR(g->alpha(), 2.0f / 3.0f, 1e-5f);
    Engine::Step(0.1f);
    EXPECT_EQ(done, 0);
    Engine::Step(0.1f);
    EXPECT_FLOAT_EQ(g->alpha(), 0.0f);
    EXPECT_EQ(done, 1);
    Engine::Step(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTheFade) {
    auto g = Group();
    int done = 0;
    Tween::Fade(g, 0.0f, 0.3f)->OnComplete([&] { ++done; });
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 20; ++i) Engine::Step(0.1f);
    EXPECT_FLOAT_EQ(g->alpha(), 1.0f);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, ADestroyedTargetOrAKillEndsWithoutTheCallback) {
    auto g = Group();
    int done = 0;
    Tween::Fade(g, 0.0f, 0.3f)->OnComplete([&] { ++done; });
    auto killed = Tween::Fade(Group(), 0.0f, 0.3f);
    killed->OnComplete([&] { ++done; });
    killed->Kill();
    EngineObject::DestroyImmediate(Ref<EngineObject>(g->gameObject()));
    for (int i = 0; i < 5; ++i) Engine::Step(0.1f);
    EXPECT_EQ(done, 0);
    EXPECT_THROW(Tween::Fade(nullptr, 0.0f, 1.0f), NullReferenceException);
}

}  // namespace
