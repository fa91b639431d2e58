// The three message targets: script results and script messages raised as
// events, and still pictures shown on the raw image.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "QelWebView.Runtime/tests/WebViewTestSupport.h"

namespace {

using namespace Platform;
using Qel::UI::BitmapResult;
using Qel::UI::EvaluateJavaScriptResult;
using Qel::UI::ReceiveScriptMessageResult;
using Qel::UI::WebView;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WebViewMessages : public WebViewTest::WebViewFixture {
protected:
    Ref<WebView> CreatedView() {
        Ref<WebView> view = MakeWebView("Browser");
        Frame();
        return view;
    }
};

// ---- records ----

TEST(WebViewResults, KeysFillTheirFieldsAndEverythingElseKeepsTheDefaults) {
    auto r = Json::ParseRecord<ReceiveScriptMessageResult>(
        R"({"name":"login","data":"{\"a\":1}","code":7,"extra":[1,{"x":null}],"message":null})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->code, 7);
    EXPECT_EQ(r->name, String("login"));
    EXPECT_EQ(r->data, String(R"({"a":1})"));
    EXPECT_TRUE(r->message.IsNull());

    struct Case {
        const char* text;
        int32_t code;
        const char* data;  // nullptr: null
    };
    const Case cases[] = {
        {"{}", 0, nullptr},
        {R"({"code":1.5,"data":7})", 0, nullptr},       // wrong kinds leave defaults
        {R"({"code":2147483648,"data":"x"})", 0, "x"},  // beyond int32
        {R"({"code":-2147483648,"data":""})", -2147483648, ""},
        {R"({"code":1e2})", 0, nullptr},                           // an exponent is no int
        {R"({"code":1,"code":2,"data":"a","data":"b"})", 2, "b"},  // the last one wins
        {R"( {"data":"\u00e9\ud83d\ude00"} )", 0, "\u00e9\U0001F600"},
    };
    for (const Case& c : cases) {
        auto b = Json::ParseRecord<BitmapResult>(c.text);
        ASSERT_TRUE(b) << c.text;
        EXPECT_EQ(b->code, c.code) << c.text;
        EXPECT_EQ(b->data, c.data ? String(c.data) : String()) << c.text;
    }
}

TEST(WebViewResults, TheEmptyTextIsNoRecordAndAnythingButOneObjectIsAParseError) {
    EXPECT_EQ(Json::ParseRecord<EvaluateJavaScriptResult>(""), nullptr);
    EXPECT_EQ(Json::ParseRecord<BitmapResult>(String()), nullptr);
    const char* bad[] = {" ", "null", "[]", "\"x\"", "{", R"({"a":1} x)", R"({"a":1}{})", "{'a':1}"};
    for (const char* text : bad) EXPECT_THROW(Json::ParseRecord<BitmapResult>(text), Json::ParseError) << text;
    std::string deep(100000, '[');
    EXPECT_THROW(Json::ParseRecord<BitmapResult>(String("{\"a\":" + deep)), Json::ParseError);
}

TEST(WebViewResults, AParseErrorNeverEchoesTheText) {
    try {
        Json::ParseRecord<EvaluateJavaScriptResult>(R"({"data":"SECRET-MARKER" oops})");
        FAIL() << "no error";
    } catch (const Json::ParseError& e) {
        EXPECT_EQ(e.Message().ToUtf8().find("SECRET-MARKER"), std::string::npos) << e.Message().ToUtf8();
    }
}

// ---- script events ----

TEST_F(WebViewMessages, AScriptResultWithoutSubscribersIsDroppedUnread) {
    Ref<WebView> view = CreatedView();
    EXPECT_NO_THROW(view->OnEvaluateJavaScript("not json at all"));
    EXPECT_NO_THROW(view->OnReceiveScriptMessage("{"));
}

TEST_F(WebViewMessages, EachSubscriberGetsTheSameRecordInTheOrderAdded) {
    Ref<WebView> view = CreatedView();
    std::vector<std::string> seen;
    std::vector<std::shared_ptr<EvaluateJavaScriptResult>> records;
    WebView::EvaluateJavaScriptHandler first = [&](const std::shared_ptr<EvaluateJavaScriptResult>& r) {
        seen.push_back("first " + r->data.ToUtf8());
        records.push_back(r);
    };
    WebView::EvaluateJavaScriptHandler second = [&](const std::shared_ptr<EvaluateJavaScriptResult>& r) {
        seen.push_back("second " + r->message.ToUtf8());
        records.push_back(r);
    };
    view->OnEvaluateJavaScriptEvent += first;
    view->OnEvaluateJavaScriptEvent += second;
    view->OnEvaluateJavaScript(R"({"code":3,"message":"m","data":"d"})");
    EXPECT_THAT(seen, ElementsAre("first d", "second m"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], records[1]);
    EXPECT_EQ(records[0]->code, 3) << "passed on, not judged";

    view->OnEvaluateJavaScriptEvent -= first;
    seen.clear();
    view->OnEvaluateJavaScript(R"({"data":"again"})");
    EXPECT_THAT(seen, ElementsAre("second "));
}

