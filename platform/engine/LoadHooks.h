#pragma once
// Load-time hooks: functions a code unit registers to run at fixed points of the
// app's start, before the start-up splash screen and before the first scene.
// Registration is an explicit call (a unit's load function), never a static
// initialiser that a linker may drop; hooks run on the main thread, in
// registration order, once per Run.
#include <functional>

#include "platform/core/String.h"

namespace Platform {

enum class LoadHookPoint {
    BeforeSplashScreen = 0,  // before the splash shows and before the first scene loads
    AfterSceneLoad = 1,      // after the first scene has loaded
};

class LoadHooks {
public:
    static void Register(LoadHookPoint point, const String& name, std::function<void()> hook);
    // Runs the hooks of one point. An error from a hook is written to the log as
    // an exception entry and the next hook still runs: one unit's hook cannot
    // stop the app from starting.
    static void Run(LoadHookPoint point);
    static int32_t Count(LoadHookPoint point);
    static void Clear();
};

}  // namespace Platform
