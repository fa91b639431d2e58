#pragma once
// The web request: the text of an address (file://, https://, http:// when
// allowed, or a plain absolute path) delivered once, on the main thread, in a
// later frame: either the text or an error text, never both, never twice. A
// plain absolute path is a local file (the app package's own): it is read at
// the call, so its text comes in the very next frame; addresses go to a
// transfer thread and come in the first frame after their transfer ended.
#include <functional>

#include "platform/core/String.h"

namespace Platform::Content {

struct WebResponse {
    bool ok = false;
    String text;   // the body as UTF-8 text when ok
    String error;  // what failed otherwise
};

struct WebRequestOptions {
    bool allowPlainHttp = false;
    long timeoutMs = 30'000;
    int maxAttempts = 2;
    std::size_t maxBytes = 16u << 20;
};

class WebRequest {
public:
    // Starts the read (a plain path: reads it); `done` runs on the main thread
    // at the start of a later frame.
    static void GetText(const String& address, std::function<void(const WebResponse&)> done,
                        const WebRequestOptions& options = {});
};

}  // namespace Platform::Content
