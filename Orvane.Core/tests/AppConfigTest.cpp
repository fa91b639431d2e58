#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Orvane.Core/runtime/OrvaneAppConfig.h"
#include "Orvane.Core/tests/TestSupport.h"
#include "platform/engine/Input.h"
#include "platform/engine/SettingsLog.h"

namespace {

using namespace Platform;
using Orvane::AppSleepTimeoutType;
using Orvane::OrvaneAppConfig;
using ::testing::ElementsAre;

class AppConfig : public OrvaneTest::EngineTest {
protected:
    // Sentinels the permissions keep unless the orientation reads back as auto-rotation.
    void PreloadPermissions() {
        Screen::SetAutorotateToLandscapeRight(true);
        Screen::SetAutorotateToLandscapeLeft(false);
        Screen::SetAutorotateToPortrait(false);
        Screen::SetAutorotateToPortraitUpsideDown(true);
        SettingsLog::Clear();
    }
    Ref<OrvaneAppConfig> Create(const OrvaneAppConfig::Serialized& s) {
        return SceneObject::Create("Config")->AddComponent<OrvaneAppConfig>(
            [&](OrvaneAppConfig& c) { c.ApplySerialized(s); });
    }
};

TEST_F(AppConfig, TheDefaultsApplyInOrderAndLeaveThePermissionsAlone) {
    PreloadPermissions();
    SceneObject::Create("Config")->AddComponent<OrvaneAppConfig>();
    EXPECT_THAT(SettingsLog::Writes(),
                ElementsAre(SettingWrite{"Input.multiTouchEnabled", 0}, SettingWrite{"Application.targetFrameRate", 60},
                            SettingWrite{"Application.runInBackground", 1}, SettingWrite{"Screen.sleepTimeout", -1},
                            SettingWrite{"Screen.orientation", 1}));
    EXPECT_TRUE(Screen::autorotateToLandscapeRight());
    EXPECT_FALSE(Screen::autorotateToLandscapeLeft());
    EXPECT_FALSE(Screen::autorotateToPortrait());
    EXPECT_TRUE(Screen::autorotateToPortraitUpsideDown());
}

struct SleepCase {
    AppSleepTimeoutType type;
    int32_t sleepTimeout;
    int32_t expected;  // the time-out after creation; 77 is the value set before
};

TEST_F(AppConfig, TheSleepTimeOutFollowsItsTypeAndAnUnknownTypeLeavesItUntouched) {
    const SleepCase cases[] = {
        {AppSleepTimeoutType::NeverSleep, 30, Screen::NeverSleep},
        {AppSleepTimeoutType::SystemSetting, 30, Screen::SystemSetting},
        {AppSleepTimeoutType::CustomeTimeout, 30, 30},
        {AppSleepTimeoutType::CustomeTimeout, 0, 0},
        {AppSleepTimeoutType::CustomeTimeout, -5, -5},
        {static_cast<AppSleepTimeoutType>(7), 30, 77},
    };
    for (const SleepCase& c : cases) {
        Screen::SetSleepTimeout(77);
        SettingsLog::Clear();
        OrvaneAppConfig::Serialized s;
        s.appSleepTimeoutType = c.type;
        s.sleepTimeout = c.sleepTimeout;
        Create(s);
        EXPECT_EQ(Screen::sleepTimeout(), c.expected) << static_cast<int>(c.type) << " " << c.sleepTimeout;
        const bool written = static_cast<int>(c.type) <= 2;
        EXPECT_EQ(SettingsLog::Writes().size(), written ? 5u : 4u);
    }
}

TEST_F(AppConfig, ReadingBackAutoRotationSetsThePermissionsLandscapeRightFirst) {
    PreloadPermissions();
    OrvaneAppConfig::Serialized s;
    s.runInBackground = false;
    s.multiTouchEnabled = true;
    s.targetFrameRate = -1;
    s.screenOrientation = ScreenOrientation::AutoRotation;
    s.landscapeRight = false;
    s.landscapeLeft = true;
    s.portrait = true;
    s.portraitUpsideDown = false;
    Create(s);
    EXPECT_THAT(
        SettingsLog::Writes(),
        ElementsAre(SettingWrite{"Input.multiTouchEnabled", 1}, SettingWrite{"Application.targetFrameRate", -1},
                    SettingWrite{"Application.runInBackground", 0}, SettingWrite{"Screen.sleepTimeout", -1},
                    SettingWrite{"Screen.orientation", 5}, SettingWrite{"Screen.autorotateToLandscapeRight", 0},
                    SettingWrite{"Screen.autorotateToLandscapeLeft", 1}, SettingWrite{"Screen.autorotateToPortrait", 1},
                    SettingWrite{"Screen.autorotateToPortraitUpsideDown", 0}));
}

TEST_F(AppConfig, ThePermissionsFollowWhatTheDeviceReportsNotTheRequest) {
    PreloadPermissions();
    OrvaneAppConfig::Serialized s;
    s.screenOrientation = ScreenOrientation::AutoRotation;
    Screen::SetReportedOrientation(ScreenOrientation::Portrait);
    Create(s);
    EXPECT_EQ(SettingsLog::Writes().size(), 5u);
    EXPECT_TRUE(Screen::autorotateToLandscapeRight());

    Engine::Reset();
    PreloadPermissions();
    s.screenOrientation = ScreenOrientation::Portrait;
    Screen::SetReportedOrientation(ScreenOrientation::AutoRotation);
    Create(s);
    EXPECT_EQ(SettingsLog::Writes().size(), 9u);
    EXPECT_FALSE(Screen::autorotateToLandscapeRight());
}

TEST_F(AppConfig, SettingsApplyOnceAtCreationAndLaterChangesHaveNoEffect) {
    auto go = SceneObject::Create("Config");
    go->SetActive(false);
    Ref<OrvaneAppConfig> c = go->AddComponent<OrvaneAppConfig>();
    EXPECT_TRUE(SettingsLog::Writes().empty());  // created only when its object is first activated
    c->screenOrientation = ScreenOrientation::LandscapeLeft;
    go->SetActive(true);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    const size_t writes = SettingsLog::Writes().size();
    c->screenOrientation = ScreenOrientation::Portrait;
    go->SetActive(false);
    go->SetActive(true);
    Engine::Step(0.016f);
    EngineObject::DestroyImmediate(c);
    EXPECT_EQ(SettingsLog::Writes().size(), writes);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
}

}  // namespace
