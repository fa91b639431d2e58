#include "platform/core/Clock.h"

#include <ctime>
#include <mutex>

namespace Platform {

namespace {

class SystemClock : public IClockSource {
public:
    UtcTime UtcNow() override {
        return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    }
    std::chrono::minutes LocalOffset(UtcTime at) override {
        std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(at));
        std::tm local{};
        localtime_r(&t, &local);
        return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::seconds(local.tm_gmtoff));
    }
};

std::mutex& SourceMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<IClockSource>& Source() {
    static std::shared_ptr<IClockSource> s = std::make_shared<SystemClock>();
    return s;
}

std::shared_ptr<IClockSource> Current() {
    std::lock_guard lock(SourceMutex());
    return Source();
}

}  // namespace

UtcTime Clock::UtcNow() { return Current()->UtcNow(); }

std::chrono::minutes Clock::LocalOffset(UtcTime t) { return Current()->LocalOffset(t); }

LocalTime Clock::ToLocal(UtcTime t) {
    return LocalTime(t.time_since_epoch() + std::chrono::duration_cast<std::chrono::microseconds>(LocalOffset(t)));
}

LocalTime Clock::LocalNow() {
    auto src = Current();
    UtcTime now = src->UtcNow();
    return LocalTime(now.time_since_epoch() +
                     std::chrono::duration_cast<std::chrono::microseconds>(src->LocalOffset(now)));
}

void Clock::SetSource(std::shared_ptr<IClockSource> source) {
    std::lock_guard lock(SourceMutex());
    Source() = source ? std::move(source) : std::make_shared<SystemClock>();
}

}  // namespace Platform
