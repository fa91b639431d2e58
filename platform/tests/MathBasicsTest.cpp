#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector4.h"

using namespace Platform;

namespace {

TEST(MathVector4, ArithmeticAndNormalising) {
    const Vector4 v{1, 2, 2, 4};
    EXPECT_FLOAT_EQ(v.magnitude(), 5.f);
    EXPECT_TRUE(v.normalized() == (Vector4{0.2f, 0.4f, 0.4f, 0.8f}));
    EXPECT_TRUE((Vector4{1e-6f, 0, 0, 0}).normalized() == Vector4::zero()) << "too short to have a direction";
    EXPECT_FLOAT_EQ(Vector4::Dot(v, Vector4::one()), 9.f);
    EXPECT_TRUE(Vector4(Vector3{1, 2, 3}, 1).xyz() == (Vector3{1, 2, 3}));
}

TEST(MathColor, To8BitClampsAndRounds) {
    struct Case {
        float in;
        uint8_t out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{0.f, 0}, {1.f, 255}, {0.5f, 128}, {-0.2f, 0}, {1.7f, 255}, {nan, 0}, {0.2f, 51}};
    for (const auto& c : cases) {
        EXPECT_EQ(Color32::From(Color(c.in, c.in, c.in, c.in)).r, c.out) << c.in;
    }
    EXPECT_TRUE(Color32(255, 0, 51, 255).ToColor() == Color(1, 0, 0.2f, 1));
}

TEST(MathColor, LerpClampsItsParameter) {
    const Color a = Color::black(), b = Color::white();
    EXPECT_TRUE(Color::Lerp(a, b, 0.25f) == Color(0.25f, 0.25f, 0.25f, 1));
    EXPECT_TRUE(Color::Lerp(a, b, -3.f) == a);
    EXPECT_TRUE(Color::Lerp(a, b, 9.f) == b);
}

TEST(MathRect, EdgesContainmentAndOverlap) {
    const Rect r{10, 20, 30, 40};
    EXPECT_FLOAT_EQ(r.xMax(), 40.f);
    EXPECT_FLOAT_EQ(r.yMax(), 60.f);
    EXPECT_TRUE(r.center() == (Vector2{25, 40}));
    EXPECT_TRUE(r.Contains({10, 20})) << "minimum edges are inside";
    EXPECT_FALSE(r.Contains({40, 30})) << "maximum edges are outside";
    EXPECT_TRUE(r.Overlaps(Rect{39, 59, 5, 5}));
    EXPECT_FALSE(r.Overlaps(Rect{40, 20, 5, 5})) << "touching is not overlapping";
    const Rect flipped{40, 60, -30, -40};
    EXPECT_FLOAT_EQ(flipped.xMin(), 10.f);
    EXPECT_TRUE(flipped.Contains({25, 40}));
    EXPECT_TRUE(Rect::MinMaxRect(10, 20, 40, 60) == r);
}

}  // namespace
