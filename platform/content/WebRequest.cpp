#include "platform/content/WebRequest.h"

#include <memory>
#include <mutex>

#include "platform/content/Downloader.h"
#include "platform/content/detail/LocalFile.h"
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
    // A plain path names a local file (the app package's read-only folder):
    // it is read at the call, which costs less than a transfer thread's round
    // trip and makes the delivery's frame certain; at most maxBytes, as a
    // transfer would.
    if (!url.empty() && url.front() == '/') {
        WebResponse r;
        std::string why;
        if (auto text = detail::ReadLocalFile(url, options.maxBytes, &why)) {
            r.ok = true;
            r.text = String(*text);
        } else {
            r.error = String("web request " + why);
        }
        return Deliver(std::move(done), std::move(r), asked);
    }
    if (!IsAllowedAddress(url, options.allowPlainHttp)) {
        WebResponse r;
        r.error = String("The address is not a file, https or allowed http address.");
        return Deliver(std::move(done), std::move(r), asked);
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
