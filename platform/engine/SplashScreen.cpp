#include "platform/engine/SplashScreen.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Platform {

namespace {

// The fade of a fading stop, in real time.
constexpr double kFadeSeconds = 0.3;

struct SplashState {
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> finished{true};
    bool stopRequested = false;
    SplashScreenStopBehavior behavior = SplashScreenStopBehavior::StopImmediate;
    std::vector<SplashScreen::StopRecord> stops;
};

SplashState& State() {
    static SplashState s;
    return s;
}

}  // namespace

bool SplashScreen::Show(double seconds) {
    auto& s = State();
    std::unique_lock lock(s.mutex);
    // A stop that came before the splash showed (the hook's worker may win the
    // race) still counts: the splash then never shows.
    s.finished = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool early = s.changed.wait_until(lock, until, [&] { return s.stopRequested; });
    if (early && s.behavior == SplashScreenStopBehavior::FadeOut) {
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::duration<double>(kFadeSeconds));
        lock.lock();
    }
    s.finished = true;
    return early;
}

void SplashScreen::Stop(SplashScreenStopBehavior behavior) {
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        s.stops.push_back({behavior, std::this_thread::get_id()});
        s.stopRequested = true;
        s.behavior = behavior;
        if (behavior == SplashScreenStopBehavior::StopImmediate) s.finished = true;
    }
    s.changed.notify_all();
}

bool SplashScreen::isFinished() { return State().finished; }

std::vector<SplashScreen::StopRecord> SplashScreen::Stops() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.stops;
}

void SplashScreen::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.finished = true;
    s.stopRequested = false;
    s.behavior = SplashScreenStopBehavior::StopImmediate;
    s.stops.clear();
}

}  // namespace Platform
