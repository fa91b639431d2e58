#pragma once
// The three records the phone's web view class sends as message texts: one JSON
// object each, keys named after the fields. A missing key leaves its field at 0
// or null; the empty text is no record at all (a null pointer).
#include <cstdint>
#include <memory>

#include "platform/core/Object.h"
#include "platform/core/String.h"

namespace Qel::UI {

// A still picture of the page: code 0 means `data` holds it as Base64 of an
// encoded PNG or JPEG image.
class BitmapResult : public Platform::Object {
public:
    int32_t code = 0;
    Platform::String data;
};

class EvaluateJavaScriptResult : public Platform::Object {
public:
    int32_t code = 0;
    Platform::String message;
    Platform::String data;
};

class ReceiveScriptMessageResult : public Platform::Object {
public:
    int32_t code = 0;
    Platform::String message;
    Platform::String name;
    Platform::String data;
};

// Reads a message text into its record: nullptr for "", the JSON layer's
// ParseError for a text that is not one JSON object.
std::shared_ptr<BitmapResult> ParseBitmapResult(const Platform::String& text);
std::shared_ptr<EvaluateJavaScriptResult> ParseEvaluateJavaScriptResult(const Platform::String& text);
std::shared_ptr<ReceiveScriptMessageResult> ParseReceiveScriptMessageResult(const Platform::String& text);

}  // namespace Qel::UI
