// The fifteen commands: the Java call each makes with a view, what each does
// without one, and Java failures reaching the caller unguarded.
#include <gmock/gmock.h>

#include <functional>

#include "QelWebView.Runtime/tests/WebViewTestSupport.h"
#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/java/JavaErrors.h"

namespace {

using namespace Platform;
using Qel::UI::WebView;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Command {
    const char* name;
    std::function<void(WebView&)> run;
    const char* call;  // the stand-in's record of it, with view 1
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> all = {
        {"HideQELWebView", [](WebView& w) { w.HideQELWebView(); }, "_hideQELWebView(1)"},
        {"ShowQELWebView", [](WebView& w) { w.ShowQELWebView(); }, "_showQELWebView(1)"},
        {"LoadHTMLString", [](WebView& w) { w.LoadHTMLString("<p>\u00e9\U0001F600</p>"); },
         "_loadHTMLString(1, \"<p>\u00e9\U0001F600</p>\")"},
        {"UpdateWebViewSize", [](WebView& w) { w.UpdateWebViewSize(); }, "_updateQELWebViewSize(1, 0, 1920, 100, 100)"},
        {"AddScriptMessageHandler", [](WebView& w) { w.AddScriptMessageHandler("login"); },
         "_addScriptMessageHandler(1, \"login\")"},
        {"SetBackgroundColor", [](WebView& w) { w.SetBackgroundColor(Color(1, 0.5f, 0.25f, 0.125f)); },
         "_setBackgroundColor(1, 1, 0.5, 0.25, 0.125)"},
        {"RemoveScriptMessageHandler", [](WebView& w) { w.RemoveScriptMessageHandler(String()); },
         "_removeScriptMessageHandler(1, null)"},
        {"SetJavaScriptEnabled", [](WebView& w) { w.SetJavaScriptEnabled(false); }, "_javaScriptEnabled(1, false)"},
        {"Reload", [](WebView& w) { w.Reload(); }, "_reload(1)"},
        {"EvaluateJavaScript", [](WebView& w) { w.EvaluateJavaScript("1 + 1"); }, "_evaluateJavaScript(1, \"1 + 1\")"},
        {"LoadUrl", [](WebView& w) { w.LoadUrl(""); }, "_loadUrl(1, \"\")"},
        {"CanGoBack", [](WebView& w) { w.CanGoBack(); }, "_canGoBack(1)"},
        {"CanGoForward", [](WebView& w) { w.CanGoForward(); }, "_canGoForward(1)"},
        {"GoForward", [](WebView& w) { w.GoForward(); }, "_goForward(1)"},
        {"GoBack", [](WebView& w) { w.GoBack(); }, "_goBack(1)"},
    };
    return all;
}

class WebViewCommands : public WebViewTest::WebViewFixture {
protected:
    Ref<WebView> CreatedView() {
        Ref<WebView> view = MakeWebView("Browser");
        Frame();
        ClearCalls();
        return view;
    }
};

TEST_F(WebViewCommands, EachCommandMakesItsOneJavaCallWithTheViewId) {
    Ref<WebView> view = CreatedView();
    for (const Command& c : Commands()) {
        ClearCalls();
        c.run(*view);
        EXPECT_THAT(Calls(), ElementsAre(c.call)) << c.name;
    }
}

TEST_F(WebViewCommands, WithoutAViewNoCommandReachesJava) {
    ScriptReturn("_createQELWebView", "0");
    Ref<WebView> view = MakeWebView("Browser");
    Frame();
    ClearCalls();
    for (const Command& c : Commands()) c.run(*view);
    EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(WebViewCommands, WithoutAViewBothHistoryQuestionsAnswerTrue) {
    ScriptReturn("_createQELWebView", "0");
    Ref<WebView> view = MakeWebView("Browser");
    Frame();
    // Kept as the interface has it: a back handler cannot tell "no view" from "can go back".
    EXPECT_TRUE(view->CanGoBack());
    EXPECT_TRUE(view->CanGoForward());
}

TEST_F(WebViewCommands, WithoutAViewShowStillMakesTheRawImageTransparent) {
    ScriptReturn("_createQELWebView", "0");
    Ref<WebView> view = MakeWebView("Browser");
    Frame();
    view->ShowQELWebView();
    EXPECT_EQ(image->color(), Color(1, 1, 1, 0));
}

TEST_F(WebViewCommands, ShowMakesTheRawImageTransparentAndHideLeavesItAlone) {
    Ref<WebView> view = CreatedView();
    image->SetColor(Color(0.5f, 0.5f, 0.5f, 0.5f));
    view->HideQELWebView();
    EXPECT_EQ(image->color(), Color(0.5f, 0.5f, 0.5f, 0.5f));
    view->ShowQELWebView();
    EXPECT_EQ(image->color(), Color(1, 1, 1, 0));
}

TEST_F(WebViewCommands, ShowWithoutARawImageFailsAfterItsJavaCall) {
    object = SceneObject::Create("NoImage");
    object->AddComponent<RectTransform>();
    Ref<WebView> view = object->AddComponent<WebView>();
    Frame();
    EXPECT_THROW(view->ShowQELWebView(), NullReferenceException);
    EXPECT_EQ(Calls().back(), "_showQELWebView(1)");
}

TEST_F(WebViewCommands, AJavaFailureReachesTheCallerAsTheBridgesError) {
    Ref<WebView> view = CreatedView();
    ScriptThrow("_loadUrl", "refused");
    try {
        view->LoadUrl("https://example.org/");
        FAIL() << "no error";
    } catch (const Java::JavaException& e) {
        EXPECT_EQ(e.JavaClassName(), String("java.lang.IllegalStateException"));
        EXPECT_EQ(e.JavaMessage(), String("refused"));
    }
    ScriptThrow("_canGoBack", "gone");
    EXPECT_THROW(view->CanGoBack(), Java::JavaException);
    EXPECT_EQ(ExceptionCount(), 0) << "nothing is logged by the component";
}

TEST_F(WebViewCommands, AMissingJavaClassReachesTheCaller) {
    Ref<WebView> view = CreatedView();
    // A component made after the class vanished from the lookup path.
    Ref<WebView> second = MakeWebView("Second");
    Java::detail::ResetLookupLoader({});
    Frame();
    const auto errors = EntriesOf(LogType::Exception);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.ToUtf8().find("Java class not found"), std::string::npos);
    EXPECT_TRUE(second->CanGoBack()) << "its creation failed, so it has no view";
}

TEST_F(WebViewCommands, TheHistoryQuestionsAnswerWhatTheViewKnows) {
    Ref<WebView> view = CreatedView();
    EXPECT_FALSE(view->CanGoBack());
    EXPECT_FALSE(view->CanGoForward());
    view->LoadUrl("https://example.org/a");
    view->LoadUrl("https://example.org/b");
    EXPECT_TRUE(view->CanGoBack());
    EXPECT_FALSE(view->CanGoForward());
    view->GoBack();
    EXPECT_FALSE(view->CanGoBack());
    EXPECT_TRUE(view->CanGoForward());
    EXPECT_EQ(ViewState(1)["address"], "https://example.org/a");
    view->GoForward();
    EXPECT_EQ(ViewState(1)["address"], "https://example.org/b");
    view->GoBack();
    view->LoadHTMLString("<title>t</title>");
    EXPECT_FALSE(view->CanGoForward()) << "a new page drops the forward entries";
    EXPECT_TRUE(view->CanGoBack());
}

TEST_F(WebViewCommands, TwoViewsKeepTheirOwnIdsAndPlaces) {
    Ref<Camera> cam = MakeCamera();
    Ref<WebView> first = MakeWebView("First", [&](WebView& w) { w.camera = cam; });
    Ref<SceneObject> firstObject = object;
    Ref<WebView> second = MakeWebView("Second", [&](WebView& w) { w.camera = cam; });
    object->transform()->SetPosition(Vector3(50, 60, 0));
    Frame();
    EXPECT_EQ(ViewState(1)["objectName"], "First");
    EXPECT_EQ(ViewState(2)["objectName"], "Second");
    EXPECT_EQ(ViewState(2)["rect"], nlohmann::json::parse("[50.0, 1860.0, 100.0, 100.0]"));
    second->HideQELWebView();
    EXPECT_EQ(ViewState(1)["visible"], true);
    EXPECT_EQ(ViewState(2)["visible"], false);
}

TEST_F(WebViewCommands, GameCodeFindsTheComponentAndItsMembersByName) {
    const Type* type = TypeRegistry::FindByFullName("Qel.UI.WebView");
    ASSERT_NE(type, nullptr);
    Ref<WebView> view = MakeWebView("Browser");
    type->GetField("defaultUrl", MemberSet::Instance)->SetValue(view.get(), Value(String("https://example.org/")));
    EXPECT_EQ(view->defaultUrl, String("https://example.org/"));
    Frame();
    ClearCalls();
    type->GetMethod("LoadUrl", MemberSet::Instance)->Invoke(view.get(), {Value(String("https://example.org/x"))});
    EXPECT_THAT(Calls(), ElementsAre(R"(_loadUrl(1, "https://example.org/x"))"));
    EXPECT_FALSE(type->GetMethod("CanGoBack", MemberSet::Instance)->Invoke(view.get(), {}).Get<bool>());
    EXPECT_NE(TypeRegistry::FindByFullName("Qel.UI.ReceiveScriptMessageResult"), nullptr);
}

}  // namespace
