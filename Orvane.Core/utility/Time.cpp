#include "Orvane.Core/utility/Time.h"

#include <fmt/format.h>

#include "platform/core/Errors.h"
#include "platform/core/Numeric.h"

namespace Orvane::Utility {

using Platform::DateTime;
using Platform::String;
using Platform::TimeSpan;

namespace {

const DateTime epoch = DateTime::UnixEpoch();
constexpr int64_t epochTicks = DateTime::UnixEpochTicks;
constexpr int64_t secDivisor = TimeSpan::TicksPerSecond;
constexpr int64_t msecDivisor = TimeSpan::TicksPerMillisecond;

int64_t NowTicks() { return DateTime::UtcNow().Ticks(); }

TimeSpan SinceEpoch() { return DateTime::UtcNow() - epoch; }

int DecimalDigits(int64_t v) {
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

// The Monday on or before the day.
DateTime WeekMonday(const DateTime& d) {
    const int dow = d.DayOfWeek();
    return d.AddDays(dow == 0 ? -6 : 1 - dow);
}

DateTime WeekStart(int32_t year, int32_t numWeek) {
    // In 64 bits: a huge week number must fail the range check, not wrap.
    const DateTime jan1(year, 1, 1);
    const DateTime d = jan1.AddDays(static_cast<double>(static_cast<int64_t>(numWeek) * 7 - 7));
    return WeekMonday(d);
}

// The decimal text filled with leading zeros to two characters ("-5" stays).
std::string Pad2(int64_t v) {
    std::string s = fmt::format("{}", v);
    if (s.size() < 2) s.insert(0, 2 - s.size(), '0');
    return s;
}

}  // namespace

int64_t Time::SecondTimeStamp() { return (NowTicks() - epochTicks) / secDivisor; }
int64_t Time::MillisecondTimeStamp() { return (NowTicks() - epochTicks) / msecDivisor; }
int64_t Time::MicrosecondTimeStamp() { return NowTicks() - epochTicks; }
int64_t Time::SecondNow() { return NowTicks() / secDivisor; }
int64_t Time::MillisecondNow() { return NowTicks() / msecDivisor; }
int64_t Time::MicrosecondNow() { return NowTicks(); }

DateTime Time::TimestampToDateTime(int64_t ts) {
    if (ts <= 0) return DateTime::MinValue();
    switch (DecimalDigits(ts)) {
        case 10: return epoch.AddTicks(ts * secDivisor);
        case 13: return epoch.AddTicks(ts * msecDivisor);
        case 17: return epoch.AddTicks(ts);
        default: return DateTime::MinValue();
    }
}

int64_t Time::GetTotalSeconds() { return Platform::Numeric::ToInt64Rounded(SinceEpoch().TotalSeconds()); }
int64_t Time::GetTotalMilliseconds() { return Platform::Numeric::ToInt64Rounded(SinceEpoch().TotalMilliseconds()); }
int64_t Time::GetTotalMicroseconds() { return SinceEpoch().Ticks() / 10; }
double Time::GetTotalMinutes() {
    return static_cast<double>(Platform::Numeric::ToInt64Rounded(SinceEpoch().TotalMinutes()));
}
double Time::GetTotalHours() {
    return static_cast<double>(Platform::Numeric::ToInt64Rounded(SinceEpoch().TotalHours()));
}
double Time::GetTotalDays() { return static_cast<double>(Platform::Numeric::ToInt64Rounded(SinceEpoch().TotalDays())); }

int32_t Time::GetWeekAmount(int32_t year) {
    const DateTime dec31(year, 12, 31);
    const int jan1Dow = DateTime(year, 1, 1).DayOfWeek();
    return (dec31.DayOfYear() - 1 + (jan1Dow + 6) % 7) / 7 + 1;
}

void Time::GetWeekTime(int32_t year, int32_t numWeek, DateTime& dtWeekStart, DateTime& dtWeekeEnd) {
    const DateTime start = WeekStart(year, numWeek);
    const DateTime end = start.AddDays(6);
    dtWeekStart = start;
    dtWeekeEnd = end;
}

void Time::GetWeekWorkTime(int32_t year, int32_t numWeek, DateTime& dtWeekStart, DateTime& dtWeekeEnd) {
    const DateTime start = WeekStart(year, numWeek);
    const DateTime end = start.AddDays(4);
    dtWeekStart = start;
    dtWeekeEnd = end;
}

int32_t Time::GetMonthLastDate(int32_t year, int32_t month) { return DateTime::DaysInMonth(year, month); }

String Time::GetTimeDelay(const DateTime& lhs, const DateTime& rhs) {
    const int64_t d = rhs.Ticks() - lhs.Ticks();
    const int64_t h = d / TimeSpan::TicksPerHour;
    const int64_t s = d / TimeSpan::TicksPerSecond - h * 3600;
    return String(Pad2(h) + ":" + Pad2(s / 60) + ":" + Pad2(s % 60));
}

String Time::DateDiff(const DateTime& lhs, const DateTime& rhs) {
    const TimeSpan span = rhs - lhs;
    if (span.Days() <= 0 && span.Hours() < 2)
        return String(fmt::format("{}分钟前", Platform::Numeric::SaturatingToInt64(span.TotalMinutes())));
    if (span.Days() <= 0) return String(fmt::format("{}小时前", span.Hours()));
    return String(fmt::format("{}月{}日", lhs.Month(), lhs.Day()));
}

int64_t Time::GetDateSecondTimeStamp(const DateTime& dateTime) { return (dateTime.Ticks() - epochTicks) / secDivisor; }
int64_t Time::GetDateMillisecondTimeStamp(const DateTime& dateTime) {
    return (dateTime.Ticks() - epochTicks) / msecDivisor;
}
int64_t Time::GetDateMicrosecondTimeStamp(const DateTime& dateTime) { return dateTime.Ticks() - epochTicks; }

bool Time::MatchDay(const DateTime& lhs, const DateTime& rhs) {
    return lhs.Year() == rhs.Year() && lhs.Month() == rhs.Month() && lhs.Day() == rhs.Day();
}

bool Time::MatchWeek(const DateTime& lhs, const DateTime& rhs) {
    return WeekMonday(lhs).Date() == WeekMonday(rhs).Date();
}

bool Time::MatchMonth(const DateTime& lhs, const DateTime& rhs) {
    return lhs.Year() == rhs.Year() && lhs.Month() == rhs.Month();
}

}  // namespace Orvane::Utility
