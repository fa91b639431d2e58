#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/ImageDecode.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Texture2D.h"
#include "platform/tests/EngineFixture.h"
#include "platform/tests/ImageFiles.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;

class EngineTexture : public PlatformTest::EngineFixture {};

TEST_F(EngineTexture, TheSizeOnlyFormIsRgba32WithAFullMipChainInSrgb) {
    Ref<Texture2D> t = Texture2D::Create(16, 5);
    EXPECT_EQ(t->format(), TextureFormat::RGBA32);
    EXPECT_EQ(t->mipmapCount(), 5);  // 16, 8, 4, 2, 1
    EXPECT_TRUE(t->isDataSRGB());
    EXPECT_TRUE(t->isReadable());
    Ref<Texture2D> u = Texture2D::Create(16, 5, TextureFormat::RGB565, false, true);
    EXPECT_EQ(u->mipmapCount(), 1);
    EXPECT_FALSE(u->isDataSRGB());
}

struct SizeCase {
    int32_t w, h;
};

TEST_F(EngineTexture, SizesBelowOneOrBeyondTheCapsAreRefused) {
    for (SizeCase c : {SizeCase{0, 1}, SizeCase{1, 0}, SizeCase{-3, 4}, SizeCase{Texture2D::MaxSize + 1, 1},
                       SizeCase{std::numeric_limits<int32_t>::max(), 2}, SizeCase{16384, 16384}}) {
        EXPECT_THROW(Texture2D::Create(c.w, c.h), ArgumentException) << c.w << "x" << c.h;
    }
    EXPECT_THROW(Texture2D::Create(2, 2, static_cast<TextureFormat>(99)), ArgumentException);
}

struct QuantCase {
    TextureFormat format{};
    Color written, read;
};

TEST_F(EngineTexture, EachFormatQuantisesWhatIsWrittenAndAlphaReadsOneWithoutAnAlphaChannel) {
    const Color in{0.3f, 0.6f, 1.7f, 0.5f};
    const QuantCase cases[] = {
        {TextureFormat::RGBA32, in, {77 / 255.f, 153 / 255.f, 1.f, 128 / 255.f}},
        {TextureFormat::ARGB32, in, {77 / 255.f, 153 / 255.f, 1.f, 128 / 255.f}},
        {TextureFormat::RGB24, in, {77 / 255.f, 153 / 255.f, 1.f, 1.f}},
        {TextureFormat::RGB565, in, {9 / 31.f, 38 / 63.f, 1.f, 1.f}},
        {TextureFormat::RGBAFloat, in, in},
        {TextureFormat::RGBA32, {-1.f, std::nanf(""), 0.f, 2.f}, {0.f, 0.f, 0.f, 1.f}},
    };
    for (const QuantCase& c : cases) {
        Ref<Texture2D> t = Texture2D::Create(2, 2, c.format);
        t->SetPixel(1, 0, c.written);
        EXPECT_EQ(t->GetPixel(1, 0), c.read) << static_cast<int>(c.format);
    }
}

// Every float within 64 steps of each half-way point between two levels, for
// each channel precision: the level is the one the exact product rounds to,
// halves up (adding 0.5 in float would round some products just below a half up).
template <int N>
void ExpectChannelsRoundAsTheExactProduct() {
    for (int k = 0; k < N; ++k) {
        float v = (static_cast<float>(k) + 0.5f) / static_cast<float>(N);
        for (int i = 0; i < 64; ++i) v = std::nextafter(v, 0.f);
        for (int i = 0; i < 128; ++i, v = std::nextafter(v, 1.f)) {
            const long level = std::lround(v * static_cast<float>(N));
            ASSERT_EQ(TextureFormats::QuantiseChannel<N>(v), TextureFormats::kLevels<N>[static_cast<size_t>(level)])
                << N << " levels, v = " << v;
        }
    }
}

TEST_F(EngineTexture, ChannelsRoundToTheNearestLevelHalvesUpAtEveryPrecision) {
    ExpectChannelsRoundAsTheExactProduct<31>();
    ExpectChannelsRoundAsTheExactProduct<63>();
    ExpectChannelsRoundAsTheExactProduct<255>();
}

