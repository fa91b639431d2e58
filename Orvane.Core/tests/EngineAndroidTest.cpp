#include <gtest/gtest.h>

#include "Orvane.Core/utility/Engine.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/tests/EngineFixture.h"

namespace {

using Orvane::Utility::Engine;

class QuitInFrame : public Platform::Behaviour {
public:
    int frames = 0;

protected:
    void Update() override {
        if (++frames == 2) Engine::Quit();
    }
};

class EngineAndroidTest : public PlatformTest::EngineFixture {};

TEST_F(EngineAndroidTest, QuitEndsTheFrameLoopAfterTheFrameThatAskedForIt) {
    auto q = Platform::SceneObject::Create("quitter")->AddComponent<QuitInFrame>();
    EXPECT_FALSE(Platform::Application::IsQuitRequested());
    const int32_t frames = Platform::Engine::Run(100);
    EXPECT_TRUE(Platform::Application::IsQuitRequested());
    EXPECT_EQ(q->frames, 2);
    EXPECT_EQ(frames, 2);
}

}  // namespace
