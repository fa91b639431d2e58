#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Sprite.h"
#include "platform/tests/EngineFixture.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;
using Kind = RenderTargetEventKind;

class EngineCamera : public PlatformTest::EngineFixture {
protected:
    Ref<Camera> NewCamera() { return SceneObject::Create("Cam")->AddComponent<Camera>(); }
};

TEST_F(EngineCamera, RenderTargetsLogCreationActivationReleaseAndDestruction) {
    Ref<RenderTexture> rt = RenderTexture::Create(4, 2, 24);
    const int32_t id = rt->GetInstanceID();
    EXPECT_EQ(rt->depth(), 24);
    RenderTexture::SetActive(rt);
    EXPECT_TRUE(RenderTexture::active() == rt);
    rt->Release();
    EXPECT_FALSE(rt->IsCreated());
    EngineObject::DestroyImmediate(rt);
    EXPECT_FALSE(RenderTexture::active());  // a destroyed target is no longer active
    RenderTexture::SetActive(nullptr);
    EXPECT_THAT(RenderTexture::Log(),
                ElementsAre(RenderTargetEvent{Kind::Created, id}, RenderTargetEvent{Kind::Activated, id},
                            RenderTargetEvent{Kind::Released, id}, RenderTargetEvent{Kind::Destroyed, id},
                            RenderTargetEvent{Kind::Activated, 0}));
    EXPECT_THROW(RenderTexture::Create(0, 4, 0), ArgumentException);
}

TEST_F(EngineCamera, PixelSizeIsTheTargetsOrTheScreens) {
    Ref<Camera> cam = NewCamera();
    Screen::SetResolution(640, 480);
    EXPECT_EQ(cam->pixelWidth(), 640);
    EXPECT_EQ(cam->pixelHeight(), 480);
    cam->SetTargetTexture(RenderTexture::Create(32, 16, 0));
    EXPECT_EQ(cam->pixelWidth(), 32);
    EXPECT_EQ(cam->pixelHeight(), 16);
}

TEST_F(EngineCamera, RenderFillsTheBackgroundThenTheImageSourceAndRecordsTheTarget) {
    Ref<Camera> cam = NewCamera();
    Ref<RenderTexture> rt = RenderTexture::Create(3, 2, 24);
    cam->SetTargetTexture(rt);
    cam->SetBackgroundColor(Color::blue());
    cam->Render();
    EXPECT_EQ(rt->GetPixel(2, 1), Color::blue());
    cam->SetImageSource([](int32_t x, int32_t y, int32_t w, int32_t h) {
        return x == w - 1 && y == h - 1 ? Color::red() : Color(0.5f, 0.5f, 0.5f, 1.f);
    });
    cam->SetTargetTexture(nullptr);
    cam->Render();
    cam->SetTargetTexture(rt);
    cam->Render();
    EXPECT_EQ(rt->GetPixel(2, 1), Color::red());
    EXPECT_EQ(rt->GetPixel(0, 0), Color(128 / 255.f, 128 / 255.f, 128 / 255.f, 1.f));  // stored at 8 bits
    ASSERT_EQ(cam->renderCount(), 3);
    EXPECT_EQ(cam->Renders()[0].targetId, rt->GetInstanceID());
    EXPECT_EQ(cam->Renders()[1].targetId, 0);
}

TEST_F(EngineCamera, AFailingImageSourceEndsTheRenderWithItsError) {
    Ref<Camera> cam = NewCamera();
    cam->SetTargetTexture(RenderTexture::Create(2, 2, 0));
    cam->SetImageSource([](int32_t, int32_t, int32_t, int32_t) -> Color { throw std::runtime_error("gpu lost"); });
    EXPECT_THROW(cam->Render(), std::runtime_error);
}

