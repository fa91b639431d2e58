#include <gtest/gtest.h>

#include "CultureScope.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <vector>

#include "Orvane.Core/utility/Algorithm.h"
#include "platform/core/Errors.h"

using Orvane::Utility::Algorithm;
using Platform::String;

TEST(UtilityRandomConvertIntArrayToInt, JoinsDigitsAndWraps) {
    struct Case {
        std::vector<int32_t> digits;
        int32_t expected;
    } cases[] = {
        {{}, 0},
        {{1, 2, 3}, 123},
        {{12, 3}, 123},
        {{-4, 5}, 45},
        {{1, 2147483647}, -2147483639},  // the sum wraps around without error
    };
    for (const Case& c : cases) EXPECT_EQ(Algorithm::ConvertIntArrayToInt(c.digits), c.expected);
    EXPECT_THROW(Algorithm::ConvertIntArrayToInt(std::vector<int32_t>{3, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                 Platform::OverflowException);
    EXPECT_THROW(Algorithm::ConvertIntArrayToInt(std::vector<int32_t>{std::numeric_limits<int32_t>::min()}),
                 Platform::OverflowException);
    EXPECT_THROW(Algorithm::ConvertIntArrayToInt(static_cast<const std::vector<int32_t>*>(nullptr)),
                 Platform::NullReferenceException);
}

TEST(UtilityRandomRangeDigits, RefusesBadArguments) {
    try {
        Algorithm::RandomRange(2, 5, 5);
        FAIL();
    } catch (const Platform::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), String("RandomRange : minValue is greater than or equal to maxValue"));
    }
    EXPECT_THROW(Algorithm::RandomRange(0, 0, 5), Platform::FormatException);
    EXPECT_THROW(Algorithm::RandomRange(-3, 0, 5), Platform::FormatException);
    // No number of that many digits reaches the range: refused instead of
    // retrying for ever.
    EXPECT_THROW(Algorithm::RandomRange(2, 100, 200), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(Algorithm::RandomRange(3, -50, -1), Platform::ArgumentOutOfRangeException);
}

TEST(UtilityRandomRangeDigits, StaysInTheReachableRange) {
    struct Case {
        int32_t length, min, max;
        int64_t lo, hi;
    } cases[] = {
        {2, 10, 99, 10, 99},
        {1, -5, 3, 0, 3},
        // Ten digits often exceed 32 bits: such draws never fail the call.
        {10, 0, 2147483647, 0, 2147483647},
        {12, 5, 7, 5, 7},
        {3, 990, 5000, 990, 999},
    };
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        for (int i = 0; i < 300; ++i) {
            const int32_t v = Algorithm::RandomRange(c.length, c.min, c.max);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        EXPECT_GT(seen.size(), std::min<size_t>(3, static_cast<size_t>(c.hi - c.lo))) << c.length;
    }
}

TEST(UtilityRandomRange, ExclusiveUpperBoundForBothWidths) {
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Algorithm::RandomRange(5, 6), 5);
        EXPECT_EQ(Algorithm::RandomRange(int64_t{0}, int64_t{1}), 0);
        const int32_t v = Algorithm::RandomRange(-3, 3);
        EXPECT_TRUE(v >= -3 && v < 3);
    }
    EXPECT_THROW(Algorithm::RandomRange(6, 5), Platform::ArgumentNullException);
    EXPECT_THROW(Algorithm::RandomRange(int64_t{6}, int64_t{6}), Platform::ArgumentNullException);
}

TEST(UtilityRandomRange, FullSixtyFourBitSpanIsUsed) {
    // The span max - min exceeds the signed range here; it must not wrap.
    const int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
    std::set<int64_t> seen;
    bool positive = false;
    for (int i = 0; i < 64; ++i) {
        const int64_t v = Algorithm::RandomRange(lo, hi);
        EXPECT_LT(v, hi);
        positive = positive || v > 0;
        seen.insert(v);
    }
    EXPECT_GT(seen.size(), 60u);
    EXPECT_TRUE(positive);
}

TEST(UtilityRandomShuffle, SameSeedSamePermutation) {
    std::vector<int> a(50), b(50);
    std::iota(a.begin(), a.end(), 0);
    std::iota(b.begin(), b.end(), 100);
    Algorithm::Shuffle(a, 42);
    Algorithm::Shuffle(b, 42);
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i] + 100, b[i]);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(50);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all);
    EXPECT_NE(a, all);

    std::vector<int> one{9};
    Algorithm::Shuffle(one, 42);
    EXPECT_EQ(one, std::vector<int>{9});
    EXPECT_THROW(Algorithm::Shuffle(static_cast<std::vector<int>*>(nullptr), 1), Platform::NullReferenceException);
}

TEST(UtilityRandomDisrupt, PermutesOnlyTheRange) {
    std::vector<int> v(30);
    std::iota(v.begin(), v.end(), 0);
    Algorithm::Disrupt(v, 10, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(v[static_cast<size_t>(i)], i);
    for (int i = 20; i < 30; ++i) EXPECT_EQ(v[static_cast<size_t>(i)], i);
    std::vector<int> mid(v.begin() + 10, v.begin() + 20);
    std::sort(mid.begin(), mid.end());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(mid[static_cast<size_t>(i)], i + 10);

    std::vector<int> w = v;
    Algorithm::Disrupt(w, 5, 0);
    EXPECT_EQ(w, v);
    EXPECT_THROW(Algorithm::Disrupt(w, 25, 10), Platform::IndexOutOfRangeException);
}

TEST(UtilityRandomAverageRandom, GridAndBounds) {
    EXPECT_EQ(Algorithm::AverageRandom(0.5, 0.5), 0.5);
    for (int i = 0; i < 200; ++i) {
        const double v = Algorithm::AverageRandom(0, 1);
        EXPECT_GE(v, 0.0);
        EXPECT_LT(v, 1.0);
        const double steps = v * 10000;
        EXPECT_NEAR(steps, std::round(steps), 1e-6);
    }
    // Out of range and NaN bounds saturate (NaN as 0) instead of being undefined.
    EXPECT_EQ(Algorithm::AverageRandom(1e300, 1e301), 214748.3647);
    const double v = Algorithm::AverageRandom(std::numeric_limits<double>::quiet_NaN(), 0.001);
    EXPECT_TRUE(v >= 0 && v < 0.001);
    EXPECT_THROW(Algorithm::AverageRandom(2, 1), Platform::ArgumentOutOfRangeException);
}

TEST(UtilityRandomNormal, DensityAndSampler) {
    EXPECT_DOUBLE_EQ(Algorithm::NormalDistributionProbability(1, 0, 1), 0.3989422804014327);
    for (int i = 0; i < 20; ++i) {
        const double x = Algorithm::RandomNormalDistribution(0.5, 0.5, 1, 3);
        EXPECT_TRUE(x >= 1 && x < 3);
    }
    // miu <= 0 makes the ceiling NaN; it converts to 0 and the first x is taken.
    const double x = Algorithm::RandomNormalDistribution(-1, 1, 1, 2);
    EXPECT_TRUE(x >= 1 && x < 2);
}

TEST(UtilityRandomParity, LowestBit) {
    struct Case {
        int64_t value;
        bool odd;
    } cases[] = {{0, false},
                 {1, true},
                 {2, false},
                 {-1, true},
                 {-2, false},
                 {std::numeric_limits<int64_t>::min(), false},
                 {std::numeric_limits<int64_t>::max(), true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Algorithm::IsOdd(c.value), c.odd) << c.value;
        EXPECT_EQ(Algorithm::IsEven(c.value), !c.odd) << c.value;
    }
}
