#pragma once
// The three records the phone's web view class sends as message texts: one JSON
// object each, keys named after the fields, read with Platform::Json::ParseRecord.
// A missing key leaves its field at 0 or null; the empty text is no record at all.
#include <cstdint>
#include <memory>

#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/json/Json.h"

namespace Qel::UI {

// A still picture of the page: code 0 means `data` holds it as Base64 of an
// encoded PNG or JPEG image.
class BitmapResult : public Platform::Object {
public:
    int32_t code = 0;
    Platform::String data;
    ORVANE_JSON_RECORD(BitmapResult, code, data)
};

class EvaluateJavaScriptResult : public Platform::Object {
public:
    int32_t code = 0;
    Platform::String message;
    Platform::String data;
    ORVANE_JSON_RECORD(EvaluateJavaScriptResult, code, message, data)
};

class ReceiveScriptMessageResult : public Platform::Object {
public:
    int32_t code = 0;
    Platform::String message;
    Platform::String name;
    Platform::String data;
    ORVANE_JSON_RECORD(ReceiveScriptMessageResult, code, message, name, data)
};

}  // namespace Qel::UI
