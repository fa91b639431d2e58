#include <gtest/gtest.h>

#include "CultureScope.h"

#include <chrono>
#include <memory>

#include "Orvane.Core/utility/Time.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"

using Orvane::Utility::Time;
using Platform::DateTime;
using Platform::DateTimeKind;
using Platform::String;

namespace {

using namespace std::chrono;

// Fixes "now" for a test.
class UtilityTimeClock : public ::testing::Test {
protected:
    void SetUp() override {
        clock_ = std::make_shared<Platform::ManualClock>(Platform::UtcTime(microseconds(0)));
        Platform::Clock::SetSource(clock_);
    }
    void TearDown() override { Platform::Clock::SetSource(nullptr); }
    void SetNow(microseconds sinceEpoch) { clock_->Set(Platform::UtcTime(sinceEpoch)); }

    std::shared_ptr<Platform::ManualClock> clock_;
};

DateTime At(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return DateTime(y, m, d, h, mi, s); }

}  // namespace

TEST_F(UtilityTimeClock, StampsOfNow) {
    // 2023-11-14 22:13:20.1234567 UTC is not representable in microseconds; use .123456.
    SetNow(seconds(1700000000) + microseconds(123456));
    EXPECT_EQ(Time::SecondTimeStamp(), 1700000000);
    EXPECT_EQ(Time::MillisecondTimeStamp(), 1700000000123);
    EXPECT_EQ(Time::MicrosecondTimeStamp(), 17000000001234560);
    EXPECT_EQ(Time::MicrosecondTimeStamp() / 10000, Time::MillisecondTimeStamp());
    EXPECT_EQ(Time::SecondNow(), 1700000000 + 62135596800);
    EXPECT_EQ(Time::MillisecondNow(), (621355968000000000 + 17000000001234560) / 10000);
    EXPECT_EQ(Time::MicrosecondNow(), 621355968000000000 + 17000000001234560);
}

TEST_F(UtilityTimeClock, TotalsRoundHalfToEven) {
    SetNow(seconds(10) + milliseconds(500));
    EXPECT_EQ(Time::GetTotalSeconds(), 10);
    SetNow(seconds(11) + milliseconds(500));
    EXPECT_EQ(Time::GetTotalSeconds(), 12);
    SetNow(milliseconds(7) + microseconds(500));
    EXPECT_EQ(Time::GetTotalMilliseconds(), 8);
    // Whole microseconds, not hundredths of a second.
    EXPECT_EQ(Time::GetTotalMicroseconds(), 7500);
    SetNow(minutes(90));
    EXPECT_EQ(Time::GetTotalMinutes(), 90.0);
    EXPECT_EQ(Time::GetTotalHours(), 2.0);  // 1.5 rounds to even
    SetNow(hours(36));
    EXPECT_EQ(Time::GetTotalDays(), 2.0);
    SetNow(hours(60));
    EXPECT_EQ(Time::GetTotalDays(), 2.0);
}

TEST(UtilityTime, TimestampToDateTimeByDigitCount) {
    const DateTime expected = At(2023, 11, 14, 22, 13, 20);
    for (int64_t ts : {int64_t{1700000000}, int64_t{1700000000000}, int64_t{17000000000000000}}) {
        const DateTime d = Time::TimestampToDateTime(ts);
        EXPECT_EQ(d, expected) << ts;
        EXPECT_EQ(d.Kind(), DateTimeKind::Utc);
    }
    for (int64_t ts : {int64_t{170000000}, int64_t{0}, int64_t{-1700000000}, int64_t{17000000000}}) {
        const DateTime d = Time::TimestampToDateTime(ts);
        EXPECT_EQ(d.Ticks(), 0) << ts;
        EXPECT_EQ(d.Kind(), DateTimeKind::Unspecified);
    }
    // Near powers of ten the digits are counted exactly: 16 digits are no stamp,
    // 17 nines are ticks.
    EXPECT_EQ(Time::TimestampToDateTime(9999999999999999).Ticks(), 0);
    EXPECT_EQ(Time::TimestampToDateTime(99999999999999999).Ticks(), DateTime::UnixEpochTicks + 99999999999999999);
    EXPECT_EQ(Time::TimestampToDateTime(9999999999), DateTime::UnixEpoch().AddSeconds(9999999999));
}