TEST_F(WebViewMessages, AnEmptyTextRaisesTheEventWithNoRecord) {
    Ref<WebView> view = CreatedView();
    int calls = 0;
    view->OnReceiveScriptMessageEvent += [&](const std::shared_ptr<ReceiveScriptMessageResult>& r) {
        ++calls;
        EXPECT_EQ(r, nullptr);
    };
    view->OnReceiveScriptMessage("");
    EXPECT_EQ(calls, 1);
}

TEST_F(WebViewMessages, AnUnreadableTextFailsTheDeliveryAndRaisesNothing) {
    Ref<WebView> view = CreatedView();
    int calls = 0;
    view->OnReceiveScriptMessageEvent += [&](const std::shared_ptr<ReceiveScriptMessageResult>&) { ++calls; };
    Engine::SendMessage("Browser", "OnReceiveScriptMessage", R"({"name":"SECRET-MARKER",)");
    Engine::SendMessage("Browser", "OnReceiveScriptMessage", R"({"name":"next"})");
    Frame();
    EXPECT_EQ(calls, 1) << "the next message is still delivered";
    const auto errors = EntriesOf(LogType::Exception);
    ASSERT_EQ(errors.size(), 1u);
    for (const auto& e : sink_->Entries())
        EXPECT_EQ(e.message.ToUtf8().find("SECRET-MARKER"), std::string::npos) << "page texts are never logged";
}

TEST_F(WebViewMessages, EachEventHearsOnlyItsOwnMessage) {
    Ref<WebView> view = CreatedView();
    std::vector<std::string> seen;
    view->OnEvaluateJavaScriptEvent +=
        [&](const std::shared_ptr<EvaluateJavaScriptResult>& r) { seen.push_back("result " + r->data.ToUtf8()); };
    view->OnReceiveScriptMessageEvent += [&](const std::shared_ptr<ReceiveScriptMessageResult>& r) {
        seen.push_back("message " + r->name.ToUtf8() + " " + r->data.ToUtf8());
    };
    Engine::SendMessage("Browser", "OnEvaluateJavaScript", R"({"code":0,"data":"42"})");
    Engine::SendMessage("Browser", "OnReceiveScriptMessage", R"({"name":"pay","data":"{}"})");
    Frame();
    EXPECT_THAT(seen, ElementsAre("result 42", "message pay {}"));
}

// ---- still pictures ----

std::vector<uint8_t> Checker(int w, int h) {
    return PlatformTest::EncodePng(
        w, h, [](int x, int y) { return (x + y) % 2 ? Color32(255, 0, 0, 255) : Color32(0, 0, 255, 128); });
}

TEST_F(WebViewMessages, AValidPictureShowsOpaqueOnTheRawImageWithItsOwnSize) {
    Ref<WebView> view = CreatedView();
    image->SetColor(Color(1, 1, 1, 0));
    view->OnGetQELWebViewBitmap(WebViewTest::BitmapText(0, Checker(3, 2)));
    EXPECT_EQ(image->color(), Color(1, 1, 1, 1));
    Ref<Texture2D> shown = image->texture().As<Texture2D>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 3);
    EXPECT_EQ(shown->height(), 2);
    EXPECT_GE(shown->applyCount(), 1) << "uploaded";
    // The file's top row is the texture's last row.
    EXPECT_EQ(Color32::From(shown->GetPixel(0, 1)), Color32(0, 0, 255, 128));
    EXPECT_EQ(Color32::From(shown->GetPixel(1, 1)), Color32(255, 0, 0, 255));
    // A later Show hides the picture again, so the native view is seen.
    view->ShowQELWebView();
    EXPECT_EQ(image->color(), Color(1, 1, 1, 0));
    EXPECT_TRUE(image->texture()) << "the texture stays set";
}

TEST_F(WebViewMessages, AJpegPictureShowsToo) {
    Ref<WebView> view = CreatedView();
    // One grey level: JPEG is lossy, but a flat picture decodes to within a step or two of it.
    const auto grey = PlatformTest::PixelsOf(16, 8, [](int, int) { return Color32(200, 200, 200, 255); });
    view->OnGetQELWebViewBitmap(WebViewTest::BitmapText(0, PlatformTest::EncodeJpeg(16, 8, grey, 75)));
    Ref<Texture2D> shown = image->texture().As<Texture2D>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 16);
    EXPECT_EQ(shown->height(), 8);
    EXPECT_NEAR(shown->GetPixel(3, 3).g, 200 / 255.f, 3 / 255.f);
    EXPECT_EQ(image->color(), Color(1, 1, 1, 1));
}

