#include "Orvane.Core/utility/Algorithm.h"

#include <cmath>
#include <cstring>

#include "platform/core/Numeric.h"

namespace Orvane::Utility {

namespace {

// The class's shared generator, seeded once from the hash of a fresh UUID.
// Like the rest of the class it belongs to the main thread.
Platform::Random& SharedRandom() {
    static Platform::Random random(Platform::Uuid::NewUuid().Hash());
    return random;
}

void RequireOrdered(int64_t minValue, int64_t maxValue) {
    if (minValue >= maxValue)
        throw Platform::ArgumentNullException("RandomRange : minValue is greater than or equal to maxValue");
}

}  // namespace

int32_t Algorithm::ConvertIntArrayToInt(const std::vector<int32_t>& array) {
    const size_t n = array.size();
    int32_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const double term = std::pow(10.0, static_cast<double>(n - 1 - i)) * std::fabs(static_cast<double>(array[i]));
        sum = Platform::Numeric::WrapAdd(sum, Platform::Numeric::ToInt32Rounded(term));
    }
    return sum;
}

int32_t Algorithm::ConvertIntArrayToInt(const std::vector<int32_t>* array) {
    if (!array) throw Platform::NullReferenceException();
    return ConvertIntArrayToInt(*array);
}

int32_t Algorithm::RandomRange(int32_t length, int32_t minValue, int32_t maxValue) {
    RequireOrdered(minValue, maxValue);
    // No digits: the empty text does not read as a number.
    if (length <= 0) throw Platform::FormatException(Platform::String("Input string was not in a correct format."));
    // Drawing the digits one by one and redrawing until the value fits is the
    // same as drawing uniformly from the values that can come out.
    int64_t largest = INT32_MAX;
    if (length < 10) {
        largest = 1;
        for (int32_t i = 0; i < length; ++i) largest *= 10;
        --largest;
    }
    const int64_t lo = std::max<int64_t>(minValue, 0);
    const int64_t hi = std::min<int64_t>(maxValue, largest);
    if (lo > hi)
        throw Platform::ArgumentOutOfRangeException(
            "length", Platform::String("No number of that many digits lies between minValue and maxValue."));
    return static_cast<int32_t>(lo +
                                static_cast<int64_t>(SharedRandom().NextBelow(static_cast<uint64_t>(hi - lo + 1))));
}

int32_t Algorithm::RandomRange(int32_t minValue, int32_t maxValue) {
    RequireOrdered(minValue, maxValue);
    Platform::Random random(Platform::Uuid::NewUuid().Hash());
    return random.Next(minValue, maxValue);
}

int64_t Algorithm::RandomRange(int64_t minValue, int64_t maxValue) {
    RequireOrdered(minValue, maxValue);
    uint8_t bytes[8];
    SharedRandom().NextBytes(bytes, sizeof bytes);
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = (v << 8) | bytes[k];  // little-endian
    // The span in unsigned arithmetic: it may exceed the signed range.
    const uint64_t span = static_cast<uint64_t>(maxValue) - static_cast<uint64_t>(minValue);
    return static_cast<int64_t>(static_cast<uint64_t>(minValue) + v % span);
}

double Algorithm::AverageRandom(double minValue, double maxValue) {
    const int32_t a = Platform::Numeric::SaturatingToInt32(minValue * 10000);
    const int32_t b = Platform::Numeric::SaturatingToInt32(maxValue * 10000);
    return SharedRandom().Next(a, b) / 10000.0;
}

double Algorithm::NormalDistributionProbability(double x, double miu, double sigma) {
    const double d = std::log(x) - miu;
    return (1.0 / ((x * 2.5066282746310002) * sigma)) * std::exp(d * d / ((sigma * -2.0) * sigma));
}

double Algorithm::RandomNormalDistribution(double miu, double sigma, double min, double max) {
    for (;;) {
        const double x = AverageRandom(min, max);
        const double p = NormalDistributionProbability(x, miu, sigma);
        const double c = NormalDistributionProbability(miu, miu, sigma);
        const double u = AverageRandom(0, c);
        if (!(u > p)) return x;
    }
}

}  // namespace Orvane::Utility