TEST_F(EngineTexture, PixelReadsClampToTheEdgesAndWritesOutsideAreIgnored) {
    Ref<Texture2D> t = Texture2D::Create(2, 2, TextureFormat::RGBAFloat);
    t->SetPixel(1, 1, Color::red());
    t->SetPixel(5, 5, Color::blue());
    t->SetPixel(-1, 0, Color::blue());
    EXPECT_EQ(t->GetPixel(7, 9), Color::red());
    EXPECT_EQ(t->GetPixel(-4, -4), Color::clear());
}

TEST_F(EngineTexture, ACompressedFormatIsReadableButNotWritable) {
    Ref<Texture2D> t = Texture2D::Create(4, 4, TextureFormat::ETC2_RGBA8);
    EXPECT_NO_THROW(t->GetPixel(0, 0));
    EXPECT_THROW(t->SetPixel(0, 0, Color::red()), InvalidOperationException);
    const std::vector<Color32> px(16);
    EXPECT_THROW(t->SetPixels32(px), InvalidOperationException);
}

TEST_F(EngineTexture, ATextureMadeUnreadableByApplyRefusesPixelAccess) {
    Ref<Texture2D> t = Texture2D::Create(2, 2);
    t->Apply(true, true);
    EXPECT_FALSE(t->isReadable());
    EXPECT_THROW(t->GetPixel(0, 0), InvalidOperationException);
    EXPECT_THROW(t->GetPixels32(), InvalidOperationException);
    EXPECT_THROW(t->GetPixelBilinear(0.5f, 0.5f), InvalidOperationException);
}

TEST_F(EngineTexture, Pixels32RoundTripAndAWrongCountIsRefused) {
    Ref<Texture2D> t = Texture2D::Create(2, 1, TextureFormat::RGBA32);
    const std::vector<Color32> px = {{1, 2, 3, 4}, {250, 251, 252, 253}};
    t->SetPixels32(px);
    EXPECT_EQ(t->GetPixels32(), px);
    const std::vector<Color32> three(3);
    EXPECT_THROW(t->SetPixels32(three), ArgumentException);
}

TEST_F(EngineTexture, ABlockWriteQuantisesIntoPlaceAndMustLieInsideTheTexture) {
    Ref<Texture2D> t = Texture2D::Create(3, 3, TextureFormat::RGB24);
    const std::vector<Color> block = {{0.3f, 0, 0, 0.5f}, {1, 1, 1, 0}};
    t->SetPixels(1, 2, 2, 1, block);
    EXPECT_EQ(t->GetPixel(1, 2), (Color{77 / 255.f, 0, 0, 1}));
    EXPECT_EQ(t->GetPixel(2, 2), Color::white());
    EXPECT_EQ(t->GetPixel(0, 2), Color::black());
    EXPECT_THROW(t->SetPixels(2, 2, 2, 1, block), ArgumentException);
    EXPECT_THROW(t->SetPixels(0, 0, 1, 1, block), ArgumentException);
    EXPECT_THROW(t->SetPixels(-1, 0, 2, 1, block), ArgumentException);
}

TEST_F(EngineTexture, ApplyIsCountedAndComputesTheMipLevelsAsBoxAverages) {
    Ref<Texture2D> t = Texture2D::Create(2, 2, TextureFormat::RGBAFloat, true);
    t->SetPixels(std::vector<Color>{{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}});
    t->Apply();
    EXPECT_EQ(t->applyCount(), 1);
    ASSERT_EQ(t->mipmapCount(), 2);
    EXPECT_THAT(t->GetMipPixels(1), ElementsAre(Color{0.5f, 0.5f, 0.25f, 1.f}));
    EXPECT_THROW(t->GetMipPixels(2), ArgumentOutOfRangeException);
}

