// Load-time hooks, the start-up splash and the worker threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/engine/LoadHooks.h"
#include "platform/engine/SplashScreen.h"
#include "platform/engine/ThreadPool.h"
#include "platform/tests/EngineFixture.h"

using namespace Platform;

namespace {

class StartupTest : public PlatformTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        LoadHooks::Clear();
        SplashScreen::Reset();
    }
    void TearDown() override {
        LoadHooks::Clear();
        SplashScreen::Reset();
        EngineFixture::TearDown();
    }
};

TEST_F(StartupTest, HooksRunInRegistrationOrderAtTheirPointOnly) {
    std::vector<int> ran;
    LoadHooks::Register(LoadHookPoint::BeforeSplashScreen, "a", [&] { ran.push_back(1); });
    LoadHooks::Register(LoadHookPoint::AfterSceneLoad, "b", [&] { ran.push_back(9); });
    LoadHooks::Register(LoadHookPoint::BeforeSplashScreen, "c", [&] { ran.push_back(2); });
    LoadHooks::Run(LoadHookPoint::BeforeSplashScreen);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(LoadHooks::Count(LoadHookPoint::AfterSceneLoad), 1);
}

TEST_F(StartupTest, AFailingHookIsLoggedAndTheNextStillRuns) {
    bool second = false;
    LoadHooks::Register(LoadHookPoint::BeforeSplashScreen, "bad", [] { throw InvalidOperationException("boom"); });
    LoadHooks::Register(LoadHookPoint::BeforeSplashScreen, "good", [&] { second = true; });
    LoadHooks::Run(LoadHookPoint::BeforeSplashScreen);
    EXPECT_TRUE(second);
    EXPECT_EQ(ExceptionCount(), 1);
}

TEST_F(StartupTest, ANullHookIsRefused) {
    EXPECT_THROW(LoadHooks::Register(LoadHookPoint::BeforeSplashScreen, "x", nullptr), ArgumentNullException);
}

TEST_F(StartupTest, AnImmediateStopFromAWorkerEndsTheSplashAtOnce) {
    const auto main = std::this_thread::get_id();
    LoadHooks::Register(LoadHookPoint::BeforeSplashScreen, "skip", [] {
        ThreadPool::QueueUserWorkItem([] { SplashScreen::Stop(SplashScreenStopBehavior::StopImmediate); });
    });
    LoadHooks::Run(LoadHookPoint::BeforeSplashScreen);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(SplashScreen::Show(30.0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(SplashScreen::isFinished());
    auto stops = SplashScreen::Stops();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].behavior, SplashScreenStopBehavior::StopImmediate);
    EXPECT_NE(stops[0].thread, main);
}

TEST_F(StartupTest, ASplashNobodyStopsPlaysItsTime) {
    EXPECT_FALSE(SplashScreen::Show(0.01));
    EXPECT_TRUE(SplashScreen::isFinished());
    EXPECT_TRUE(SplashScreen::Stops().empty());
}

TEST_F(StartupTest, WorkRunsOffTheMainThreadAndAFailureIsLogged) {
    std::atomic<bool> offMain{false};
    const auto main = std::this_thread::get_id();
    ThreadPool::QueueUserWorkItem([&] { offMain = std::this_thread::get_id() != main; });
    ThreadPool::QueueUserWorkItem([] { throw InvalidOperationException("worker"); });
    ThreadPool::WaitIdle();
    EXPECT_TRUE(offMain);
    EXPECT_EQ(ExceptionCount(), 1);
    EXPECT_THROW(ThreadPool::QueueUserWorkItem(nullptr), ArgumentNullException);
}

}  // namespace
