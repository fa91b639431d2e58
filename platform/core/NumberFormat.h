#pragma once
// The one number formatting module. Its rules differ from printf on purpose:
// fixed-point formats round half away from zero on the decimal digits of the
// exact binary value (0.25 with one decimal is "0.3"), and the default text of a
// float or double is the shortest text that reads back to the same value.
#include <cstdint>
#include <string>

#include "platform/core/Culture.h"
#include "platform/core/String.h"

namespace Platform {

class NumberFormat {
public:
    // "F<decimals>": no grouping, at least one integer digit, no decimal point when
    // decimals is 0. Symbols of the culture; NaN and infinities as "NaN",
    // "Infinity", "-Infinity". decimals outside 0..99 raises ArgumentOutOfRangeException.
    static String Fixed(double v, int decimals, const Culture& culture = Culture::Current());
    // As Fixed, but rounded half away from zero on v's decimal form to 15
    // significant digits instead of its exact value: 0.15 with one decimal is
    // "0.2" here and "0.1" in Fixed (0.1499999999999999944...).
    static String FixedOf15Digits(double v, int decimals, const Culture& culture = Culture::Current());
    // "N<decimals>": as Fixed, with the culture's group separator every three digits.
    static String Grouped(double v, int decimals, const Culture& culture = Culture::Current());
    // Appends the Fixed text to out; the fast path of the callers that build texts.
    static void AppendFixed(std::u16string& out, double v, int decimals, const Culture& culture, bool grouped = false);

    // Shortest round-trip text, invariant symbols ("1.5", "1E+20", "NaN", "-Infinity").
    static String Shortest(double v);
    static String Shortest(float v);

    // Rounds to a number of decimals, halves to even on the scaled double, as the
    // platform's decimal rounding of doubles: values of magnitude 1e16 or more are
    // returned as they are. digits outside 0..15 raises ArgumentOutOfRangeException.
    static double RoundDecimals(double v, int digits);
};

}  // namespace Platform