TEST_F(WebViewMessages, APictureWithANonZeroCodeOrNoRecordChangesNothing) {
    Ref<WebView> view = CreatedView();
    image->SetColor(Color(0.5f, 0.5f, 0.5f, 0.5f));
    view->OnGetQELWebViewBitmap(WebViewTest::BitmapText(1, Checker(3, 2)));
    view->OnGetQELWebViewBitmap("");
    view->OnGetQELWebViewBitmap(R"({"code":-1,"data":"@@"})");
    EXPECT_EQ(image->color(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(image->texture());
}

TEST_F(WebViewMessages, InvalidBase64FailsBeforeTheTextureIsTouched) {
    Ref<WebView> view = CreatedView();
    view->OnGetQELWebViewBitmap(WebViewTest::BitmapText(0, Checker(3, 2)));
    Ref<Texture2D> shown = image->texture().As<Texture2D>();
    const int32_t applies = shown->applyCount();
    image->SetColor(Color(1, 1, 1, 0));
    EXPECT_THROW(view->OnGetQELWebViewBitmap(R"({"code":0,"data":"not base64!"})"), FormatException);
    EXPECT_THROW(view->OnGetQELWebViewBitmap(R"({"code":0})"), ArgumentNullException);
    EXPECT_EQ(shown->applyCount(), applies);
    EXPECT_EQ(shown->width(), 3);
    EXPECT_EQ(image->color(), Color(1, 1, 1, 0));
}

TEST_F(WebViewMessages, APictureThatDoesNotDecodeStillTurnsTheRawImageOpaqueOverTheOldTexture) {
    Ref<WebView> view = CreatedView();
    view->OnGetQELWebViewBitmap(WebViewTest::BitmapText(0, Checker(3, 2)));
    image->SetColor(Color(1, 1, 1, 0));
    std::vector<uint8_t> truncated = Checker(64, 64);
    truncated.resize(truncated.size() / 2);
    const std::vector<std::vector<uint8_t>> broken = {truncated, {1, 2, 3, 4}, {}};
    for (const auto& bytes : broken) {
        view->OnGetQELWebViewBitmap(WebViewTest::BitmapText(0, bytes));
        EXPECT_EQ(image->color(), Color(1, 1, 1, 1));
        EXPECT_EQ(image->texture()->width(), 3) << "the texture is as it was";
    }
}

TEST_F(WebViewMessages, APictureBeyondTheSizeCapIsRefusedWithoutTakingItsMemory) {
    Ref<WebView> view = CreatedView();
    // A valid header claiming 100000 x 100000 pixels, with a single row of data.
    const std::vector<uint8_t> huge = PlatformTest::WithPngSize(
        PlatformTest::EncodePng(1, 1, [](int, int) { return Color32(0, 0, 0, 255); }), 100000, 100000);
    view->OnGetQELWebViewBitmap(WebViewTest::BitmapText(0, huge));
    EXPECT_EQ(image->texture()->width(), 1) << "still the 1 x 1 texture";
}

TEST_F(WebViewMessages, APictureBeforeTheFirstFrameIsAMissingObjectError) {
    Ref<WebView> view = MakeWebView("Browser");
    EXPECT_THROW(view->OnGetQELWebViewBitmap(WebViewTest::BitmapText(0, Checker(2, 2))), NullReferenceException);
    EXPECT_FALSE(image->texture());
}

TEST_F(WebViewMessages, APictureWithoutARawImageIsLoadedThenFailsWithAMissingObjectError) {
    object = SceneObject::Create("NoImage");
    object->AddComponent<RectTransform>();
    Ref<WebView> view = object->AddComponent<WebView>();
    Frame();
    EXPECT_THROW(view->OnGetQELWebViewBitmap(WebViewTest::BitmapText(0, Checker(2, 2))), NullReferenceException);
}

TEST_F(WebViewMessages, AMessageToADestroyedComponentIsNotDelivered) {
    Ref<WebView> view = CreatedView();
    int calls = 0;
    view->OnEvaluateJavaScriptEvent += [&](const std::shared_ptr<EvaluateJavaScriptResult>&) { ++calls; };
    Engine::SendMessage("Browser", "OnEvaluateJavaScript", R"({"data":"x"})");
    EngineObject::Destroy(view);
    Frame();
    Frame();
    EXPECT_EQ(calls, 1) << "queued before the destroy, delivered in the frame it ends";
    Engine::SendMessage("Browser", "OnEvaluateJavaScript", R"({"data":"y"})");
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ExceptionCount(), 0);
}

}  // namespace
