#include "platform/content/WebRequest.h"

#include <memory>
#include <mutex>

#include "platform/content/Downloader.h"
#include "platform/core/Errors.h"
#include "platform/engine/Engine.h"

namespace Platform::Content {

namespace {

// One worker for every web request of the process, made on first use.
Downloader& Worker() {
    static Downloader d(4);
    return d;
}

// Delivers in a frame after the one of the request, also when the transfer
// ended so fast that its post would run in the same frame's drain.
void Deliver(std::function<void(const WebResponse&)> done, WebResponse r, int32_t askedFrame) {
    if (Time::frameCount() <= askedFrame) {
        MainThread::Post([done = std::move(done), r = std::move(r), askedFrame]() mutable {
            Deliver(std::move(done), std::move(r), askedFrame);
        });
        return;
    }
    done(r);
}

}  // namespace

void WebRequest::GetText(const String& address, std::function<void(const WebResponse&)> done,
                         const WebRequestOptions& options) {
    if (!done) throw ArgumentNullException("done");
    int32_t asked = Time::frameCount();
    std::string url = address.IsNull() ? std::string() : address.ToUtf8();
    if (!url.empty() && url.front() == '/') url = FileUrl(url);
    if (!IsAllowedAddress(url, options.allowPlainHttp)) {
        WebResponse r;
        r.error = String("The address is not a file, https or allowed http address.");
        MainThread::Post([done = std::move(done), r = std::move(r), asked]() mutable {
            Deliver(std::move(done), std::move(r), asked);
        });
        return;
    }
    TransferRequest req;
    req.url = url;
    req.label = "web request";
    req.allowPlainHttp = options.allowPlainHttp;
    req.maxBytes = options.maxBytes;
    req.maxAttempts = options.maxAttempts;
    req.timeoutMs = options.timeoutMs;
    req.done = [done = std::move(done), asked](const TransferResult& res) mutable {
        WebResponse r;
        r.ok = res.ok;
        if (res.ok) r.text = String(res.body);
        else r.error = String(res.error);
        MainThread::Post([done = std::move(done), r = std::move(r), asked]() mutable {
            Deliver(std::move(done), std::move(r), asked);
        });
    };
    Worker().Start(std::move(req));
}

}  // namespace Platform::Content
