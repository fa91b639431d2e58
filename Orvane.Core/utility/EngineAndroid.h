#pragma once
// The app-level engine helpers: quitting the app (and, over the Java bridge on
// a phone, the app's settings screen, moving to the background and the device
// language). The Java steps are not guarded: their failures reach the caller.
namespace Orvane::Utility {

class EngineAndroid {
public:
    // The engine's application quit; the app's frame loop ends after the frame.
    static void Quit();
};

}  // namespace Orvane::Utility
