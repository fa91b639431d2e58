#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "platform/core/Errors.h"
#include "platform/core/Numeric.h"

namespace Platform {

namespace {

// Adds one unit in the last place to the magnitude of a fixed-point text
// ("-9.99" becomes "-10.00").
void IncrementMagnitude(fmt::memory_buffer& b) {
    size_t i = b.size();
    while (i > 0) {
        char& c = b.data()[--i];
        if (c == '.') continue;
        if (c == '-') {
            ++i;
            break;
        }
        if (c != '9') {
            ++c;
            return;
        }
        c = '0';
    }
    // Carried out of the leading digit: a new "1" after the sign.
    const size_t at = i;
    b.push_back('0');
    for (size_t k = b.size() - 1; k > at; --k) b.data()[k] = b.data()[k - 1];
    b.data()[at] = '1';
}

// The invariant fixed-point digits of v, rounded half away from zero.
void FixedDigits(fmt::memory_buffer& b, double v, int decimals) {
    // A tie at `decimals` decimals needs an exact expansion of decimals + 1 digits,
    // i.e. at most decimals + 1 fractional bits. Anything else cannot be a tie,
    // and fmt's correctly rounded digits are already right.
    const double scaled = std::ldexp(v, decimals + 1);
    const bool shortExpansion = !std::isfinite(scaled) || scaled == std::trunc(scaled);
    if (!shortExpansion) {
        fmt::format_to(std::back_inserter(b), "{:.{}f}", v, decimals);
        return;
    }
    fmt::format_to(std::back_inserter(b), "{:.{}f}", v, decimals + 1);  // exact
    const char last = b.data()[b.size() - 1];
    b.resize(b.size() - 1);
    if (decimals == 0) b.resize(b.size() - 1);  // the "." before the dropped digit
    if (last >= '5') IncrementMagnitude(b);
}

// The same of v's decimal form to 15 significant digits: a value that prints
// as a tie there rounds away from zero (0.15 with one decimal is "0.2").
void FixedDigitsOf15(fmt::memory_buffer& b, double v, int decimals) {
    // "d.dddddddddddddde+XX": the 15 digits D and the exponent, |v| = D x 10^(exp-14).
    const std::string e = fmt::format("{:.14e}", std::fabs(v));
    const std::string digits = e.substr(0, 1) + e.substr(2, 14);
    const int shift = std::atoi(e.c_str() + e.find('e') + 1) - 14 + decimals;
    // |v| in units of the last decimal, D x 10^shift, rounded.
    fmt::memory_buffer units;
    if (shift >= 0) {
        units.append(digits.data(), digits.data() + digits.size());
        for (int i = 0; i < shift; ++i) units.push_back('0');
    } else if (const int keep = 15 + shift; keep >= 0) {
        if (keep == 0) units.push_back('0');
        else units.append(digits.data(), digits.data() + keep);
        if (digits[static_cast<size_t>(keep)] >= '5') IncrementMagnitude(units);
    } else {
        units.push_back('0');
    }
    std::string_view u(units.data(), units.size());
    u.remove_prefix(std::min(u.find_first_not_of('0'), u.size() - 1));
    if (std::signbit(v) && u.find_first_not_of('0') != std::string_view::npos) b.push_back('-');
    // At least one integer digit before the decimals.
    const auto width = static_cast<size_t>(decimals);
    std::string padded(u);
    if (padded.size() <= width) padded.insert(0, width + 1 - padded.size(), '0');
    const size_t point = padded.size() - width;
    b.append(padded.data(), padded.data() + point);
    if (width == 0) return;
    b.push_back('.');
    b.append(padded.data() + point, padded.data() + padded.size());
}

void Widen(std::u16string& out, const fmt::memory_buffer& b, const Culture& c, bool grouped) {
    const std::u16string_view dec = c.DecimalSeparator().View(), minus = c.NegativeSign().View(),
                              group = c.GroupSeparator().View();
    const char* p = b.data();
    const char* end = p + b.size();
    if (p < end && *p == '-') {
        out.append(minus);
        ++p;
    }
    const char* point = p;
    while (point < end && *point != '.') ++point;
    for (const char* q = p; q < point; ++q) {
        if (grouped && q != p && (point - q) % 3 == 0) out.append(group);
        out.push_back(static_cast<char16_t>(*q));
    }
    if (point < end) {
        out.append(dec);
        for (const char* q = point + 1; q < end; ++q) out.push_back(static_cast<char16_t>(*q));
    }
}

String FinishShortest(std::string s) {
    for (char& c : s)
        if (c == 'e') c = 'E';
    return String(s);
}

// A fixed-point text with the culture's symbols, from the digits `digitsOf` writes.
void AppendFixedWith(std::u16string& out, double v, int decimals, const Culture& culture, bool grouped,
                     void (*digitsOf)(fmt::memory_buffer&, double, int)) {
    if (decimals < 0 || decimals > 99) throw ArgumentOutOfRangeException("decimals");
    if (std::isnan(v)) {
        out.append(u"NaN");
        return;
    }
    if (std::isinf(v)) {
        if (v < 0) out.append(culture.NegativeSign().View());
        out.append(u"Infinity");
        return;
    }
    fmt::memory_buffer b;
    digitsOf(b, v, decimals);
    Widen(out, b, culture, grouped);
}

}  // namespace

void NumberFormat::AppendFixed(std::u16string& out, double v, int decimals, const Culture& culture, bool grouped) {
    AppendFixedWith(out, v, decimals, culture, grouped, FixedDigits);
}

String NumberFormat::Fixed(double v, int decimals, const Culture& culture) {
    std::u16string out;
    AppendFixed(out, v, decimals, culture, false);
    return String(std::move(out));
}

String NumberFormat::FixedOf15Digits(double v, int decimals, const Culture& culture) {
    std::u16string out;
    AppendFixedWith(out, v, decimals, culture, false, FixedDigitsOf15);
    return String(std::move(out));
}

String NumberFormat::Grouped(double v, int decimals, const Culture& culture) {
    std::u16string out;
    AppendFixed(out, v, decimals, culture, true);
    return String(std::move(out));
}

String NumberFormat::Shortest(double v) {
    if (std::isnan(v)) return String("NaN");
    if (std::isinf(v)) return String(v > 0 ? "Infinity" : "-Infinity");
    return FinishShortest(fmt::format("{}", v));
}

String NumberFormat::Shortest(float v) {
    if (std::isnan(v)) return String("NaN");
    if (std::isinf(v)) return String(v > 0 ? "Infinity" : "-Infinity");
    return FinishShortest(fmt::format("{}", v));
}

double NumberFormat::RoundDecimals(double v, int digits) {
    static constexpr double power10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits < 0 || digits > 15)
        throw ArgumentOutOfRangeException("digits", String("Rounding digits must be between 0 and 15, inclusive."));
    if (std::fabs(v) < 1e16) {
        const double p = power10[digits];
        v = Numeric::RoundHalfEven(v * p) / p;
    }
    return v;
}

}  // namespace Platform
