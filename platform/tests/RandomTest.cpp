#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Random.h"

using Platform::Random;

TEST(Random, SequenceIsTheDocumentedAlgorithm) {
    // xoshiro256** with its state filled by splitmix64 from the seed.
    Random zero(0);
    EXPECT_EQ(zero.NextUInt64(), 0x99ec5f36cb75f2b4ull);
    EXPECT_EQ(zero.NextUInt64(), 0xbf6e1f784956452aull);
    EXPECT_EQ(zero.NextUInt64(), 0x1a5f849d4933e6e0ull);
    Random r(42);
    std::vector<int32_t> got;
    got.reserve(8);
    for (int i = 0; i < 8; ++i) got.push_back(r.Next(100));
    EXPECT_EQ(got, (std::vector<int32_t>{8, 37, 68, 92, 99, 76, 71, 85}));
    // A negative seed is its 32-bit pattern.
    Random m(-1);
    got.clear();
    for (int i = 0; i < 8; ++i) got.push_back(m.Next(10));
    EXPECT_EQ(got, (std::vector<int32_t>{3, 3, 5, 0, 9, 4, 1, 0}));
}

TEST(Random, SameSeedSameSequenceEntropyDiffers) {
    Random a(7), b(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Next(), b.Next());
    Random c, d;
    bool differ = false;
    for (int i = 0; i < 4; ++i) differ = differ || c.NextUInt64() != d.NextUInt64();
    EXPECT_TRUE(differ);
}

TEST(Random, BoundsAndErrors) {
    Random r(1);
    EXPECT_EQ(r.Next(0), 0);
    EXPECT_EQ(r.Next(5, 5), 5);
    EXPECT_THROW(r.Next(-1), Platform::ArgumentOutOfRangeException);
    EXPECT_THROW(r.Next(2, 1), Platform::ArgumentOutOfRangeException);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // The full 32-bit span, which does not fit a signed difference.
        const int32_t v = r.Next(INT32_MIN, INT32_MAX);
        ASSERT_LT(v, INT32_MAX);
        sawLow = sawLow || v < -1000000000;
        sawHigh = sawHigh || v > 1000000000;
        const double d = r.NextDouble();
        ASSERT_TRUE(d >= 0.0 && d < 1.0);
        const int32_t small = r.Next(-2, 2);
        ASSERT_TRUE(small >= -2 && small < 2);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(r.Next(3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST(Random, BytesAreLittleEndianWords) {
    Random a(9), b(9);
    std::vector<uint8_t> bytes(11);
    a.NextBytes(bytes);
    const uint64_t w0 = b.NextUInt64(), w1 = b.NextUInt64();
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(bytes[k], static_cast<uint8_t>(w0 >> (8 * k)));
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(bytes[8 + k], static_cast<uint8_t>(w1 >> (8 * k)));
}

TEST(RandomUuid, VersionFourAndHash) {
    const Platform::Uuid u = Platform::Uuid::NewUuid();
    const std::string text = u.ToString().ToUtf8();
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[14], '4');
    EXPECT_TRUE(text[19] == '8' || text[19] == '9' || text[19] == 'a' || text[19] == 'b');
    uint32_t h = 0;
    for (size_t i = 0; i < 16; ++i) h ^= static_cast<uint32_t>(u.Bytes()[i]) << (8 * (i % 4));
    EXPECT_EQ(u.Hash(), static_cast<int32_t>(h));
    EXPECT_NE(Platform::Uuid::NewUuid().ToString(), u.ToString());
}
