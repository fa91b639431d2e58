#include "platform/content/WebRequest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>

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

// A plain path names a local file (the app package's read-only folder): it is
// read at the call, which costs less than a transfer thread's round trip and
// makes the delivery's frame certain; at most maxBytes, as a transfer would.
WebResponse ReadLocalFile(const std::string& path, std::size_t maxBytes) {
    WebResponse r;
    const auto fail = [&r](const std::string& why) {
        r.error = String("web request " + why);
        return r;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail("cannot be read: " + std::generic_category().message(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("cannot be read: not a file");
    }
    std::string body;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return fail("cannot be read: " + std::generic_category().message(error));
        }
        if (n == 0) break;
        if (body.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return fail("is too large");
        }
        body.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    r.ok = true;
    r.text = String(body);
    return r;
}

}  // namespace

void WebRequest::GetText(const String& address, std::function<void(const WebResponse&)> done,
                         const WebRequestOptions& options) {
    if (!done) throw ArgumentNullException("done");
    int32_t asked = Time::frameCount();
    std::string url = address.IsNull() ? std::string() : address.ToUtf8();
    if (!url.empty() && url.front() == '/') {
        MainThread::Post([done = std::move(done), r = ReadLocalFile(url, options.maxBytes), asked]() mutable {
            Deliver(std::move(done), std::move(r), asked);
        });
        return;
    }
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
