#pragma once
// Stops the engine's start-up splash at once: a load-time hook, run before the
// splash and the first scene, queues the stop on a worker thread and returns
// without waiting. The worker touches nothing but the splash.
#include "platform/core/Object.h"
class SkipSplash : public Platform::Object {
public:
    SkipSplash() = default;

private:
    friend void RegisterAotLoadHooks();
    static void BeforeSplashScreen();
    static void AsyncSkip();
};

// Registers the unit's load-time hooks; the app calls it once at start.
void RegisterAotLoadHooks();
