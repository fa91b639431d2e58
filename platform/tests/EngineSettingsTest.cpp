#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/SettingsLog.h"
#include "platform/tests/EngineFixture.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class EngineSettings : public PlatformTest::EngineFixture {};

TEST_F(EngineSettings, EveryRecordedSetterAppendsInCallOrderAlsoWhenTheValueIsUnchanged) {
    Input::SetMultiTouchEnabled(false);
    Application::SetTargetFrameRate(30);
    Application::SetRunInBackground(true);
    Screen::SetSleepTimeout(Screen::NeverSleep);
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Screen::SetAutorotateToLandscapeRight(false);
    Screen::SetAutorotateToLandscapeLeft(true);
    Screen::SetAutorotateToPortrait(true);
    Screen::SetAutorotateToPortraitUpsideDown(false);
    Application::SetTargetFrameRate(30);
    EXPECT_THAT(
        SettingsLog::Writes(),
        ElementsAre(SettingWrite{"Input.multiTouchEnabled", 0}, SettingWrite{"Application.targetFrameRate", 30},
                    SettingWrite{"Application.runInBackground", 1}, SettingWrite{"Screen.sleepTimeout", -1},
                    SettingWrite{"Screen.orientation", 3}, SettingWrite{"Screen.autorotateToLandscapeRight", 0},
                    SettingWrite{"Screen.autorotateToLandscapeLeft", 1}, SettingWrite{"Screen.autorotateToPortrait", 1},
                    SettingWrite{"Screen.autorotateToPortraitUpsideDown", 0},
                    SettingWrite{"Application.targetFrameRate", 30}));
    EXPECT_FALSE(Input::multiTouchEnabled());
    EXPECT_FALSE(Screen::autorotateToLandscapeRight());
    EXPECT_FALSE(Screen::autorotateToPortraitUpsideDown());
}

TEST_F(EngineSettings, TheOrientationReadsBackTheRequestUnlessThePlatformReportsAnother) {
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::AutoRotation);
    Screen::SetReportedOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    Screen::SetOrientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    Screen::SetReportedOrientation(std::nullopt);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeRight);
}

TEST_F(EngineSettings, ResetClearsTheLogAndRestoresTheStartValues) {
    Input::SetMultiTouchEnabled(false);
    Screen::SetAutorotateToPortrait(false);
    Screen::SetReportedOrientation(ScreenOrientation::LandscapeLeft);
    Engine::Reset();
    EXPECT_THAT(SettingsLog::Writes(), IsEmpty());
    EXPECT_TRUE(Input::multiTouchEnabled());
    EXPECT_TRUE(Screen::autorotateToPortrait());
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
}

TEST_F(EngineSettings, AnOrientationOutsideTheNamedValuesIsStoredAsGiven) {
    Screen::SetOrientation(static_cast<ScreenOrientation>(9));
    EXPECT_EQ(static_cast<int32_t>(Screen::orientation()), 9);
    EXPECT_EQ(SettingsLog::Writes().back(), (SettingWrite{"Screen.orientation", 9}));
}

}  // namespace
