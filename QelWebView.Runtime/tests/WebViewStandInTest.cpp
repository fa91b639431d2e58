// The component against the desktop imitation of the web view: script results,
// script messages and still pictures come back as messages from a Java thread
// and arrive on the main thread through the engine's message delivery.
#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

#include "QelWebView.Runtime/tests/WebViewTestSupport.h"

namespace {

using namespace Platform;
using Qel::UI::EvaluateJavaScriptResult;
using Qel::UI::ReceiveScriptMessageResult;
using Qel::UI::WebView;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WebViewStandIn : public WebViewTest::WebViewFixture {
protected:
    Ref<WebView> CreatedView() {
        Ref<WebView> view = MakeWebView("Browser");
        Frame();
        view->OnEvaluateJavaScriptEvent += [this](const std::shared_ptr<EvaluateJavaScriptResult>& r) {
            EXPECT_TRUE(MainThread::IsCurrent());
            results.push_back(std::to_string(r->code) + " " + r->message.ToUtf8() + " " + r->data.ToUtf8());
        };
        view->OnReceiveScriptMessageEvent += [this](const std::shared_ptr<ReceiveScriptMessageResult>& r) {
            EXPECT_TRUE(MainThread::IsCurrent());
            messages.push_back(r->name.ToUtf8() + " " + r->data.ToUtf8());
        };
        return view;
    }
    std::vector<std::string> results, messages;
};

TEST_F(WebViewStandIn, AScriptResultArrivesInTheFrameAfterTheJavaThreadSentIt) {
    Ref<WebView> view = CreatedView();
    view->LoadUrl("https://example.org/page");
    view->EvaluateJavaScript("location.href");
    view->EvaluateJavaScript("'\u4e2d\u6587 \U0001F600'");
    standIn->CallStatic("flush");
    EXPECT_THAT(results, IsEmpty()) << "delivered by the frame, not by the Java thread";
    Frame();
    EXPECT_THAT(results, ElementsAre("0  https://example.org/page", "0  \u4e2d\u6587 \U0001F600"));
}

TEST_F(WebViewStandIn, ScriptMessagesReachTheGameOnlyForRegisteredHandlerNames) {
    Ref<WebView> view = CreatedView();
    view->AddScriptMessageHandler("login");
    view->EvaluateJavaScript(
        "window.webkit.messageHandlers.login.postMessage('{\"ok\":true}');"
        "window.webkit.messageHandlers.other.postMessage('dropped')");
    EXPECT_TRUE(standIn->CallStatic<bool>("pagePostMessage", {int32_t{1}, String("login"), String("second")}));
    EXPECT_FALSE(standIn->CallStatic<bool>("pagePostMessage", {int32_t{1}, String("other"), String("x")}));
    Deliver();
    EXPECT_THAT(messages, ElementsAre(R"(login {"ok":true})", "login second"));
    EXPECT_THAT(results, ElementsAre("0  null"));

    view->RemoveScriptMessageHandler("login");
    EXPECT_FALSE(standIn->CallStatic<bool>("pagePostMessage", {int32_t{1}, String("login"), String("late")}));
}

TEST_F(WebViewStandIn, WithScriptsOffTheResultIsAFailure) {
    Ref<WebView> view = CreatedView();
    view->SetJavaScriptEnabled(false);
    view->EvaluateJavaScript("document.title");
    Deliver();
    EXPECT_THAT(results, ElementsAre("1 JavaScript is disabled "));
}

TEST_F(WebViewStandIn, HidingTheViewSendsAStillPictureOfItsSize) {
    Ref<Camera> cam = MakeCamera();
    Ref<WebView> view = MakeWebView("Browser", [&](WebView& w) {
        w.camera = cam;
        w.backgroundColor = Color(0, 1, 0, 1);
        w.defaultUrl = "https://example.org/";
    });
    rect->SetSizeDelta(Vector2(64, 48));
    Frame();
    view->HideQELWebView();
    Deliver();
    ASSERT_TRUE(image->texture());
    EXPECT_EQ(image->texture()->width(), 64);
    EXPECT_EQ(image->texture()->height(), 48);
    EXPECT_EQ(image->color(), Color(1, 1, 1, 1));
    // The bottom row is the page's background colour.
    EXPECT_EQ(Color32::From(image->texture().As<Texture2D>()->GetPixel(0, 0)), Color32(0, 255, 0, 255));
    view->ShowQELWebView();
    EXPECT_EQ(image->color(), Color(1, 1, 1, 0));
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(WebViewStandIn, AScriptedMessageReplacesTheImitationsOwn) {
    standIn->CallStatic("scriptMessage",
                        {String("_reload"), String("OnGetQELWebViewBitmap"), String(R"({"code":0,"data":"%%%"})")});
    Ref<WebView> view = CreatedView();
    view->Reload();
    Deliver();
    const auto errors = EntriesOf(LogType::Exception);
    ASSERT_EQ(errors.size(), 1u) << "the bad Base64 fails the delivery, reported by the engine";
    EXPECT_NE(errors[0].message.ToUtf8().find("FormatException"), std::string::npos);
}

TEST_F(WebViewStandIn, TheJavaSideCanAnswerFromAnyOfItsThreads) {
    Ref<WebView> view = CreatedView();
    std::thread other([&] {
        standIn->CallStatic("sendFromJava", {String("Browser"), String("OnEvaluateJavaScript"),
                                             String(R"({"code":0,"data":"from elsewhere"})")});
    });
    other.join();
    Deliver();
    EXPECT_THAT(results, ElementsAre("0  from elsewhere"));
}

}  // namespace
