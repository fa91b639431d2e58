#pragma once
// The app-level engine helpers: the app's settings screen, quitting, leaving
// to the background and the device language, over the Java bridge on a phone.
// The Java steps are not guarded: their failures reach the caller (without a
// Java VM, as the bridge's "not running" error), after every Java reference
// they made has been released.
#include "platform/engine/Application.h"

namespace Orvane::Utility {

class EngineAndroid {
public:
    // The engine's player class and the field holding the current activity.
    static constexpr const char* PlayerClassName = "com.felcor.qel.engine.OrvanePlayer";
    static constexpr const char* CurrentActivityField = "currentActivity";

    // Opens the phone's application-details settings screen of this app.
    static void OpenSetting();
    // The engine's application quit; the app's frame loop ends after the frame.
    static void Quit();
    // On the phone moves the app's task to the background; elsewhere quits.
    static void OnApplicationQuit();
    // The device's display language (its English name) as the engine's
    // language; a name that is no member gives the engine's own value.
    static Platform::SystemLanguage GetLanguage();
};

}  // namespace Orvane::Utility
