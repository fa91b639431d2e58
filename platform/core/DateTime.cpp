#include "platform/core/DateTime.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Clock.h"
#include "platform/core/Errors.h"

namespace Platform {

namespace {

using namespace std::chrono;

// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t daysToEpoch = 719'162;

year_month_day Civil(int64_t ticks) {
    return year_month_day(sys_days(days(ticks / TimeSpan::TicksPerDay - daysToEpoch)));
}

[[noreturn]] void Unrepresentable() {
    throw ArgumentOutOfRangeException("value",
                                      String("The added or subtracted value results in an un-representable DateTime."));
}

int64_t DateTicks(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DateTime::DaysInMonth(y, m))
        throw ArgumentOutOfRangeException(
            nullptr, String("Year, Month, and Day parameters describe an un-representable DateTime."));
    const year_month_day ymd{year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d))};
    return (sys_days(ymd).time_since_epoch().count() + daysToEpoch) * TimeSpan::TicksPerDay;
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    if (ticks < 0 || ticks > MaxTicks)
        throw ArgumentOutOfRangeException("ticks", String("Ticks must be between DateTime.MinValue.Ticks and "
                                                          "DateTime.MaxValue.Ticks."));
}

DateTime::DateTime(int y, int m, int d, DateTimeKind kind) : ticks_(DateTicks(y, m, d)), kind_(kind) {}

DateTime::DateTime(int y, int m, int d, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : ticks_(DateTicks(y, m, d)), kind_(kind) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw ArgumentOutOfRangeException(nullptr,
                                          String("Hour, Minute, and Second parameters describe an un-representable "
                                                 "DateTime."));
    if (millisecond < 0 || millisecond > 999) throw ArgumentOutOfRangeException("millisecond");
    ticks_ += hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
              millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::UtcNow() {
    const int64_t us = Clock::UtcNow().time_since_epoch().count();
    return DateTime(UnixEpochTicks + us * 10, DateTimeKind::Utc);
}

bool DateTime::IsLeapYear(int y) {
    if (y < 1 || y > 9999) throw ArgumentOutOfRangeException("year", String("Year must be between 1 and 9999."));
    return year(y).is_leap();
}

int DateTime::DaysInMonth(int y, int m) {
    if (m < 1 || m > 12) throw ArgumentOutOfRangeException("month", String("Month must be between one and twelve."));
    if (y < 1 || y > 9999) throw ArgumentOutOfRangeException("year", String("Year must be between 1 and 9999."));
    return static_cast<int>(static_cast<unsigned>((year(y) / month(static_cast<unsigned>(m)) / last).day()));
}

int DateTime::Year() const { return static_cast<int>(Civil(ticks_).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(Civil(ticks_).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(Civil(ticks_).day())); }

int DateTime::DayOfYear() const {
    const year_month_day ymd = Civil(ticks_);
    return static_cast<int>((sys_days(ymd) - sys_days(ymd.year() / January / 1)).count()) + 1;
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    if (ticks > MaxTicks - ticks_ || ticks < -ticks_) Unrepresentable();
    return DateTime(ticks_ + ticks, kind_, Unchecked{});
}

DateTime DateTime::AddUnits(double value, int64_t ticksPerUnit) const {
    if (!std::isfinite(value)) Unrepresentable();
    const double integral = std::trunc(value);
    // NOLINTNEXTLINE(bugprone-integer-division): whole units only: the floored quotient is the exact bound
    if (std::fabs(integral) > static_cast<double>(MaxTicks / ticksPerUnit))
        Unrepresentable();  // NOLINT(bugprone-integer-division): whole units only, so the floored quotient is the exact
                            // bound against overflow
    const int64_t ticks = static_cast<int64_t>(integral) * ticksPerUnit +
                          static_cast<int64_t>((value - integral) * static_cast<double>(ticksPerUnit));
    return AddTicks(ticks);
}

DateTime DateTime::AddDays(double v) const { return AddUnits(v, TimeSpan::TicksPerDay); }
DateTime DateTime::AddHours(double v) const { return AddUnits(v, TimeSpan::TicksPerHour); }
DateTime DateTime::AddMinutes(double v) const { return AddUnits(v, TimeSpan::TicksPerMinute); }
DateTime DateTime::AddSeconds(double v) const { return AddUnits(v, TimeSpan::TicksPerSecond); }
DateTime DateTime::AddMilliseconds(double v) const { return AddUnits(v, TimeSpan::TicksPerMillisecond); }

String DateTime::ToString() const {
    return String(fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:07}", Year(), Month(), Day(), Hour(), Minute(),
                              Second(), ticks_ % TimeSpan::TicksPerSecond));
}

}  // namespace Platform
