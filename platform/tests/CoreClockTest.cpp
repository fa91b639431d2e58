#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/core/Clock.h"

namespace {

using namespace Platform;
using namespace std::chrono;
using namespace std::chrono_literals;

// Every test leaves the system clock installed, whatever it did.
class CoreClock : public ::testing::Test {
protected:
    void TearDown() override { Clock::SetSource(nullptr); }
    static UtcTime At(sys_days day, microseconds time) { return UtcTime(day) + time; }
};

TEST_F(CoreClock, ManualSourceDrivesNowAndLocalTime) {
    const UtcTime start = At(2023y / January / 8, 23h + 30min);
    auto manual = std::make_shared<ManualClock>(start, minutes(90));
    Clock::SetSource(manual);
    EXPECT_EQ(Clock::UtcNow(), start);
    // 23:30 UTC at +01:30 is already the next day locally.
    EXPECT_EQ(Clock::LocalNow(), local_days(2023y / January / 9) + 1h);
    manual->Advance(1500ms);
    EXPECT_EQ(Clock::UtcNow(), start + 1500ms);
    manual->SetOffset(minutes(-300));
    EXPECT_EQ(Clock::LocalNow(), local_days(2023y / January / 8) + 18h + 30min + 1500ms);
    manual->Set(At(2000y / March / 1, 0us));
    EXPECT_EQ(Clock::UtcNow(), At(2000y / March / 1, 0us));
}

TEST_F(CoreClock, ToLocalUsesTheOffsetOfTheGivenInstant) {
    // A source whose offset changes at a fixed instant, like a daylight-saving switch.
    class Switching : public IClockSource {
    public:
        UtcTime UtcNow() override { return UtcTime(sys_days(2024y / March / 31)); }
        minutes LocalOffset(UtcTime at) override {
            return at < UtcTime(sys_days(2024y / March / 31) + 1h) ? minutes(60) : minutes(120);
        }
    };
    Clock::SetSource(std::make_shared<Switching>());
    const UtcTime before = At(2024y / March / 31, 30min);
    const UtcTime after = At(2024y / March / 31, 1h + 30min);
    EXPECT_EQ(Clock::LocalOffset(before), 60min);
    EXPECT_EQ(Clock::LocalOffset(after), 120min);
    EXPECT_EQ(Clock::ToLocal(before), local_days(2024y / March / 31) + 1h + 30min);
    EXPECT_EQ(Clock::ToLocal(after), local_days(2024y / March / 31) + 3h + 30min);
    EXPECT_EQ(Clock::LocalNow(), local_days(2024y / March / 31) + 1h);
}

TEST_F(CoreClock, NullSourceRestoresTheSystemClock) {
    Clock::SetSource(std::make_shared<ManualClock>(UtcTime(sys_days(1999y / December / 31))));
    Clock::SetSource(nullptr);
    const auto lo = time_point_cast<microseconds>(system_clock::now());
    const UtcTime now = Clock::UtcNow();
    const auto hi = time_point_cast<microseconds>(system_clock::now());
    EXPECT_GE(now, lo);
    EXPECT_LE(now, hi);
    // The system source's local time agrees with its own offset.
    const LocalTime local = Clock::ToLocal(now);
    EXPECT_EQ(local.time_since_epoch() - now.time_since_epoch(), duration_cast<microseconds>(Clock::LocalOffset(now)));
}

}  // namespace
