#pragma once
// The app's screen, frame-rate and power settings, applied once when the
// component is created (Awake) and never again; later field changes have no
// effect and nothing is restored when it goes away. The values come from the
// scene: set them with ApplySerialized before creation (add the component with
// an initialiser, or to an inactive object).
#include <cstdint>

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"

namespace Orvane {

// How the screen's sleep time-out is set. The spelling of CustomeTimeout is the
// scene's and the game code's; it stays.
enum class AppSleepTimeoutType : int32_t { NeverSleep = 0, SystemSetting = 1, CustomeTimeout = 2 };

class OrvaneAppConfig : public Platform::Behaviour {
public:
    // The fields as the scene stores them, with their defaults.
    struct Serialized {
        bool runInBackground = true;
        bool multiTouchEnabled = false;
        int32_t targetFrameRate = 60;
        AppSleepTimeoutType appSleepTimeoutType = AppSleepTimeoutType::NeverSleep;
        int32_t sleepTimeout = 0;
        Platform::ScreenOrientation screenOrientation = Platform::ScreenOrientation::Portrait;
        bool portrait = true;
        bool portraitUpsideDown = false;
        bool landscapeRight = false;
        bool landscapeLeft = false;
    };

    OrvaneAppConfig() = default;

    // The scene loader's way in: sets every saved field.
    void ApplySerialized(const Serialized& s);

    // Orientation requested at creation.
    Platform::ScreenOrientation screenOrientation = Platform::ScreenOrientation::Portrait;

protected:
    void Awake() override;

private:
    bool runInBackground = true;
    bool multiTouchEnabled = false;
    int32_t targetFrameRate = 60;
    AppSleepTimeoutType appSleepTimeoutType = AppSleepTimeoutType::NeverSleep;
    int32_t sleepTimeout = 0;
    bool portrait = true;
    bool portraitUpsideDown = false;
    bool landscapeRight = false;
    bool landscapeLeft = false;
};

}  // namespace Orvane
