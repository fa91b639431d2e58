#include "Orvane.Core/runtime/OrvaneAppConfig.h"

#include "platform/engine/Input.h"

using namespace Platform;

namespace Orvane {

void OrvaneAppConfig::ApplySerialized(const Serialized& s) {
    runInBackground = s.runInBackground;
    multiTouchEnabled = s.multiTouchEnabled;
    targetFrameRate = s.targetFrameRate;
    appSleepTimeoutType = s.appSleepTimeoutType;
    sleepTimeout = s.sleepTimeout;
    screenOrientation = s.screenOrientation;
    portrait = s.portrait;
    portraitUpsideDown = s.portraitUpsideDown;
    landscapeRight = s.landscapeRight;
    landscapeLeft = s.landscapeLeft;
}

void OrvaneAppConfig::Awake() {
    Input::SetMultiTouchEnabled(multiTouchEnabled);
    Application::SetTargetFrameRate(targetFrameRate);
    Application::SetRunInBackground(runInBackground);
    // A value the scene holds beyond the three named ones leaves the time-out as it is.
    switch (appSleepTimeoutType) {
        case AppSleepTimeoutType::NeverSleep: Screen::SetSleepTimeout(Screen::NeverSleep); break;
        case AppSleepTimeoutType::SystemSetting: Screen::SetSleepTimeout(Screen::SystemSetting); break;
        case AppSleepTimeoutType::CustomeTimeout: Screen::SetSleepTimeout(sleepTimeout); break;
    }
    Screen::SetOrientation(screenOrientation);
    // What the device reports decides, not the request.
    if (Screen::orientation() == ScreenOrientation::AutoRotation) {
        Screen::SetAutorotateToLandscapeRight(landscapeRight);
        Screen::SetAutorotateToLandscapeLeft(landscapeLeft);
        Screen::SetAutorotateToPortrait(portrait);
        Screen::SetAutorotateToPortraitUpsideDown(portraitUpsideDown);
    }
}

}  // namespace Orvane
