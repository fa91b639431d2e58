#pragma once
// "Now" for the whole system. The real source reads the system clock and the
// machine's local offset; tests install a fixed or stepping source.
#include <chrono>
#include <memory>

namespace Platform {

using UtcTime = std::chrono::sys_time<std::chrono::microseconds>;
using LocalTime = std::chrono::local_time<std::chrono::microseconds>;

class IClockSource {
public:
    virtual ~IClockSource() = default;
    virtual UtcTime UtcNow() = 0;
    // Offset of local time from UTC at the given instant.
    virtual std::chrono::minutes LocalOffset(UtcTime at) = 0;
};

class Clock {
public:
    static UtcTime UtcNow();
    static LocalTime LocalNow();
    static LocalTime ToLocal(UtcTime t);
    static std::chrono::minutes LocalOffset(UtcTime t);
    // Installs a source; null restores the system clock.
    static void SetSource(std::shared_ptr<IClockSource> source);
};

// A source for tests: a fixed instant and offset that the test moves by hand.
class ManualClock : public IClockSource {
public:
    ManualClock(UtcTime now, std::chrono::minutes offset = std::chrono::minutes(0)) : now_(now), offset_(offset) {}
    UtcTime UtcNow() override { return now_; }
    std::chrono::minutes LocalOffset(UtcTime) override { return offset_; }
    void Set(UtcTime t) { now_ = t; }
    void Advance(std::chrono::microseconds d) { now_ += d; }
    void SetOffset(std::chrono::minutes o) { offset_ = o; }

private:
    UtcTime now_;
    std::chrono::minutes offset_;
};

}  // namespace Platform