TEST_F(EngineCamera, WorldToScreenIsTheWorldPointUntilAProjectionIsSet) {
    Ref<Camera> cam = NewCamera();
    EXPECT_EQ(cam->WorldToScreenPoint({3, 4, 5}), Vector3(3, 4, 5));
    Matrix4x4 m;  // scale by 100, move by (10, 20), and a projective w = z
    m.m[0][0] = 100;
    m.m[1][1] = 100;
    m.m[3][0] = 10;
    m.m[3][1] = 20;
    m.m[2][3] = 1;
    m.m[3][3] = 0;
    cam->SetWorldToScreenMatrix(m);
    EXPECT_EQ(cam->WorldToScreenPoint({1, 2, 2}), Vector3(55, 110, 1));
}

TEST_F(EngineCamera, MainIsTheFirstEnabledCameraOnAnActiveObject) {
    Ref<Camera> a = NewCamera();
    Ref<Camera> b = NewCamera();
    a->SetEnabled(false);
    EXPECT_TRUE(Camera::main() == b);
    b->gameObject()->SetActive(false);
    EXPECT_FALSE(Camera::main());
}

TEST_F(EngineCamera, SpritesKeepWhatTheyWereMadeWithAndRefuseBadArguments) {
    Ref<Texture2D> t = Texture2D::Create(8, 4);
    Ref<Sprite> s = Sprite::Create(t, Rect(0, 0, 8, 4), Vector2(0, 0), 100.f, 0, SpriteMeshType::Tight);
    EXPECT_TRUE(s->texture() == t);
    EXPECT_EQ(s->rect(), Rect(0, 0, 8, 4));
    EXPECT_EQ(s->pivot(), Vector2(0, 0));
    EXPECT_EQ(s->pixelsPerUnit(), 100.f);
    EXPECT_EQ(s->extrude(), 0u);
    EXPECT_EQ(s->meshType(), SpriteMeshType::Tight);
    EXPECT_THROW(Sprite::Create(nullptr, Rect(0, 0, 1, 1), {}), ArgumentNullException);
    EXPECT_THROW(Sprite::Create(t, Rect(0, 0, 9, 4), {}), ArgumentException);
    EXPECT_THROW(Sprite::Create(t, Rect(0, 0, 8, 4), {}, 0.f), ArgumentException);
}

TEST_F(EngineCamera, ARawImageStartsWhiteWithoutATexture) {
    Ref<RawImage> img = SceneObject::Create("Img")->AddComponent<RawImage>();
    EXPECT_EQ(img->color(), Color::white());
    EXPECT_FALSE(img->texture());
    Ref<Texture2D> t = Texture2D::Create(1, 1);
    img->SetTexture(t);
    EXPECT_TRUE(img->texture() == Ref<Texture>(t));
}

TEST_F(EngineCamera, AssetsAndTheirComponentsReportTheirEngineClasses) {
    Ref<Texture2D> t = Texture2D::Create(1, 1);
    EXPECT_EQ(t->GetType().FullName(), String("Engine.Texture2D"));
    EXPECT_TRUE(TypeOf<Texture>().IsAssignableFrom(&t->GetType()));
    EXPECT_EQ(RenderTexture::Create(1, 1, 0)->GetType().FullName(), String("Engine.RenderTexture"));
    EXPECT_EQ(NewCamera()->GetType().FullName(), String("Engine.Camera"));
    EXPECT_EQ(ToText(Ref<Texture2D>(t)), String(" (Engine.Texture2D)"));
}

TEST_F(EngineCamera, WorldCornersFollowPivotSizeAndTheTransform) {
    auto go = SceneObject::Create("Panel");
    Ref<RectTransform> rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta({200, 100});
    rt->SetPivot({0, 1});
    go->transform()->SetPosition({10, 20, 0});
    go->transform()->SetLocalScale({2, 2, 1});
    const auto c = rt->GetWorldCorners();
    EXPECT_EQ(c[0], Vector3(10, -180, 0));
    EXPECT_EQ(c[1], Vector3(10, 20, 0));
    EXPECT_EQ(c[2], Vector3(410, 20, 0));
    EXPECT_EQ(c[3], Vector3(410, -180, 0));
}

}  // namespace