TEST(UtilityTime, WeeksAndMonths) {
    struct Amount {
        int year, weeks;
    } amounts[] = {{2024, 53}, {2023, 53}, {2012, 54}, {2021, 53}, {2000, 53}, {2040, 54}};
    for (const Amount& a : amounts) EXPECT_EQ(Time::GetWeekAmount(a.year), a.weeks) << a.year;

    struct Week {
        int year = 0, week = 0;
        DateTime monday, sunday;
    } weeks[] = {
        {2023, 1, At(2022, 12, 26), At(2023, 1, 1)},
        {2023, 2, At(2023, 1, 2), At(2023, 1, 8)},
        {2024, 1, At(2024, 1, 1), At(2024, 1, 7)},
        {2024, 53, At(2024, 12, 30), At(2025, 1, 5)},
    };
    for (const Week& w : weeks) {
        DateTime start, end;
        Time::GetWeekTime(w.year, w.week, start, end);
        EXPECT_EQ(start, w.monday) << w.year << "/" << w.week;
        EXPECT_EQ(end, w.sunday);
        EXPECT_EQ(start.Kind(), DateTimeKind::Unspecified);
        Time::GetWeekWorkTime(w.year, w.week, start, end);
        EXPECT_EQ(start, w.monday);
        EXPECT_EQ(end, w.monday.AddDays(4));
    }
    EXPECT_EQ(Time::GetMonthLastDate(2024, 2), 29);
    EXPECT_EQ(Time::GetMonthLastDate(2023, 2), 28);
    EXPECT_EQ(Time::GetMonthLastDate(2023, 4), 30);
}

TEST(UtilityTime, CalendarRangeErrors) {
    DateTime start, end;
    EXPECT_THROW(Time::GetWeekAmount(0), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(Time::GetWeekAmount(10000), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(Time::GetMonthLastDate(2023, 13), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(Time::GetMonthLastDate(0, 1), Platform::ArgumentOutOfRangeException);
    // Week numbers that leave the date range fail instead of wrapping around.
    EXPECT_THROW(Time::GetWeekTime(2023, 2147483647, start, end), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(Time::GetWeekTime(9999, 54, start, end), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(Time::GetWeekWorkTime(1, -1, start, end), Platform::ArgumentOutOfRangeException);
}

TEST(UtilityTime, DelayAndRelativeTexts) {
    struct Delay {
        DateTime lhs, rhs;
        const char* text = nullptr;
    } delays[] = {
        {At(2024, 1, 1, 10, 0, 0), At(2024, 1, 1, 11, 30, 5), "01:30:05"},
        {At(2024, 1, 1, 0, 0, 0), At(2024, 1, 5, 4, 0, 0), "100:00:00"},
        {At(2024, 1, 1, 10, 30, 0), At(2024, 1, 1, 10, 0, 0), "00:-30:00"},
        {At(2024, 1, 1, 10, 0, 5), At(2024, 1, 1, 10, 0, 0), "00:00:-5"},
    };
    for (const Delay& d : delays) EXPECT_EQ(Time::GetTimeDelay(d.lhs, d.rhs), String(d.text)) << d.text;

    const DateTime rhs = At(2024, 3, 7, 9, 0, 0);
    struct Diff {
        DateTime lhs;
        const char* text = nullptr;
    } diffs[] = {
        {rhs.AddMinutes(-90), "90分钟前"},    {rhs.AddMinutes(-30), "30分钟前"}, {rhs.AddHours(-5), "5小时前"},
        {At(2024, 3, 5, 10, 0, 0), "3月5日"}, {rhs.AddMinutes(10), "-10分钟前"},
    };
    for (const Diff& d : diffs) EXPECT_EQ(Time::DateDiff(d.lhs, rhs), String(d.text)) << d.text;
}

TEST(UtilityTime, StampsOfADateIgnoreItsKind) {
    const DateTime utc(2023, 11, 14, 22, 13, 20, 123, DateTimeKind::Utc);
    const DateTime local(2023, 11, 14, 22, 13, 20, 123, DateTimeKind::Local);
    EXPECT_EQ(Time::GetDateSecondTimeStamp(utc), 1700000000);
    EXPECT_EQ(Time::GetDateMillisecondTimeStamp(local), 1700000000123);
    EXPECT_EQ(Time::GetDateMicrosecondTimeStamp(local), 17000000001230000);
}

TEST(UtilityTime, Matching) {
    EXPECT_TRUE(Time::MatchWeek(At(2023, 1, 8), At(2023, 1, 2)));
    EXPECT_FALSE(Time::MatchWeek(At(2023, 1, 8), At(2023, 1, 9)));
    EXPECT_TRUE(Time::MatchWeek(At(2022, 12, 31, 23, 0, 0), At(2022, 12, 26)));
    EXPECT_TRUE(Time::MatchDay(At(2024, 2, 29, 0, 0, 0), At(2024, 2, 29, 23, 59, 59)));
    EXPECT_FALSE(Time::MatchDay(At(2024, 2, 29), At(2023, 2, 28)));
    EXPECT_TRUE(Time::MatchMonth(At(2024, 2, 1), At(2024, 2, 29)));
    EXPECT_FALSE(Time::MatchMonth(At(2024, 2, 1), At(2023, 2, 1)));
}