TEST_F(EngineTexture, BilinearSamplesBlendTexelCentresClampAtTheEdgesAndAreLogged) {
    Ref<Texture2D> t = Texture2D::Create(2, 1, TextureFormat::RGBAFloat);
    t->SetPixels(std::vector<Color>{{0, 0, 0, 0}, {1, 1, 1, 1}});
    t->SetRecordSamples(true);
    EXPECT_EQ(t->GetPixelBilinear(0.25f, 0.5f), Color(0, 0, 0, 0));  // centre of texel 0
    EXPECT_EQ(t->GetPixelBilinear(0.5f, 0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(t->GetPixelBilinear(0.f, 0.5f), Color(0, 0, 0, 0));  // clamped
    EXPECT_EQ(t->GetPixelBilinear(1.f, 0.5f), Color(1, 1, 1, 1));
    EXPECT_THAT(t->SampleLog(),
                ElementsAre(Vector2(0.25f, 0.5f), Vector2(0.5f, 0.5f), Vector2(0.f, 0.5f), Vector2(1.f, 0.5f)));
}

TEST_F(EngineTexture, ReadPixelsCopiesFromTheActiveRenderTargetOnly) {
    Ref<RenderTexture> rt = RenderTexture::Create(3, 2, 24);
    rt->Fill(Color::green());
    rt->SetPixel(2, 1, Color::red());
    Ref<Texture2D> t = Texture2D::Create(3, 2, TextureFormat::RGB565);
    EXPECT_THROW(t->ReadPixels(Rect(0, 0, 3, 2), 0, 0), InvalidOperationException);
    RenderTexture::SetActive(rt);
    t->ReadPixels(Rect(0, 0, 3, 2), 0, 0);
    EXPECT_EQ(t->GetPixel(0, 0), Color::green());
    EXPECT_EQ(t->GetPixel(2, 1), Color::red());
    EXPECT_THROW(t->ReadPixels(Rect(1, 0, 3, 2), 0, 0), ArgumentException);
    EXPECT_THROW(t->ReadPixels(Rect(0, 0, 3, 2), 1, 0), ArgumentException);
}

TEST_F(EngineTexture, ATextureDestroyedLaterIsGoneAfterTheFrame) {
    Ref<Texture2D> t = Texture2D::Create(2, 2);
    EngineObject::Destroy(t);
    Engine::Step(0.f);
    EXPECT_FALSE(t);
    EXPECT_THROW(t->GetPixel(0, 0), NullReferenceException);
}

// ---- decoding

class EngineImageLoad : public PlatformTest::EngineFixture {};

TEST_F(EngineImageLoad, APngTakesThePicturesSizeAndPixelsBottomRowFirst) {
    const auto px = PlatformTest::MakeTestPixels(5, 3);
    const auto png = PlatformTest::EncodePng(5, 3, px);
    Ref<Texture2D> t = Texture2D::Create(1, 1, TextureFormat::RGBAFloat, true);
    ASSERT_TRUE(t->LoadImage(&png));
    EXPECT_EQ(t->width(), 5);
    EXPECT_EQ(t->height(), 3);
    EXPECT_EQ(t->format(), TextureFormat::RGBA32);
    EXPECT_EQ(t->mipmapCount(), 3);
    EXPECT_EQ(t->applyCount(), 0);
    const auto got = t->GetPixels32();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(2 - y) * 5 + x) * 4];
            EXPECT_EQ(got[static_cast<size_t>(y) * 5 + x], Color32(p[0], p[1], p[2], p[3])) << x << "," << y;
        }
}

TEST_F(EngineImageLoad, GrayAndSixteenBitPngsDecodeToOpaqueRgba) {
    const std::vector<uint8_t> gray = {0, 64, 128, 255};
    const auto grayPng = PlatformTest::EncodePng(2, 2, gray.data(), PNG_FORMAT_GRAY);
    Ref<Texture2D> t = Texture2D::Create(1, 1);
    ASSERT_TRUE(t->LoadImage(&grayPng));
    EXPECT_EQ(t->GetPixels32()[0], Color32(128, 128, 128, 255));  // the file's lower-left pixel
    EXPECT_EQ(t->GetPixels32()[3], Color32(64, 64, 64, 255));
    const std::vector<uint16_t> linear = {0, 65535, 65535, 0};
    const auto wide = PlatformTest::EncodePng(2, 2, linear.data(), PNG_FORMAT_LINEAR_Y);
    ASSERT_TRUE(t->LoadImage(&wide));
    EXPECT_EQ(t->GetPixels32()[1], Color32(0, 0, 0, 255));
    EXPECT_EQ(t->GetPixels32()[0], Color32(255, 255, 255, 255));
}

