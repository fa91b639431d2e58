#include "QelWebView.Runtime/WebView.h"
#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"

using namespace Platform;

namespace Qel::UI {

// Registers the web view's reflectable types, in definition order, when the code
// unit is loaded: game code finds the component and its members by name, and
// the scene sets its settings by name.
static void RegisterTypes(CodeUnit& unit) {
    TypeRegistry::Register<BitmapResult>(unit, "Qel.UI", "BitmapResult")
        .Ctor()
        .REFLECT_FIELD(BitmapResult, code)
        .REFLECT_FIELD(BitmapResult, data);
    TypeRegistry::Register<EvaluateJavaScriptResult>(unit, "Qel.UI", "EvaluateJavaScriptResult")
        .Ctor()
        .REFLECT_FIELD(EvaluateJavaScriptResult, code)
        .REFLECT_FIELD(EvaluateJavaScriptResult, message)
        .REFLECT_FIELD(EvaluateJavaScriptResult, data);
    TypeRegistry::Register<ReceiveScriptMessageResult>(unit, "Qel.UI", "ReceiveScriptMessageResult")
        .Ctor()
        .REFLECT_FIELD(ReceiveScriptMessageResult, code)
        .REFLECT_FIELD(ReceiveScriptMessageResult, message)
        .REFLECT_FIELD(ReceiveScriptMessageResult, name)
        .REFLECT_FIELD(ReceiveScriptMessageResult, data);
    TypeRegistry::Register<WebView>(unit, "Qel.UI", "WebView")
        .Base<Behaviour>()
        .Ctor()
        .REFLECT_FIELD(WebView, defaultUrl)
        .REFLECT_FIELD(WebView, javaScriptEnabled)
        .REFLECT_METHOD(WebView, HideQELWebView)
        .REFLECT_METHOD(WebView, ShowQELWebView)
        .REFLECT_METHOD(WebView, LoadHTMLString)
        .REFLECT_METHOD(WebView, UpdateWebViewSize)
        .REFLECT_METHOD(WebView, AddScriptMessageHandler)
        .REFLECT_METHOD(WebView, RemoveScriptMessageHandler)
        .REFLECT_METHOD(WebView, SetJavaScriptEnabled)
        .REFLECT_METHOD(WebView, Reload)
        .REFLECT_METHOD(WebView, EvaluateJavaScript)
        .REFLECT_METHOD(WebView, LoadUrl)
        .REFLECT_METHOD(WebView, CanGoBack)
        .REFLECT_METHOD(WebView, CanGoForward)
        .REFLECT_METHOD(WebView, GoForward)
        .REFLECT_METHOD(WebView, GoBack)
        .REFLECT_METHOD(WebView, OnEvaluateJavaScript)
        .REFLECT_METHOD(WebView, OnReceiveScriptMessage)
        .REFLECT_METHOD(WebView, OnGetQELWebViewBitmap);
}

namespace {
[[maybe_unused]] const bool registered = [] {
    RegisterTypes(TypeRegistry::LoadUnit("QelWebView.Runtime"));
    return true;
}();
}  // namespace

}  // namespace Qel::UI
