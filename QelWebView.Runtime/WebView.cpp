#include "QelWebView.Runtime/WebView.h"

#include <array>

#include "platform/core/Base64.h"
#include "platform/engine/Application.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/java/JavaClass.h"

namespace Qel::UI {

using Platform::Color;
using Platform::Rect;
using Platform::Ref;
using Platform::String;
using Platform::Vector3;
using Platform::Java::JavaClass;
using Platform::Java::JValue;

namespace {

const String kBridgeClass("com.felcor.qel.engine.ui.webview.WebViewBridge");

// Through the camera; without one (or once it is destroyed) the screen point is
// the world point, as for an overlay canvas.
Vector3 ScreenPoint(const Platform::Camera* camera, Vector3 world) {
    return camera ? camera->WorldToScreenPoint(world) : Vector3(world.x, world.y, 0.f);
}

}  // namespace

WebView::WebView() = default;
WebView::~WebView() = default;

const Platform::MessageTable* WebView::Messages() const {
    static const Platform::MessageTable t = Platform::MessageTable::Of<WebView>({
        {"OnEvaluateJavaScript", &WebView::OnEvaluateJavaScript},
        {"OnReceiveScriptMessage", &WebView::OnReceiveScriptMessage},
        {"OnGetQELWebViewBitmap", &WebView::OnGetQELWebViewBitmap},
    });
    return &t;
}

// The class is looked up on first need and kept once found; a failed lookup
// raises and is tried again by the next call.
const std::shared_ptr<JavaClass>& WebView::Bridge() {
    if (!bridge_) bridge_ = JavaClass::Find(kBridgeClass);
    return bridge_;
}

Ref<Platform::RawImage> WebView::Image() const {
    Ref<Platform::RawImage> image = GetComponent<Platform::RawImage>();
    if (!image) throw Platform::NullReferenceException();
    return image;
}

// ---- lifecycle ----

void WebView::Start() {
    // No mip chain: the picture shows at its own size in the UI, so mip levels
    // would cost a pass over every picture for nothing.
    texture = Platform::Texture2D::Create(1, 1, Platform::TextureFormat::RGBA32, false);
    const Rect r = defaltRect;  // (0, 0, 0, 0) here: nothing has placed it yet
    webViewPtr = Bridge()->CallStatic<int32_t>("_createQELWebView",
                                               {JValue(gameObject()->GetName()), r.x, r.y, r.width, r.height});
}

void WebView::LateUpdate() {
    if (webViewPtr == 0 || camera.IsMissing()) return;
    const Rect r = ScreenRect();
    // Exact comparison on purpose: any move, however small, is sent once.
    if (r.x != defaltRect.x || r.y != defaltRect.y || r.width != defaltRect.width || r.height != defaltRect.height) {
        defaltRect = r;
        UpdateWebViewSize();
    }
    if (!isInit) {
        // Set first: a failing setting is not tried again on later frames.
        isInit = true;
        SetJavaScriptEnabled(javaScriptEnabled);
        SetBackgroundColor(backgroundColor);
        if (defaultUrl != String("")) LoadUrl(defaultUrl);
    }
}

void WebView::OnDestroy() {
    // Before the first frame there is no texture yet.
    if (texture) Platform::EngineObject::Destroy(texture);
    if (webViewPtr != 0) Bridge()->CallStatic("_removeQELWebView", {Id()});
}

// ---- the rectangle ----

Rect WebView::ScreenRect() const {
    Ref<Platform::RectTransform> e = GetComponent<Platform::RectTransform>();
    if (!e) throw Platform::NullReferenceException();
    const std::array<Vector3, 4> corners = e->GetWorldCorners();
    const Platform::Camera* c = camera.get();
    const Vector3 p = ScreenPoint(c, transform()->position());
    const Vector3 ll = ScreenPoint(c, corners[0]);
    const Vector3 ur = ScreenPoint(c, corners[2]);
    return Rect(p.x, static_cast<float>(Platform::Screen::height()) - p.y, ur.x - ll.x, ur.y - ll.y);
}

void WebView::UpdateWebViewSize() {
    if (webViewPtr == 0) return;
    defaltRect = ScreenRect();
    const Rect r = defaltRect;
    Bridge()->CallStatic("_updateQELWebViewSize", {Id(), r.x, r.y, r.width, r.height});
}

// ---- commands ----

void WebView::HideQELWebView() {
    if (webViewPtr == 0) return;
    Bridge()->CallStatic("_hideQELWebView", {Id()});
}

void WebView::ShowQELWebView() {
    if (webViewPtr != 0) Bridge()->CallStatic("_showQELWebView", {Id()});
    Image()->SetColor(Color(1, 1, 1, 0));
}

void WebView::LoadHTMLString(const String& htmlString) {
    if (webViewPtr == 0) return;
    Bridge()->CallStatic("_loadHTMLString", {Id(), htmlString});
}

void WebView::AddScriptMessageHandler(const String& key) {
    if (webViewPtr == 0) return;
    Bridge()->CallStatic("_addScriptMessageHandler", {Id(), key});
}

void WebView::SetBackgroundColor(Color color) {
    if (webViewPtr == 0) return;
    Bridge()->CallStatic("_setBackgroundColor", {Id(), color.r, color.g, color.b, color.a});
}

void WebView::RemoveScriptMessageHandler(const String& key) {
    if (webViewPtr == 0) return;
    Bridge()->CallStatic("_removeScriptMessageHandler", {Id(), key});
}

void WebView::SetJavaScriptEnabled(bool enabled) {
    if (webViewPtr == 0) return;
    Bridge()->CallStatic("_javaScriptEnabled", {Id(), enabled});
}

void WebView::Reload() {
    if (webViewPtr == 0) return;
    Bridge()->CallStatic("_reload", {Id()});
}

void WebView::EvaluateJavaScript(const String& js) {
    if (webViewPtr == 0) return;
    Bridge()->CallStatic("_evaluateJavaScript", {Id(), js});
}

void WebView::LoadUrl(const String& url) {
    if (webViewPtr == 0) return;
    Bridge()->CallStatic("_loadUrl", {Id(), url});
}

bool WebView::CanGoBack() {
    if (webViewPtr == 0) return true;
    return Bridge()->CallStatic<bool>("_canGoBack", {Id()});
}

bool WebView::CanGoForward() {
    if (webViewPtr == 0) return true;
    return Bridge()->CallStatic<bool>("_canGoForward", {Id()});
}

void WebView::GoForward() {
    if (webViewPtr == 0) return;
    Bridge()->CallStatic("_goForward", {Id()});
}

void WebView::GoBack() {
    if (webViewPtr == 0) return;
    Bridge()->CallStatic("_goBack", {Id()});
}

// ---- messages from the Java side ----
// Their texts come from the page and the Java side: passed on, never logged.

void WebView::OnEvaluateJavaScript(String data) {
    if (_onEvaluateJavaScript.Empty()) return;  // unread, so even a broken text costs nothing
    _onEvaluateJavaScript.Invoke(Platform::Json::ParseRecord<EvaluateJavaScriptResult>(data));
}

void WebView::OnReceiveScriptMessage(String data) {
    if (_onReceiveScriptMessage.Empty()) return;
    _onReceiveScriptMessage.Invoke(Platform::Json::ParseRecord<ReceiveScriptMessageResult>(data));
}

void WebView::OnGetQELWebViewBitmap(String data) {
    std::shared_ptr<BitmapResult> result = Platform::Json::ParseRecord<BitmapResult>(data);
    if (!result || result->code != 0) return;
    if (result->data.IsNull()) throw Platform::ArgumentNullException("s");
    const std::vector<uint8_t> bytes = Platform::Base64::Decode(result->data.View());
    // A message before the first frame finds no texture yet.
    if (!texture) throw Platform::NullReferenceException();
    // The outcome is not tested: a picture that does not decode still turns the
    // raw image opaque over the texture as it was.
    texture->LoadImage(bytes);
    texture->Apply();
    Ref<Platform::RawImage> image = Image();
    image->SetColor(Color(1, 1, 1, 1));
    image->SetTexture(texture);
}

}  // namespace Qel::UI
