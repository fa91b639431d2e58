#pragma once
// Utility::Time: time stamps of now and of a date-time, the reverse conversion
// of a time stamp told by its digit count, totals since the Unix epoch, Monday-
// based weeks, month lengths, elapsed and relative texts, and same-day, same-week
// and same-month tests. "Now" is the platform clock's UTC time.
// The *Microsecond*TimeStamp and MicrosecondNow functions count ticks of 100 ns,
// ten per microsecond, as their callers expect; GetTotalMicroseconds counts
// microseconds.
#include <cstdint>

#include "platform/core/DateTime.h"
#include "platform/core/String.h"

namespace Orvane::Utility {

class Time {
public:
    static int64_t SecondTimeStamp();
    static int64_t MillisecondTimeStamp();
    static int64_t MicrosecondTimeStamp();
    static int64_t SecondNow();
    static int64_t MillisecondNow();
    static int64_t MicrosecondNow();

    // 10 digits: seconds, 13: milliseconds, 17: ticks, each from the epoch (UTC).
    // Any other digit count, zero or negative gives the smallest date-time.
    static Platform::DateTime TimestampToDateTime(int64_t ts);

    // Totals from the epoch to now, rounded to the nearest whole, halves to even.
    static int64_t GetTotalSeconds();
    static int64_t GetTotalMilliseconds();
    static int64_t GetTotalMicroseconds();  // whole microseconds
    static double GetTotalMinutes();
    static double GetTotalHours();
    static double GetTotalDays();

    // Weeks start on Monday; week 1 holds January 1.
    static int32_t GetWeekAmount(int32_t year);
    static void GetWeekTime(int32_t year, int32_t numWeek, Platform::DateTime& dtWeekStart,
                            Platform::DateTime& dtWeekeEnd);
    static void GetWeekWorkTime(int32_t year, int32_t numWeek, Platform::DateTime& dtWeekStart,
                                Platform::DateTime& dtWeekeEnd);
    static int32_t GetMonthLastDate(int32_t year, int32_t month);

    // "hh:mm:ss" from lhs to rhs; hours unbounded, negative parts keep their sign.
    static Platform::String GetTimeDelay(const Platform::DateTime& lhs, const Platform::DateTime& rhs);
    // How long before rhs the time lhs was: "N分钟前", "N小时前" or "M月D日".
    static Platform::String DateDiff(const Platform::DateTime& lhs, const Platform::DateTime& rhs);

    // The kind is not looked at: a local time counts as if it were UTC.
    static int64_t GetDateSecondTimeStamp(const Platform::DateTime& dateTime);
    static int64_t GetDateMillisecondTimeStamp(const Platform::DateTime& dateTime);
    static int64_t GetDateMicrosecondTimeStamp(const Platform::DateTime& dateTime);

    static bool MatchDay(const Platform::DateTime& lhs, const Platform::DateTime& rhs);
    static bool MatchWeek(const Platform::DateTime& lhs, const Platform::DateTime& rhs);
    static bool MatchMonth(const Platform::DateTime& lhs, const Platform::DateTime& rhs);
};

}  // namespace Orvane::Utility
