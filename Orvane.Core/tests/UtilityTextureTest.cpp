#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "Orvane.Core/tests/TestSupport.h"
#include "Orvane.Core/utility/Engine.h"
#include "platform/engine/RenderTexture.h"
#include "platform/tests/ImageFiles.h"

namespace {

using namespace Platform;
using Orvane::Utility::Engine;
using Kind = RenderTargetEventKind;

float L(int k) { return static_cast<float>(k) / 255.f; }  // an 8-bit level

class UtilityTexture : public OrvaneTest::EngineTest {
protected:
    // A w x h float texture whose pixel (x, y) is (x, y, x + y, 1) in 8-bit levels.
    static Ref<Texture2D> Ramp(int32_t w, int32_t h, TextureFormat f = TextureFormat::RGBAFloat) {
        Ref<Texture2D> t = Texture2D::Create(w, h, f);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) t->SetPixel(x, y, {L(x * 10), L(y * 10), L(x + y), 1.f});
        return t;
    }
    Ref<Camera> NewCamera(int32_t w, int32_t h) {
        Ref<Camera> cam = SceneObject::Create("Cam")->AddComponent<Camera>();
        Screen::SetResolution(w, h);
        cam->SetBackgroundColor(Color::blue());
        return cam;
    }
};

TEST_F(UtilityTexture, ScalingByOneCopiesEveryPixelWithChannelsClamped) {
    Ref<Texture2D> src = Ramp(3, 2);
    src->SetPixel(2, 1, {1.5f, -0.25f, L(7), 2.f});
    Ref<Texture2D> out = Engine::ScaleTextureBilinear(src, 1.f);
    ASSERT_EQ(out->width(), 3);
    ASSERT_EQ(out->height(), 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            Color want = src->GetPixel(x, y);
            if (x == 2 && y == 1) want = {1.f, 0.f, L(7), 1.f};
            EXPECT_EQ(out->GetPixel(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(out->format(), TextureFormat::RGBA32);
    EXPECT_EQ(out->mipmapCount(), 2);
    EXPECT_TRUE(out->isDataSRGB());
    EXPECT_EQ(out->applyCount(), 1);
}

TEST_F(UtilityTexture, HalvingAThreeByTwoGivesTwoByOneEndingOnTheLastSourceColumn) {
    Ref<Texture2D> src = Ramp(3, 2);
    Ref<Texture2D> out = Engine::ScaleTextureBilinear(src, 0.5f);
    ASSERT_EQ(out->width(), 2);
    ASSERT_EQ(out->height(), 1);
    EXPECT_EQ(out->GetPixel(1, 0), src->GetPixel(2, 0));
    EXPECT_EQ(out->GetPixel(0, 0), src->GetPixel(0, 0));
}

TEST_F(UtilityTexture, DoublingTwoColumnsGivesTheFirstTheMeanAndTheLastTwice) {
    Ref<Texture2D> src = Texture2D::Create(2, 1, TextureFormat::RGBAFloat);
    src->SetPixel(0, 0, {0.f, L(254), 0.f, 1.f});
    src->SetPixel(1, 0, {L(254), 0.f, L(100), 1.f});
    Ref<Texture2D> out = Engine::ScaleTextureBilinear(src, 2.f);
    ASSERT_EQ(out->width(), 4);
    EXPECT_EQ(out->GetPixel(0, 0), src->GetPixel(0, 0));
    EXPECT_EQ(out->GetPixel(1, 0), (Color{L(127), L(127), L(50), 1.f}));
    EXPECT_EQ(out->GetPixel(2, 0), src->GetPixel(1, 0));
    EXPECT_EQ(out->GetPixel(3, 0), src->GetPixel(1, 0));
}

TEST_F(UtilityTexture, SizingRoundsUpAndTheSamplingScaleTruncates) {
    Ref<Texture2D> src = Ramp(5, 4);
    Ref<Texture2D> sized = Engine::SizeTextureBilinear(src, {10.2f, 4.f});
    EXPECT_EQ(sized->width(), 11);
    EXPECT_EQ(sized->height(), 4);
    Ref<Texture2D> scaled = Engine::ScaleTexture(src, 10.9f, 4.f);
    EXPECT_EQ(scaled->width(), 10);
    EXPECT_EQ(scaled->height(), 4);
}

TEST_F(UtilityTexture, ScaleTextureSamplesAtXOverWNeverReachingOneInTheSourcesFormat) {
    Ref<Texture2D> src = Ramp(4, 4, TextureFormat::RGB565);
    src->SetRecordSamples(true);
    Ref<Texture2D> out = Engine::ScaleTexture(src, 2.f, 4.f);
    ASSERT_EQ(src->SampleLog().size(), 8u);
    EXPECT_EQ(src->SampleLog().front(), Vector2(0.f, 0.f));
    EXPECT_EQ(src->SampleLog()[1], Vector2(0.5f, 0.f));
    EXPECT_EQ(src->SampleLog().back(), Vector2(0.5f, 0.75f));
    EXPECT_EQ(out->format(), TextureFormat::RGB565);
    EXPECT_EQ(out->mipmapCount(), 1);
    EXPECT_EQ(out->GetPixel(1, 3), TextureFormats::Quantise(TextureFormat::RGB565, src->GetPixelBilinear(0.5f, 0.75f)));
}

TEST_F(UtilityTexture, RotatingByZeroCopiesExactly) {
    Ref<Texture2D> src = Ramp(5, 3, TextureFormat::RGBA32);
    Ref<Texture2D> out = Engine::RotateTexture(src, 0.f);
    EXPECT_EQ(out->GetPixels32(), src->GetPixels32());
}

TEST_F(UtilityTexture, RotationTurnsAboutTheHalfWidthPixelAndTruncatesTheSourcePosition) {
    struct Probe {
        int32_t width;
        int32_t x, y;    // result pixel
        int32_t sx, sy;  // its source pixel, or -1 for transparent
    };
    // A quarter turn counter-clockwise: the pixel above the centre comes from the
    // right of it. cos(90 degrees) in float is just below 0, so a source row of
    // 1.99999988 truncates to 1.
    const Probe probes[] = {
        {5, 2, 2, 2, 2}, {5, 2, 4, 4, 1}, {5, 4, 3, 3, 0}, {4, 2, 2, 2, 2}, {4, 3, 3, 3, 1}, {4, 2, 4, -1, -1},
    };
    for (const Probe& p : probes) {
        Ref<Texture2D> src = Ramp(p.width, 5, TextureFormat::RGBA32);
        Ref<Texture2D> out = Engine::RotateTexture(src, 90.f);
        const Color want = p.sx < 0 ? Color::clear() : src->GetPixel(p.sx, p.sy);
        EXPECT_EQ(out->GetPixel(p.x, p.y), want) << p.width << ": " << p.x << "," << p.y;
    }
}

TEST_F(UtilityTexture, CornersTurnedInFromOutsideAreTransparent) {
    Ref<Texture2D> src = Texture2D::Create(8, 8, TextureFormat::RGBA32);
    std::vector<Color32> white(64, Color32(255, 255, 255, 255));
    src->SetPixels32(white);
    Ref<Texture2D> out = Engine::RotateTexture(src, 45.f);
    EXPECT_EQ(out->GetPixel(0, 0), Color::clear());
    EXPECT_EQ(out->GetPixel(7, 7), Color::clear());
    EXPECT_EQ(out->GetPixel(4, 4), Color::white());
    // A source position of -0.83 truncates toward zero, into the picture.
    Ref<Texture2D> small = Texture2D::Create(4, 4, TextureFormat::RGBA32);
    small->SetPixels32(std::vector<Color32>(16, Color32(255, 255, 255, 255)));
    EXPECT_EQ(Engine::RotateTexture(small, 45.f)->GetPixel(0, 0), Color::white());
}

TEST_F(UtilityTexture, MissingUnreadableAndBadSizesReachTheCaller) {
    Ref<Texture2D> none;
    EXPECT_THROW(Engine::ScaleTextureBilinear(none, 1.f), NullReferenceException);
    EXPECT_THROW(Engine::SizeTextureBilinear(none, {1, 1}), NullReferenceException);
    EXPECT_THROW(Engine::RotateTexture(none, 1.f), NullReferenceException);
    EXPECT_THROW(Engine::ScaleTexture(none, 1.f, 1.f), NullReferenceException);
    EXPECT_THROW(Engine::CameraScreenshotAsTexture(nullptr, TextureFormat::RGBA32), NullReferenceException);
    Ref<Texture2D> locked = Ramp(2, 2);
    locked->Apply(false, true);
    const size_t assets = Asset::LiveCount();
    EXPECT_THROW(Engine::ScaleTextureBilinear(locked, 1.f), InvalidOperationException);
    EXPECT_THROW(Engine::RotateTexture(locked, 1.f), InvalidOperationException);
    EXPECT_THROW(Engine::ScaleTexture(locked, 2.f, 2.f), InvalidOperationException);
    EXPECT_EQ(Asset::LiveCount(), assets);  // nothing half-made is left behind
    Ref<Texture2D> src = Ramp(2, 2);
    for (float f : {0.f, -1.f, NAN, 1e20f}) EXPECT_THROW(Engine::ScaleTextureBilinear(src, f), ArgumentException) << f;
    EXPECT_THROW(Engine::ScaleTexture(src, 0.9f, 2.f), ArgumentException);
    EXPECT_THROW(Engine::SizeTextureBilinear(src, {NAN, 2.f}), ArgumentException);
    Ref<Texture2D> packed = Texture2D::Create(2, 2, TextureFormat::ETC2_RGBA8);
    EXPECT_THROW(Engine::ScaleTexture(packed, 2.f, 2.f), InvalidOperationException);
}

// ---- screenshots

TEST_F(UtilityTexture, AScreenshotHasTheCamerasSizeAndPixelsAndUndoesItsChanges) {
    Ref<Camera> cam = NewCamera(6, 4);
    cam->SetImageSource(
        [](int32_t x, int32_t y, int32_t, int32_t) { return x == 5 && y == 3 ? Color::red() : Color::green(); });
    Ref<RenderTexture> before = RenderTexture::Create(8, 8, 0);
    RenderTexture::SetActive(before);
    Ref<Texture2D> shot = Engine::CameraScreenshotAsTextureRGBA(cam);
    EXPECT_EQ(shot->width(), 6);
    EXPECT_EQ(shot->height(), 4);
    EXPECT_EQ(shot->format(), TextureFormat::RGBA32);
    EXPECT_EQ(shot->mipmapCount(), 1);
    EXPECT_EQ(shot->applyCount(), 1);
    EXPECT_EQ(shot->GetPixel(5, 3), Color::red());
    EXPECT_EQ(shot->GetPixel(0, 0), Color::green());
    EXPECT_FALSE(cam->targetTexture());
    EXPECT_FALSE(RenderTexture::active());  // the target active before is not restored
    ASSERT_EQ(cam->renderCount(), 1);
    const int32_t temp = cam->Renders()[0].targetId;
    EXPECT_NE(temp, 0);
    EXPECT_FALSE(cam->Renders()[0].target);  // released and destroyed
    const auto& log = RenderTexture::Log();
    const std::vector<RenderTargetEvent> tail(log.end() - 5, log.end());
    EXPECT_THAT(tail,
                ::testing::ElementsAre(RenderTargetEvent{Kind::Created, temp}, RenderTargetEvent{Kind::Activated, temp},
                                       RenderTargetEvent{Kind::Activated, 0}, RenderTargetEvent{Kind::Released, temp},
                                       RenderTargetEvent{Kind::Destroyed, temp}));
}

TEST_F(UtilityTexture, EveryScreenshotReleasesItsTemporaryTarget) {
    Ref<Camera> cam = NewCamera(4, 4);
    const size_t assets = Asset::LiveCount();
    Ref<Texture2D> a = Engine::CameraScreenshotAsTextureRGB(cam);
    Ref<Texture2D> b = Engine::CameraScreenshotAsTexture(cam, TextureFormat::RGBAFloat);
    EXPECT_EQ(Asset::LiveCount(), assets + 2);  // the two textures, no render targets
    EXPECT_EQ(b->GetPixel(1, 1), Color::blue());
}

TEST_F(UtilityTexture, TheCamerasOwnTargetIsRestored) {
    Ref<Camera> cam = NewCamera(4, 4);
    Ref<RenderTexture> own = RenderTexture::Create(3, 2, 16);
    cam->SetTargetTexture(own);
    Ref<Texture2D> shot = Engine::CameraScreenshotAsTextureRGBA(cam);
    EXPECT_TRUE(cam->targetTexture() == own);
    EXPECT_EQ(shot->width(), 3);  // the camera's pixel size is its target's
    EXPECT_FALSE(RenderTexture::active());
}

TEST_F(UtilityTexture, AFailurePartWayRestoresTheCameraAndLeavesNothingBehind) {
    Ref<Camera> cam = NewCamera(4, 4);
    Ref<RenderTexture> own = RenderTexture::Create(4, 4, 16);
    cam->SetTargetTexture(own);
    const size_t assets = Asset::LiveCount();
    cam->SetImageSource([](int32_t, int32_t, int32_t, int32_t) -> Color { throw std::runtime_error("device lost"); });
    EXPECT_THROW(Engine::CameraScreenshotAsTextureRGBA(cam), std::runtime_error);
    EXPECT_TRUE(cam->targetTexture() == own);
    EXPECT_FALSE(RenderTexture::active());
    EXPECT_EQ(Asset::LiveCount(), assets);
    cam->SetImageSource(nullptr);
    EXPECT_THROW(Engine::CameraScreenshotAsTexture(cam, TextureFormat::ETC2_RGBA8), InvalidOperationException);
    EXPECT_TRUE(cam->targetTexture() == own);
    EXPECT_FALSE(RenderTexture::active());
    EXPECT_EQ(Asset::LiveCount(), assets);
}

TEST_F(UtilityTexture, TheRgbSpriteCoversAnOpaqueTextureOfTheCamerasSize) {
    Ref<Camera> cam = NewCamera(8, 6);
    cam->SetImageSource([](int32_t, int32_t, int32_t, int32_t) { return Color(1.f, 0.f, 0.f, 0.25f); });
    Ref<Sprite> s = Engine::CameraScreenshotAsSpriteRGB(cam);
    Ref<Texture2D> t = s->texture();
    EXPECT_EQ(t->width(), 8);
    EXPECT_EQ(t->height(), 6);
    EXPECT_EQ(t->format(), TextureFormat::RGB565);
    EXPECT_FALSE(TextureFormats::HasAlpha(t->format()));
    EXPECT_EQ(t->GetPixel(3, 3).a, 1.f);
    EXPECT_EQ(t->mipmapCount(), 1);
    EXPECT_EQ(s->rect(), Rect(0, 0, 8, 6));
    EXPECT_EQ(s->pivot(), Vector2(0, 0));
    EXPECT_EQ(s->pixelsPerUnit(), 100.f);
    EXPECT_EQ(s->extrude(), 0u);
    EXPECT_EQ(s->meshType(), SpriteMeshType::Tight);
    Ref<Sprite> rgba = Engine::CameraScreenshotAsSpriteRGBA(cam);
    EXPECT_EQ(rgba->texture()->GetPixel(0, 0).a, L(64));
    EXPECT_EQ(Engine::CameraScreenshotAsSprite(cam, TextureFormat::RGB24)->texture()->format(), TextureFormat::RGB24);
}

// ---- bytes

TEST_F(UtilityTexture, DecodedBytesGiveTheTextureThePicturesOwnSize) {
    const auto png = PlatformTest::EncodePng(100, 50);
    Ref<Texture2D> t = Engine::BytesToTexture2D(&png, 1, 1);
    EXPECT_EQ(t->width(), 100);
    EXPECT_EQ(t->height(), 50);
    const auto jpg = PlatformTest::EncodeJpeg(20, 10);
    EXPECT_EQ(Engine::BytesToTexture2D(&jpg, 2, 2)->width(), 20);
}

TEST_F(UtilityTexture, BytesThatDoNotDecodeStillGiveTheTextureAsCreated) {
    const std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    Ref<Texture2D> t = Engine::BytesToTexture2D(&junk, 7, 3);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 7);
    EXPECT_EQ(t->height(), 3);
    EXPECT_EQ(t->format(), TextureFormat::RGBA32);
}

TEST_F(UtilityTexture, NullBytesAreTheDecodersErrorAndABadSizeTheTexturesError) {
    const size_t assets = Asset::LiveCount();
    EXPECT_THROW(Engine::BytesToTexture2D(nullptr, 4, 4), ArgumentNullException);
    EXPECT_EQ(Asset::LiveCount(), assets);
    const auto png = PlatformTest::EncodePng(2, 2);
    EXPECT_THROW(Engine::BytesToTexture2D(&png, 0, 4), ArgumentException);
}

}  // namespace
