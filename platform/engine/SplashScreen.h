#pragma once
// The engine's start-up splash screen: shown while the app starts, before the
// first scene. Stop may be called from any thread at any time (it is one
// atomic flag); an immediate stop ends it at once, a fading stop after its fade.
#include <cstdint>
#include <thread>
#include <vector>

namespace Platform {

enum class SplashScreenStopBehavior { StopImmediate = 0, FadeOut = 1 };

class SplashScreen {
public:
    // Shows the splash and waits until it has played for `seconds` of real time
    // or was stopped; returns true when it was stopped early.
    static bool Show(double seconds);
    static void Stop(SplashScreenStopBehavior behavior);
    static bool isFinished();

    // What tests look at: every stop, with the thread that asked for it.
    struct StopRecord {
        SplashScreenStopBehavior behavior{};
        std::thread::id thread;
    };
    static std::vector<StopRecord> Stops();
    static void Reset();
};

}  // namespace Platform
