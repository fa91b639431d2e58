// Creation before the first frame, the rectangle pass after each frame's
// updates with the first-time settings, and the clean-up when destroyed.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "QelWebView.Runtime/tests/WebViewTestSupport.h"
#include "platform/java/JavaErrors.h"

namespace {

using namespace Platform;
using Qel::UI::WebView;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WebViewLifecycle : public WebViewTest::WebViewFixture {};

TEST_F(WebViewLifecycle, TheFirstFrameCreatesTheTextureAndTheViewWithTheObjectNameAndAZeroRectangle) {
    Ref<WebView> view = MakeWebView("Browser");
    EXPECT_THAT(Calls(), IsEmpty()) << "nothing before the first frame";
    Frame();
    EXPECT_THAT(Calls(), ElementsAre(R"(_createQELWebView("Browser", 0, 0, 0, 0))"));
    EXPECT_EQ(ViewState(1)["objectName"], "Browser");
    // The id the Java side returned addresses every later call.
    view->Reload();
    EXPECT_EQ(Calls().back(), "_reload(1)");
    Frame();
    EXPECT_EQ(Calls().size(), 2u) << "created once for the component's life";
}

TEST_F(WebViewLifecycle, WithAViewButNoCameraTheRectanglePassDoesNothing) {
    Ref<WebView> view = MakeWebView("Browser", [](WebView& w) { w.defaultUrl = "https://example.org/"; });
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_THAT(Calls(), ElementsAre(R"(_createQELWebView("Browser", 0, 0, 0, 0))"));
    // UpdateWebViewSize itself does not need a camera: world x and y are the screen point.
    object->transform()->SetPosition(Vector3(10, 20, 0));
    view->UpdateWebViewSize();
    EXPECT_EQ(Calls().back(), "_updateQELWebViewSize(1, 10, 1900, 100, 100)");
}

TEST_F(WebViewLifecycle, TheFirstPassWithViewAndCameraSendsTheRectangleThenTheSettingsInOrder) {
    Ref<Camera> cam = MakeCamera();
    MakeWebView("Browser", [&](WebView& w) {
        w.camera = cam;
        w.defaultUrl = "https://example.org/start";
        w.javaScriptEnabled = false;
        w.backgroundColor = Color(0.25f, 0.5f, 0.75f, 1.f);
    });
    object->transform()->SetPosition(Vector3(540, 960, 0));
    Frame();
    EXPECT_THAT(Calls(), ElementsAre(R"(_createQELWebView("Browser", 0, 0, 0, 0))",
                                     "_updateQELWebViewSize(1, 540, 960, 100, 100)", "_javaScriptEnabled(1, false)",
                                     "_setBackgroundColor(1, 0.25, 0.5, 0.75, 1)",
                                     R"(_loadUrl(1, "https://example.org/start"))"));
    EXPECT_THAT(Threads(), ::testing::Each("main"));
    ClearCalls();
    Frame();
    Frame();
    EXPECT_THAT(Calls(), IsEmpty()) << "an unmoved element costs no Java call";
}

TEST_F(WebViewLifecycle, AnEmptyDefaultUrlLoadsNoPage) {
    Ref<Camera> cam = MakeCamera();
    MakeWebView("Browser", [&](WebView& w) { w.camera = cam; });
    Frame();
    EXPECT_THAT(Calls(), ElementsAre(R"(_createQELWebView("Browser", 0, 0, 0, 0))",
                                     "_updateQELWebViewSize(1, 0, 1920, 100, 100)", "_javaScriptEnabled(1, true)",
                                     "_setBackgroundColor(1, 0, 0, 0, 0)"));
    EXPECT_EQ(ViewState(1)["address"], "about:blank");
}

TEST_F(WebViewLifecycle, AnyMoveOfTheElementSendsTheNewRectangleOnce) {
    Ref<Camera> cam = MakeCamera();
    MakeWebView("Browser", [&](WebView& w) { w.camera = cam; });
    object->transform()->SetPosition(Vector3(100, 200, 0));
    Frame();
    ClearCalls();
    const float nudged = 100.f + 1.f / 1024.f;  // exact, so the size stays 100
    object->transform()->SetPosition(Vector3(nudged, 200, 0));
    Frame();
    Frame();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "_updateQELWebViewSize(1, " + ToText(nudged).ToUtf8() + ", 1720, 100, 100)");
    // A size change alone moves the corners, not the pivot.
    rect->SetSizeDelta(Vector2(300, 50));
    Frame();
    EXPECT_EQ(Calls().back(), "_updateQELWebViewSize(1, " + ToText(nudged).ToUtf8() + ", 1720, 300, 50)");
}

// The rectangle: the pivot's screen point with y from the top edge, and the
// corners' screen distance as the size.
struct RectCase {
    const char* what;
    Vector3 position;
    Vector2 size, pivot;
    float scale;  // of the camera's matrix
    int screenHeight;
    const char* expected;
};
void PrintTo(const RectCase& c, std::ostream* os) { *os << c.what; }

class WebViewRectangle : public WebViewTest::WebViewFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(WebViewRectangle, IsThePivotFromTheTopAndTheCornersDistance) {
    const RectCase& c = GetParam();
    Screen::SetResolution(1080, c.screenHeight);
    Ref<Camera> cam = MakeCamera();
    cam->SetWorldToScreenMatrix(Matrix4x4::TRS(Vector3(0, 0, 0), Quaternion::identity(), Vector3(c.scale, c.scale, 1)));
    MakeWebView("Browser", [&](WebView& w) { w.camera = cam; });
    object->transform()->SetPosition(c.position);
    rect->SetSizeDelta(c.size);
    rect->SetPivot(c.pivot);
    Frame();
    ASSERT_GE(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1], c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, WebViewRectangle,
                         ::testing::Values(RectCase{"centre pivot",
                                                    {540, 960, 0},
                                                    {200, 100},
                                                    {0.5f, 0.5f},
                                                    1,
                                                    1920,
                                                    "_updateQELWebViewSize(1, 540, 960, 200, 100)"},
                                           RectCase{"upper-left pivot: the element's upper-left corner",
                                                    {0, 1920, 0},
                                                    {1080, 600},
                                                    {0, 1},
                                                    1,
                                                    1920,
                                                    "_updateQELWebViewSize(1, 0, 0, 1080, 600)"},
                                           RectCase{"the camera's scale reaches position and size",
                                                    {100, 100, 0},
                                                    {50, 40},
                                                    {0.5f, 0.5f},
                                                    2,
                                                    1000,
                                                    "_updateQELWebViewSize(1, 200, 800, 100, 80)"},
                                           RectCase{"a negative size gives a negative width",
                                                    {10, 10, 0},
                                                    {-20, 30},
                                                    {0.5f, 0.5f},
                                                    1,
                                                    100,
                                                    "_updateQELWebViewSize(1, 10, 90, -20, 30)"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(WebViewLifecycle, ANaNInTheRectangleIsSentOnEveryFrame) {
    Ref<Camera> cam = MakeCamera();
    MakeWebView("Browser", [&](WebView& w) { w.camera = cam; });
    object->transform()->SetPosition(Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    Frame();
    ClearCalls();
    Frame();
    Frame();
    // NaN never equals the stored NaN: one call per frame, harmless.
    EXPECT_THAT(Calls(), ElementsAre("_updateQELWebViewSize(1, NaN, NaN, NaN, NaN)",
                                     "_updateQELWebViewSize(1, NaN, NaN, NaN, NaN)"));
}

TEST_F(WebViewLifecycle, AFailingFirstTimeSettingIsNeverRetried) {
    ScriptThrow("_javaScriptEnabled", "page engine not ready");
    Ref<Camera> cam = MakeCamera();
    MakeWebView("Browser", [&](WebView& w) {
        w.camera = cam;
        w.defaultUrl = "https://example.org/";
    });
    Frame();
    const auto errors = EntriesOf(LogType::Exception);
    ASSERT_EQ(errors.size(), 1u) << "the engine reports the failed pass";
    EXPECT_NE(errors[0].message.ToUtf8().find("page engine not ready"), std::string::npos);
    ClearCalls();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_THAT(Calls(), IsEmpty()) << "background colour and address are never sent";
    EXPECT_EQ(ExceptionCount(), 1);
}

TEST_F(WebViewLifecycle, AFailedCreationLeavesNoViewForGood) {
    ScriptThrow("_createQELWebView", "no window");
    Ref<Camera> cam = MakeCamera();
    Ref<WebView> view = MakeWebView("Browser", [&](WebView& w) { w.camera = cam; });
    Frame();
    EXPECT_EQ(ExceptionCount(), 1);
    Frame();
    view->LoadUrl("https://example.org/");
    EXPECT_EQ(Calls().size(), 1u) << "only the failed creation reached Java";
    // The texture was made before the call: a picture still shows.
    view->OnGetQELWebViewBitmap(
        WebViewTest::BitmapText(0, PlatformTest::EncodePng(2, 2, [](int, int) { return Color32(1, 2, 3, 255); })));
    EXPECT_EQ(image->texture()->width(), 2);
}

TEST_F(WebViewLifecycle, AReturnedZeroIdMeansNoViewAndNoRemoval) {
    ScriptReturn("_createQELWebView", "0");
    Ref<Camera> cam = MakeCamera();
    MakeWebView("Browser", [&](WebView& w) { w.camera = cam; });
    Frame();
    Frame();
    EngineObject::Destroy(object);
    Frame();
    EXPECT_THAT(Calls(), ElementsAre(R"(_createQELWebView("Browser", 0, 0, 0, 0))"));
}

TEST_F(WebViewLifecycle, AMissingRectTransformFailsThePassWithAMissingObjectError) {
    Ref<Camera> cam = MakeCamera();
    object = SceneObject::Create("Bare");
    image = object->AddComponent<RawImage>();
    Ref<WebView> view = object->AddComponent<WebView>([&](WebView& w) { w.camera = cam; });
    Frame();
    const auto errors = EntriesOf(LogType::Exception);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.ToUtf8().find("NullReferenceException"), std::string::npos);
    EXPECT_THROW(view->UpdateWebViewSize(), NullReferenceException);
}

TEST_F(WebViewLifecycle, WhileDisabledTheViewKeepsItsLastPlace) {
    Ref<Camera> cam = MakeCamera();
    Ref<WebView> view = MakeWebView("Browser", [&](WebView& w) { w.camera = cam; });
    Frame();
    view->SetEnabled(false);
    ClearCalls();
    object->transform()->SetPosition(Vector3(300, 300, 0));
    Frame();
    EXPECT_THAT(Calls(), IsEmpty());
    view->SetEnabled(true);
    Frame();
    EXPECT_THAT(Calls(), ElementsAre("_updateQELWebViewSize(1, 300, 1620, 100, 100)"));
}

TEST_F(WebViewLifecycle, ADestroyedCameraStopsThePass) {
    Ref<Camera> cam = MakeCamera();
    MakeWebView("Browser", [&](WebView& w) { w.camera = cam; });
    Frame();
    EngineObject::Destroy(cam->gameObject());
    Frame();
    ClearCalls();
    object->transform()->SetPosition(Vector3(5, 5, 0));
    Frame();
    EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(WebViewLifecycle, DestroyingTheComponentDestroysTheTextureThenRemovesTheView) {
    Ref<WebView> view = MakeWebView("Browser");
    Frame();
    const std::vector<uint8_t> png = PlatformTest::EncodePng(3, 1, [](int, int) { return Color32(9, 9, 9, 255); });
    view->OnGetQELWebViewBitmap(WebViewTest::BitmapText(0, png));
    Ref<Texture> texture = image->texture();
    ASSERT_TRUE(texture);
    EngineObject::Destroy(view);
    Frame();
    Frame();  // the texture's own deferred destroy
    EXPECT_FALSE(texture) << "the texture went with the component";
    EXPECT_EQ(Calls().back(), "_removeQELWebView(1)");
    EXPECT_EQ(standIn->CallStatic<int32_t>("viewCount"), 0);
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(WebViewLifecycle, DestroyingBeforeTheFirstFrameTouchesNeitherTextureNorJava) {
    Ref<WebView> view = MakeWebView("Browser");
    EngineObject::DestroyImmediate(view);
    Frame();
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(WebViewLifecycle, ADestroyedComponentIsSafeToUseAndKeepsItsStaleId) {
    Ref<WebView> view = MakeWebView("Browser");
    Frame();
    WebView* raw = view.get();
    EngineObject::DestroyImmediate(view);
    EXPECT_EQ(Calls().back(), "_removeQELWebView(1)");
    // Through its reference a destroyed component is a missing object...
    EXPECT_THROW(view->Reload(), NullReferenceException);
    // ...and code still holding it in this frame reaches Java with the old id,
    // which the Java side no longer knows.
    raw->Reload();
    EXPECT_EQ(Calls().back(), "_reload(1)");
    EXPECT_FALSE(raw->CanGoBack());
    EXPECT_THROW(raw->ShowQELWebView(), NullReferenceException) << "its object's components are gone";
}

}  // namespace
