#pragma once
// A UI component that places the phone's native web view over its element's
// screen rectangle and drives it through the Java class
// com.felcor.qel.engine.ui.webview.WebViewBridge. Its object must also hold a
// RectTransform and a RawImage (where still pictures of the page show).
// Java calls are not guarded: a Java failure reaches the caller of the command.
// Main thread only; the Java side's messages arrive through message delivery.
#include <cstdint>
#include <memory>

#include "QelWebView.Runtime/WebViewEvent.h"
#include "QelWebView.Runtime/WebViewResults.h"
#include "platform/core/Delegate.h"
#include "platform/core/String.h"
#include "platform/engine/Camera.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Texture2D.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"

namespace Platform::Java {
class JavaClass;
}

namespace Qel::UI {

class WebView : public Platform::Behaviour {
public:
    using EvaluateJavaScriptHandler = Platform::Delegate<void(std::shared_ptr<EvaluateJavaScriptResult>)>;
    using ReceiveScriptMessageHandler = Platform::Delegate<void(std::shared_ptr<ReceiveScriptMessageResult>)>;

    WebView();
    ~WebView() override;

private:
    intptr_t webViewPtr = 0;  // the Java side's view id; 0: no view
    Platform::Ref<Platform::Texture2D> texture;
    Platform::Rect defaltRect;
    bool isInit = false;

public:
    // Scene settings.
    Platform::Ref<Platform::Camera> camera;
    // "为空时需要调用 LoadUrl等方法加载,不为空时会自动加载当前 URL"
    Platform::String defaultUrl = "";
    // "是否启用 JavaScript"
    bool javaScriptEnabled = true;
    // "背景色，默认透明"
    Platform::Color backgroundColor = Platform::Color(0, 0, 0, 0);

private:
    Platform::Event<void(std::shared_ptr<EvaluateJavaScriptResult>)> _onEvaluateJavaScript;
    Platform::Event<void(std::shared_ptr<ReceiveScriptMessageResult>)> _onReceiveScriptMessage;

public:
    WebViewEvent<std::shared_ptr<ReceiveScriptMessageResult>> OnReceiveScriptMessageEvent{_onReceiveScriptMessage};
    WebViewEvent<std::shared_ptr<EvaluateJavaScriptResult>> OnEvaluateJavaScriptEvent{_onEvaluateJavaScript};

    void HideQELWebView();
    // Also makes the raw image transparent, view or not, so the native view shows.
    void ShowQELWebView();
    void LoadHTMLString(const Platform::String& htmlString);
    void UpdateWebViewSize();
    void AddScriptMessageHandler(const Platform::String& key);
    void SetBackgroundColor(Platform::Color color);
    void RemoveScriptMessageHandler(const Platform::String& key);
    void SetJavaScriptEnabled(bool enabled);
    void Reload();
    // The result comes later, as the message OnEvaluateJavaScript.
    void EvaluateJavaScript(const Platform::String& js);
    void LoadUrl(const Platform::String& url);
    // True without a view.
    bool CanGoBack();
    // True without a view.
    bool CanGoForward();
    void GoForward();
    void GoBack();

    // Message targets of the Java side (one JSON text each).
    void OnEvaluateJavaScript(Platform::String data);
    void OnReceiveScriptMessage(Platform::String data);
    void OnGetQELWebViewBitmap(Platform::String data);

    const Platform::MessageTable* Messages() const override;

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // The element's pivot as a screen point, y from the top edge, and its size in pixels.
    Platform::Rect ScreenRect() const;
    const std::shared_ptr<Platform::Java::JavaClass>& Bridge();
    Platform::Ref<Platform::RawImage> Image() const;
    int32_t Id() const noexcept { return static_cast<int32_t>(webViewPtr); }

    std::shared_ptr<Platform::Java::JavaClass> bridge_;
};

}  // namespace Qel::UI
