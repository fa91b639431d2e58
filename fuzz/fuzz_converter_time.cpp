// Number and date conversions fed numbers taken from outside input: byte counts
// to short sizes, byte arrays to text, time stamps to dates, and dates to their
// texts, weeks and month lengths. Arguments outside a function's range raise
// its argument error; nothing else may escape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Orvane.Core/utility/Converter.h"
#include "Orvane.Core/utility/Text.h"
#include "Orvane.Core/utility/Time.h"
#include "platform/core/DateTime.h"
#include "platform/core/Errors.h"
#include "platform/core/String.h"

namespace {

// Reads the next fixed-size value, zero once the input is used up.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    template <class T>
    T Next() {
        T v{};
        const size_t n = std::min(sizeof(T), size_ - at_);
        std::memcpy(&v, data_ + at_, n);
        at_ += n;
        return v;
    }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

template <class F>
void ArgumentChecked(F&& f) {
    try {
        f();
    } catch (const Platform::ArgumentException&) {
    }
}

Platform::DateTime DateOf(int64_t raw) {
    const uint64_t span = static_cast<uint64_t>(Platform::DateTime::MaxTicks) + 1;
    return Platform::DateTime(static_cast<int64_t>(static_cast<uint64_t>(raw) % span));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Orvane::Utility;
    using Platform::DateTime;
    Input in(data, size);
    const double bytes = in.Next<double>();
    const int32_t places =
        in.Next<int8_t>();  // NOLINT(bugprone-signed-char-misuse): signed on purpose, negative counts must be refused
    ArgumentChecked([&] { (void)Converter::FormatBytes(bytes, places); });
    (void)Converter::Convert2String(std::vector<uint8_t>(data, data + size));
    (void)Text::IsNumeric(
        Platform::String(Platform::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size))));

    const DateTime a = Time::TimestampToDateTime(in.Next<int64_t>());
    const DateTime b = DateOf(in.Next<int64_t>()), c = DateOf(in.Next<int64_t>());
    for (const DateTime& d : {a, b}) {
        (void)Time::GetDateSecondTimeStamp(d);
        (void)Time::GetDateMillisecondTimeStamp(d);
        (void)Time::GetDateMicrosecondTimeStamp(d);
        (void)d.ToString();
    }
    (void)Time::GetTimeDelay(b, c);
    ArgumentChecked([&] { (void)Time::DateDiff(b, c); });
    ArgumentChecked([&] { (void)Time::MatchDay(b, c); });
    ArgumentChecked([&] { (void)Time::MatchWeek(b, c); });
    ArgumentChecked([&] { (void)Time::MatchMonth(b, c); });

    // NOLINTNEXTLINE(bugprone-signed-char-misuse): signed on purpose: negative values must be refused
    const int32_t year = in.Next<int16_t>(), week = in.Next<int8_t>(),
                  month = in.Next<int8_t>();  // NOLINT(bugprone-signed-char-misuse): signed on purpose, negative values
                                              // must be refused
    ArgumentChecked([&] { (void)Time::GetWeekAmount(year); });
    ArgumentChecked([&] { (void)Time::GetMonthLastDate(year, month); });
    ArgumentChecked([&] {
        DateTime start, end;
        Time::GetWeekTime(year, week, start, end);
        Time::GetWeekWorkTime(year, week, start, end);
    });
    return 0;
}
