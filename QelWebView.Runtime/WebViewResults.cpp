#include "QelWebView.Runtime/WebViewResults.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <string>

#include "platform/core/Errors.h"

namespace Qel::UI {

using Platform::String;

namespace {

// Deeper nesting than any record needs is refused, so a hostile text cannot
// exhaust the stack or memory through nesting alone.
constexpr int kMaxDepth = 128;

// The message names the position and the reason, never the text: message texts
// come from the page and may carry anything.
[[noreturn]] void Fail(size_t byte, const char* reason) {
    throw Platform::FormatException(String("Invalid JSON message text at byte " + std::to_string(byte) + ": " +
                                           reason + "."));
}

nlohmann::json ParseObject(const String& text) {
    const std::string utf8 = text.ToUtf8();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(utf8, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > kMaxDepth) throw std::length_error("depth");
            return true;
        });
    } catch (const nlohmann::json::parse_error& e) {
        Fail(e.byte, "not one JSON value");
    } catch (const std::length_error&) {
        Fail(0, "nested too deeply");
    }
    if (!doc.is_object()) Fail(0, "not a JSON object");
    return doc;
}

// A key of the wrong kind, or a number that is no int32, leaves the default.
void Read(const nlohmann::json& doc, const char* key, int32_t& field) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        const int64_t v = it->get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            field = static_cast<int32_t>(v);
    } else if (it->is_number_unsigned()) {
        const uint64_t v = it->get<uint64_t>();
        if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) field = static_cast<int32_t>(v);
    }
}

void Read(const nlohmann::json& doc, const char* key, String& field) {
    auto it = doc.find(key);
    if (it != doc.end() && it->is_string()) field = String(it->get_ref<const std::string&>());
}

}  // namespace

std::shared_ptr<BitmapResult> ParseBitmapResult(const String& text) {
    if (text.View().empty()) return nullptr;  // a null text too
    const nlohmann::json doc = ParseObject(text);
    auto r = std::make_shared<BitmapResult>();
    Read(doc, "code", r->code);
    Read(doc, "data", r->data);
    return r;
}

std::shared_ptr<EvaluateJavaScriptResult> ParseEvaluateJavaScriptResult(const String& text) {
    if (text.View().empty()) return nullptr;  // a null text too
    const nlohmann::json doc = ParseObject(text);
    auto r = std::make_shared<EvaluateJavaScriptResult>();
    Read(doc, "code", r->code);
    Read(doc, "message", r->message);
    Read(doc, "data", r->data);
    return r;
}

std::shared_ptr<ReceiveScriptMessageResult> ParseReceiveScriptMessageResult(const String& text) {
    if (text.View().empty()) return nullptr;  // a null text too
    const nlohmann::json doc = ParseObject(text);
    auto r = std::make_shared<ReceiveScriptMessageResult>();
    Read(doc, "code", r->code);
    Read(doc, "message", r->message);
    Read(doc, "name", r->name);
    Read(doc, "data", r->data);
    return r;
}

}  // namespace Qel::UI
