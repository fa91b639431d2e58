#pragma once
// The headless engine's loop, time and main-thread facilities.
// The frame order is documented in platform/README.md and fixed.
#include <cstdint>
#include <functional>

#include "platform/core/String.h"

namespace Platform {

class Engine {
public:
    // Destroys every object and scene, clears queues, resets time and settings to
    // their start values and makes the calling thread the main thread. One fresh
    // active scene named "Untitled" exists afterwards.
    static void Reset();

    // Runs one frame of `dt` seconds of real time. Fixed steps come from an
    // accumulator of scaled time in steps of Time::fixedDeltaTime.
    static void Step(float dt);
    // Runs one frame with exactly `fixedSteps` fixed steps.
    static void Step(float dt, int32_t fixedSteps);
    // Runs frames in real time, paced by Application::targetFrameRate (60 when
    // unset): the first at once, each later one a period after the one before
    // began. Until Application::Quit or `maxFrames` frames.
    static int32_t Run(int32_t maxFrames);

    // Pausing makes the frame time 0.
    static void SetPaused(bool paused);
    static bool IsPaused();

    // Queues a message from any thread; delivered on the main thread at the start
    // of the next frame to every component of the first active object of that
    // name that declares the method.
    static void SendMessage(const String& objectName, const String& methodName, const String& argument);
};

class Time {
public:
    // Scaled seconds since the previous frame (fixedDeltaTime inside a fixed step);
    // 0 while paused.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static int32_t frameCount();
    static float timeScale();
    // Negative or NaN raises ArgumentOutOfRangeException.
    static void SetTimeScale(float s);
    static float fixedDeltaTime();
    // Must be positive, else ArgumentOutOfRangeException.
    static void SetFixedDeltaTime(float s);
    static bool inFixedTimeStep();
    static double realtimeSinceStartup();
};

// The main thread's synchronisation context: Post from any thread, drained once
// per frame on the main thread (see the frame order).
class MainThread {
public:
    static void Post(std::function<void()> work);
    static bool IsCurrent();
    // Runs what has been posted so far; errors are logged as exceptions.
    static void Drain();
};

}  // namespace Platform
