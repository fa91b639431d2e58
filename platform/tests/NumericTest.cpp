#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Errors.h"
#include "platform/core/Numeric.h"

using namespace Platform::Numeric;

TEST(Numeric, WrapsThroughUnsigned) {
    EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(WrapSub(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(WrapMul(0x10000, 0x10000), 0);
    EXPECT_EQ(WrapAdd(INT64_MAX, int64_t{1}), INT64_MIN);
    EXPECT_EQ(WrapSub(INT64_MAX, INT64_MIN), int64_t{-1});
}

TEST(Numeric, SaturatingTruncation) {
    struct Case {
        double v;
        int32_t i32;
        int64_t i64;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {1e300, INT32_MAX, INT64_MAX},
        {-1e300, INT32_MIN, INT64_MIN},
        {INFINITY, INT32_MAX, INT64_MAX},
        {2147483647.9, INT32_MAX, 2147483647},
        {2147483648.0, INT32_MAX, 2147483648},
        {-2147483648.9, INT32_MIN, -2147483648},
        {-1.9, -1, -1},
        {9.2233720368547758e18, INT32_MAX, INT64_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaturatingToInt32(c.v), c.i32) << c.v;
        EXPECT_EQ(SaturatingToInt64(c.v), c.i64) << c.v;
    }
}

TEST(Numeric, CheckedRoundingHalvesToEven) {
    struct Case {
        double v;
        int32_t r;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {-0.5, 0},
                 {-1.5, -2},
                 {2.4999, 2},
                 {2147483647.4, INT32_MAX},
                 {-2147483648.5, INT32_MIN}};
    for (const Case& c : cases) EXPECT_EQ(ToInt32Rounded(c.v), c.r) << c.v;
    for (double bad : {2147483647.5, -2147483649.0, std::numeric_limits<double>::quiet_NaN(), double(INFINITY)})
        EXPECT_THROW(ToInt32Rounded(bad), Platform::OverflowException) << bad;
    EXPECT_EQ(ToInt64Rounded(4.5), 4);
    EXPECT_THROW(ToInt64Rounded(9.3e18), Platform::OverflowException);
    EXPECT_EQ(RoundHalfEven(-3.5), -4.0);
}
