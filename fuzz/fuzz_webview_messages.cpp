// The web view component's three message targets under any text: script
// results, script messages and still pictures. The first byte picks the target
// (0 script result, 1 script message, 2 picture record, 3 the rest of the
// input as the picture's bytes inside a valid record, so the PNG and JPEG
// decoders see raw fuzz data); the rest is the message text as UTF-8.
// Every input may raise the platform's errors (unreadable JSON, bad Base64, a
// missing picture text); anything else, a crash, a leak or undefined behaviour
// is a finding.
//
// No Java VM runs here: the component's creation then fails after making its
// texture, as on a phone whose web view cannot be made, and the message targets
// never call Java, so they are exercised whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "QelWebView.Runtime/WebView.h"
#include "platform/core/Base64.h"
#include "platform/core/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"

namespace {

using namespace Platform;
using Qel::UI::EvaluateJavaScriptResult;
using Qel::UI::ReceiveScriptMessageResult;
using Qel::UI::WebView;

Ref<WebView> g_view;
size_t g_seen = 0;

// Reads every field, so a record with a broken field is noticed by the sanitizers.
size_t Touch(const String& s) { return s.IsNull() ? 0 : s.View().size(); }

void SetUp() {
    Log::ClearSinks();  // the failed creation's report is expected and not shown
    Engine::Reset();
    Ref<SceneObject> object = SceneObject::Create("Browser");
    object->AddComponent<RectTransform>();
    object->AddComponent<RawImage>();
    g_view = object->AddComponent<WebView>();
    Engine::Step(1.f / 60.f);
    g_view->OnEvaluateJavaScriptEvent += [](const std::shared_ptr<EvaluateJavaScriptResult>& r) {
        if (r) g_seen += static_cast<size_t>(r->code) + Touch(r->message) + Touch(r->data);
    };
    g_view->OnReceiveScriptMessageEvent += [](const std::shared_ptr<ReceiveScriptMessageResult>& r) {
        if (r) g_seen += static_cast<size_t>(r->code) + Touch(r->message) + Touch(r->name) + Touch(r->data);
    };
}

String PictureRecord(const uint8_t* bytes, size_t size) {
    const std::u16string b64 = Base64::Encode(bytes, size);
    return String(u"{\"code\":0,\"data\":\"" + b64 + u"\"}");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!g_view) SetUp();
    const int target = size == 0 ? 2 : data[0] % 4;
    const uint8_t* rest = size == 0 ? data : data + 1;
    const size_t restSize = size == 0 ? 0 : size - 1;
    const String text = target == 3 ? PictureRecord(rest, restSize)
                                    : String(std::string_view(reinterpret_cast<const char*>(rest), restSize));
    try {
        switch (target) {
            case 0: g_view->OnEvaluateJavaScript(text); break;
            case 1: g_view->OnReceiveScriptMessage(text); break;
            default: g_view->OnGetQELWebViewBitmap(text); break;
        }
    } catch (const Platform::Exception&) {
        // Unreadable texts and pictures raise the platform's errors: expected.
    }
    return 0;
}