TEST_F(EngineImageLoad, AJpegDecodesAsOpaqueRgb24CloseToItsSource) {
    for (bool progressive : {false, true}) {
        const auto px = PlatformTest::MakeTestPixels(16, 8);
        const auto jpg = PlatformTest::EncodeJpeg(16, 8, px, 100, progressive);
        Ref<Texture2D> t = Texture2D::Create(2, 2);
        ASSERT_TRUE(t->LoadImage(&jpg));
        EXPECT_EQ(t->width(), 16);
        EXPECT_EQ(t->height(), 8);
        EXPECT_EQ(t->format(), TextureFormat::RGB24);
        const Color32 c = t->GetPixels32()[7 * 16 + 0];  // the file's top-left pixel
        EXPECT_NEAR(c.r, px[0], 24);
        EXPECT_NEAR(c.g, px[1], 24);
        EXPECT_EQ(c.a, 255);
    }
}

TEST_F(EngineImageLoad, BytesThatDoNotDecodeLeaveTheTextureAsItWas) {
    auto png = PlatformTest::EncodePng(8, 8);
    auto jpg = PlatformTest::EncodeJpeg(8, 8);
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {1, 2, 3, 4},
        std::vector<uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
        std::vector<uint8_t>(jpg.begin(), jpg.begin() + static_cast<long>(jpg.size() / 2)),
        std::vector<uint8_t>(jpg.begin(), jpg.begin() + 3),
        PlatformTest::PngHeaderOnly(3, 3),
    };
    auto flipped = png;
    flipped[flipped.size() / 2] ^= 0xFF;  // breaks the image data's checksum
    bad.push_back(flipped);
    for (size_t i = 0; i < bad.size(); ++i) {
        Ref<Texture2D> t = Texture2D::Create(3, 2, TextureFormat::RGBAFloat);
        t->SetPixel(1, 1, Color{0.25f, 0.5f, 2.f, 1.f});
        EXPECT_FALSE(t->LoadImage(&bad[i])) << i;
        EXPECT_EQ(t->width(), 3);
        EXPECT_EQ(t->height(), 2);
        EXPECT_EQ(t->format(), TextureFormat::RGBAFloat);
        EXPECT_EQ(t->GetPixel(1, 1), (Color{0.25f, 0.5f, 2.f, 1.f}));
    }
}

TEST_F(EngineImageLoad, APictureBeyondTheSizeCapsIsRefusedBeforeItsPixelsAreRead) {
    for (auto [w, h] :
         {std::pair<uint32_t, uint32_t>{ImageDecode::MaxSide + 1u, 1u}, {4097u, 4096u}, {1u << 30, 1u << 30}}) {
        const auto header = PlatformTest::PngHeaderOnly(w, h);
        Ref<Texture2D> t = Texture2D::Create(1, 1);
        EXPECT_FALSE(t->LoadImage(&header)) << w << "x" << h;
        EXPECT_EQ(t->width(), 1);
    }
}

TEST_F(EngineImageLoad, NullBytesAreAnArgumentError) {
    Ref<Texture2D> t = Texture2D::Create(1, 1);
    EXPECT_THROW(t->LoadImage(static_cast<const std::vector<uint8_t>*>(nullptr)), ArgumentNullException);
}

TEST_F(EngineImageLoad, MarkNonReadableLeavesTheDecodedTextureUnreadable) {
    const auto png = PlatformTest::EncodePng(2, 2);
    Ref<Texture2D> t = Texture2D::Create(1, 1);
    ASSERT_TRUE(t->LoadImage(&png, true));
    EXPECT_FALSE(t->isReadable());
}

}  // namespace
