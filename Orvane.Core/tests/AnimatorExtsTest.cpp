#include <gtest/gtest.h>

#include <vector>

#include "Orvane.Core/extensions/AnimatorExts.h"
#include "Orvane.Core/extensions/VectorExts.h"
#include "TestSupport.h"

using namespace Platform;
using Orvane::AnimatorExts;
using Orvane::VectorExts;

namespace {

class AnimatorExtsTest : public OrvaneTest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        animator = SceneObject::Create("hero")->AddComponent<Animator>();
        animator->SetLayerCount(2);
    }
    Ref<Animator> animator;
};

TEST_F(AnimatorExtsTest, CrossFadeProgressIsTheFractionOfTheStateFadedFrom) {
    struct Case {
        float time;
        bool fading;
        float expected;
    };
    const std::vector<Case> cases = {
        {3.25f, false, 1.0f}, {0.f, false, 1.0f},     {3.25f, true, 0.25f}, {0.75f, true, 0.75f},
        {2.f, true, 0.f},     {-0.25f, true, -0.25f}, {-1.5f, true, -0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.time << (c.fading ? " fading" : ""));
        animator->SetCurrentState(1, "Run", c.time);
        animator->SetNextState(1, "Jump", 0.1f);
        if (!c.fading) animator->ClearNextState(1);
        EXPECT_EQ(AnimatorExts::GetCrossFadeProgress(animator, 1), c.expected);
    }
    animator->SetCurrentState(0, "Idle", 4.5f);
    EXPECT_EQ(AnimatorExts::GetCrossFadeProgress(animator), 1.0f) << "layer 0 has no fade";
    animator->SetNextState(0, "Walk", 0.9f);
    EXPECT_EQ(AnimatorExts::GetCrossFadeProgress(animator), 0.5f) << "not the progress of the fade (0.9)";
    EXPECT_EQ(AnimatorExts::GetCrossFadeProgress(animator), AnimatorExts::GetCrossFadeProgress(animator, 0));
    EXPECT_THROW(AnimatorExts::GetCrossFadeProgress(animator, 2), ArgumentOutOfRangeException);
    EXPECT_THROW(AnimatorExts::GetCrossFadeProgress(animator, -1), ArgumentOutOfRangeException);
}

TEST_F(AnimatorExtsTest, LayerZeroQueries) {
    animator->SetCurrentState(0, "Attack", 2.5f);
    animator->SetCurrentState(1, "Wave", 0.25f);
    animator->SetCurrentClips(1, {"wave_clip"});
    EXPECT_TRUE(AnimatorExts::IsAnimationPlaying(animator, "Attack"));
    EXPECT_TRUE(AnimatorExts::IsAnimationPlaying(animator, "Base Layer.Attack")) << "the full path name";
    EXPECT_FALSE(AnimatorExts::IsAnimationPlaying(animator, "attack"));
    EXPECT_FALSE(AnimatorExts::IsAnimationPlaying(animator, "Wave")) << "layer 1 is not asked";
    EXPECT_EQ(AnimatorExts::CurrentNormalizedTime(animator), 2.5f) << "not wrapped";

    EXPECT_EQ(AnimatorExts::GetCurrentClipName(animator), String("")) << "no clips";
    EXPECT_FALSE(AnimatorExts::GetCurrentClipName(animator).IsNull());
    animator->SetCurrentClips(0, {"attack_a", "attack_b"});
    EXPECT_EQ(AnimatorExts::GetCurrentClipName(animator), String("attack_a"));
}

TEST_F(AnimatorExtsTest, AnAnimatorWithoutAStatePlaysNothing) {
    auto fresh = SceneObject::Create("fresh")->AddComponent<Animator>();
    EXPECT_FALSE(AnimatorExts::IsAnimationPlaying(fresh, ""));
    EXPECT_FALSE(AnimatorExts::IsAnimationPlaying(fresh, String()));
    EXPECT_EQ(AnimatorExts::CurrentNormalizedTime(fresh), 0.f);
    EXPECT_EQ(AnimatorExts::GetCrossFadeProgress(fresh), 1.f);
}

TEST_F(AnimatorExtsTest, AMissingReceiverRaises) {
    for (const Ref<Animator>& a : {Ref<Animator>(), [&] {
                                       EngineObject::DestroyImmediate(animator->gameObject());
                                       return animator;
                                   }()}) {
        EXPECT_THROW(AnimatorExts::GetCrossFadeProgress(a), NullReferenceException);
        EXPECT_THROW(AnimatorExts::IsAnimationPlaying(a, "x"), NullReferenceException);
        EXPECT_THROW(AnimatorExts::GetCurrentClipName(a), NullReferenceException);
        EXPECT_THROW(AnimatorExts::CurrentNormalizedTime(a), NullReferenceException);
    }
}

TEST(AnimatorVectorExts, ConvertToVector3LiftsOntoTheGroundPlane) {
    const Vector3 v = VectorExts::ConvertToVector3({2, 3});
    EXPECT_EQ(v.x, 2.f);
    EXPECT_EQ(v.y, 0.f);
    EXPECT_EQ(v.z, 3.f);
    const Vector3 w = VectorExts::ConvertToVector3({-0.5f, 1e30f});
    EXPECT_EQ(w.x, -0.5f);
    EXPECT_EQ(w.z, 1e30f);
}

}  // namespace
