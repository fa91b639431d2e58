#include "platform/content/Downloader.h"

#include <system_error>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/content/Trust.h"
#include "platform/content/detail/Curl.h"

namespace Platform::Content {

namespace {

using Clock = std::chrono::steady_clock;

// See Downloader::Impl::AwaitOpeningTime.
constexpr auto kOpenCurlAfter = std::chrono::milliseconds(250);

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

using detail::Curl;

// RFC 3986's unreserved characters stay, every other byte is %XX (libcurl's
// escape function, without opening libcurl on the caller's thread for it).
void AppendPercentEncoded(std::string& out, std::string_view segment) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : segment) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
}

}  // namespace

bool IsAllowedAddress(const std::string& url, bool allowPlainHttp) {
    return StartsWithNoCase(url, "file://") || StartsWithNoCase(url, "https://") ||
           (allowPlainHttp && StartsWithNoCase(url, "http://"));
}

std::string FileUrl(const std::string& absolutePath) {
    std::string out = "file://";
    std::size_t start = 0;
    while (start < absolutePath.size()) {
        std::size_t end = absolutePath.find('/', start);
        if (end == std::string::npos) end = absolutePath.size();
        if (end > start) AppendPercentEncoded(out, std::string_view(absolutePath).substr(start, end - start));
        if (end < absolutePath.size()) out += '/';
        start = end + 1;
    }
    if (absolutePath.empty() || absolutePath.front() != '/') out.insert(7, "/");
    return out;
}

struct Downloader::Impl {
    struct Transfer {
        TransferRequest req;
        CURL* easy = nullptr;
        int attempt = 0;
        Clock::time_point notBefore{};
        Clock::time_point begun{}, lastBytes{};  // of this attempt
        int fd = -1;
        std::string partPath;
        std::int64_t have = 0;
        bool tooLarge = false;
        bool writeFailed = false;
        std::string body;
        char errbuf[CURL_ERROR_SIZE] = {};

        ~Transfer() { CloseFile(); }
        void CloseFile() {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
        bool IsFile() const { return !req.targetPath.empty(); }
        void Progress() {
            if (req.progress) req.progress->store(have, std::memory_order_relaxed);
        }
    };

    int maxParallel;
    CURLM* multi = nullptr;  // made by the worker once libcurl is open
    std::string curlError;   // why libcurl could not be opened; worker only
    std::mutex mutex;
    bool ready = false;                              // guarded by mutex: the worker has opened libcurl (or failed to)
    std::condition_variable readyCv;                 // Start and stop, before ready
    std::deque<std::unique_ptr<Transfer>> incoming;  // guarded by mutex
    std::deque<std::unique_ptr<Transfer>> checks;    // guarded by mutex
    std::condition_variable checksCv;
    bool stop = false;                             // guarded by mutex
    std::atomic<bool> stopping{false};             // no callbacks once set
    std::list<std::unique_ptr<Transfer>> waiting;  // worker only
    std::list<std::unique_ptr<Transfer>> active;   // worker only
    std::thread worker;
    std::vector<std::thread> checkers;

    static size_t OnData(char* data, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t len = size * n;
        t->lastBytes = Clock::now();
        if (t->IsFile()) {
            if (t->have + static_cast<std::int64_t>(len) > t->req.expectedSize) {
                t->tooLarge = true;
                return 0;
            }
            std::size_t off = 0;
            while (off < len) {
                ssize_t w = ::write(t->fd, data + off, len - off);
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    t->writeFailed = true;
                    return 0;
                }
                off += static_cast<std::size_t>(w);
            }
            t->have += static_cast<std::int64_t>(len);
            t->Progress();
            return len;
        }
        if (t->body.size() + len > t->req.maxBytes) {
            t->tooLarge = true;
            return 0;
        }
        t->body.append(data, len);
        t->have += static_cast<std::int64_t>(len);
        t->Progress();
        return len;
    }

    explicit Impl(int parallel) : maxParallel(std::max(1, parallel)) {
        // Several checkers, so bundles that end together are hashed together.
        // They are made first: a thread cannot be made while the worker holds
        // the loader's lock to open libcurl.
        for (int i = 0; i < std::min(maxParallel, 4); ++i) checkers.emplace_back([this] { RunChecks(); });
        worker = std::thread([this] {
            if (!AwaitOpeningTime()) return;
            OpenCurl();
            if (multi) Run();
            else FailAll();
        });
    }

    ~Impl() {
        stopping = true;
        {
            std::lock_guard lock(mutex);
            stop = true;
            Wake();
        }
        checksCv.notify_all();
        worker.join();
        for (auto& c : checkers) c.join();
        if (!multi) return;
        for (auto& t : active) {
            Curl().multi_remove_handle(multi, t->easy);
            Curl().easy_cleanup(t->easy);
        }
        Curl().multi_cleanup(multi);
    }

    // Worker, first thing: libcurl is opened off the thread that made the
    // downloader, at the first transfer or a moment after the downloader was
    // made, whichever comes first. Not at once: opening it holds the loader's
    // lock for milliseconds, and a process that has just made its downloader
    // is usually still starting (its threads, its libraries, the Java VM's
    // native methods all wait for that lock meanwhile). False when the
    // downloader stops first.
    bool AwaitOpeningTime() {
        std::unique_lock lock(mutex);
        readyCv.wait_for(lock, kOpenCurlAfter, [&] { return stop || !incoming.empty(); });
        return !stop;
    }

    void OpenCurl() {
        try {
            multi = Curl().multi_init();
            if (!multi) curlError = "libcurl cannot make a transfer group";
        } catch (const std::exception& e) {
            curlError = e.what();
        }
        std::lock_guard lock(mutex);
        ready = true;
    }

    // Wakes the worker for new transfers or the stop; called with the mutex held.
    void Wake() {
        if (ready && multi) Curl().multi_wakeup(multi);
        else readyCv.notify_all();
    }

    // Worker, without libcurl: every transfer ends with the reason.
    void FailAll() {
        for (;;) {
            std::unique_lock lock(mutex);
            readyCv.wait(lock, [&] { return stop || !incoming.empty(); });
            if (stop) return;
            std::unique_ptr<Transfer> t = std::move(incoming.front());
            incoming.pop_front();
            lock.unlock();
            Finish(std::move(t), false, "download failed (" + curlError + ")");
        }
    }

    void Finish(std::unique_ptr<Transfer> t, bool ok, const std::string& error) {
        t->CloseFile();
        TransferResult r;
        r.ok = ok;
        if (!ok) r.error = t->req.label + " " + error;
        r.body = std::move(t->body);
        auto done = std::move(t->req.done);
        t.reset();
        // A check that ends while the owner is going away reports to nobody.
        if (done && !stopping) done(std::move(r));
    }

    // Opens the part file; what an earlier attempt left in it is kept and the
    // transfer goes on from its end (the hash check at the end covers it all).
    bool PreparePart(Transfer& t, std::string& error) {
        t.partPath = t.req.targetPath + ".part";
        t.CloseFile();
        t.fd = ::open(t.partPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (t.fd < 0) {
            error = "cannot be written: " + std::string(std::generic_category().message(errno));
            return false;
        }
        struct stat st {};
        ::fstat(t.fd, &st);
        t.have = st.st_size;
        if (t.have > t.req.expectedSize) {
            if (::ftruncate(t.fd, 0) != 0) return false;
            t.have = 0;
        }
        t.Progress();
        return true;
    }

    void RestartPart(Transfer& t) {
        t.CloseFile();
        ::unlink(t.partPath.c_str());
        t.have = 0;
        t.Progress();
    }

    // Starts one attempt, or ends the transfer at once when it cannot start.
    void Begin(std::unique_ptr<Transfer> t) {
        ++t->attempt;
        t->tooLarge = t->writeFailed = false;
        t->body.clear();
        if (!IsAllowedAddress(t->req.url, t->req.allowPlainHttp))
            return Finish(std::move(t), false, "has an address whose scheme is not allowed");
        if (t->IsFile()) {
            std::string error;
            if (!PreparePart(*t, error)) return Finish(std::move(t), false, error);
            if (t->have == t->req.expectedSize) return Complete(std::move(t));
        }
        CURL* e = Curl().easy_init();
        t->easy = e;
        Curl().easy_setopt(e, CURLOPT_URL, t->req.url.c_str());
        const char* protocols = t->req.allowPlainHttp ? "file,http,https" : "file,https";
        Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols);
        // A redirect never leads to a local file.
        Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, t->req.allowPlainHttp ? "http,https" : "https");
        Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        Curl().easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        Curl().easy_setopt(e, CURLOPT_FAILONERROR, 1L);
        Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t->req.timeoutMs);
        Curl().easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024);
        Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
        Curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);
        Curl().easy_setopt(e, CURLOPT_PRIVATE, t.get());
        if (t->IsFile() && t->have > 0)
            Curl().easy_setopt(e, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(t->have));
        if (!t->IsFile()) Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->req.maxBytes));
        t->errbuf[0] = 0;
        t->begun = t->lastBytes = Clock::now();
        Curl().multi_add_handle(multi, e);
        active.push_back(std::move(t));
    }

    // The bytes are all there: the checker thread hashes them and moves them
    // into place, so the transfers go on meanwhile.
    void Complete(std::unique_ptr<Transfer> t) {
        if (!t->IsFile()) return Finish(std::move(t), true, {});
        t->CloseFile();
        {
            std::lock_guard lock(mutex);
            checks.push_back(std::move(t));
        }
        checksCv.notify_one();
    }

    // Checker thread: the SHA-256 of the whole part file, then the rename.
    void Check(std::unique_ptr<Transfer> t) {
        Sha256 hash;
        bool readable = true;
        {
            int fd = ::open(t->partPath.c_str(), O_RDONLY | O_CLOEXEC);
            std::vector<char> buf(1 << 20);
            std::int64_t done = 0;
            while (fd >= 0) {
                ssize_t n = ::read(fd, buf.data(), buf.size());
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                hash.Update(buf.data(), static_cast<std::size_t>(n));
                done += n;
            }
            readable = fd >= 0 && done == t->req.expectedSize;
            if (fd >= 0) ::close(fd);
        }
        if (!readable || hash.Hex() != t->req.sha256) {
            ::unlink(t->partPath.c_str());
            t->have = 0;
            t->Progress();
            // Back to the transfer thread for another attempt, from zero.
            const std::string why = "does not match its SHA-256";
            if (t->attempt >= t->req.maxAttempts) return Finish(std::move(t), false, why);
            Announce(*t, why);
            t->notBefore = Clock::now() + Backoff(*t);
            {
                std::lock_guard lock(mutex);
                incoming.push_back(std::move(t));
            }
            Curl().multi_wakeup(multi);
            return;
        }
        if (std::rename(t->partPath.c_str(), t->req.targetPath.c_str()) != 0) {
            ::unlink(t->partPath.c_str());
            return Finish(std::move(t), false,
                          "cannot be stored: " + std::string(std::generic_category().message(errno)));
        }
        Finish(std::move(t), true, {});
    }

    void RunChecks() {
        for (;;) {
            std::unique_ptr<Transfer> t;
            {
                std::unique_lock lock(mutex);
                checksCv.wait(lock, [&] { return stop || !checks.empty(); });
                if (stop) return;
                t = std::move(checks.front());
                checks.pop_front();
            }
            Check(std::move(t));
        }
    }

    static std::chrono::milliseconds Backoff(const Transfer& t) {
        return std::chrono::milliseconds(std::min(2000, 100 << std::min(t.attempt - 1, 5)));
    }

    // Says that another attempt follows, so a user watching a frozen bar knows why.
    void Announce(const Transfer& t, const std::string& why) const {
        if (!t.req.retrying || stopping) return;
        t.req.retrying(t.req.label + " " + why + "; retrying, attempt " + std::to_string(t.attempt + 1) + " of " +
                       std::to_string(t.req.maxAttempts));
    }

    void Retry(std::unique_ptr<Transfer> t, const std::string& why) {
        if (t->attempt >= t->req.maxAttempts) return Finish(std::move(t), false, why);
        Announce(*t, why);
        t->notBefore = Clock::now() + Backoff(*t);
        waiting.push_back(std::move(t));
    }

    // Takes a running transfer off curl.
    std::unique_ptr<Transfer> Detach(std::list<std::unique_ptr<Transfer>>::iterator it) {
        std::unique_ptr<Transfer> t = std::move(*it);
        active.erase(it);
        Curl().multi_remove_handle(multi, t->easy);
        Curl().easy_cleanup(t->easy);
        t->easy = nullptr;
        return t;
    }

    void Done(CURL* e, CURLcode code) {
        Transfer* raw = nullptr;
        Curl().easy_getinfo(e, CURLINFO_PRIVATE, &raw);
        auto it = std::find_if(active.begin(), active.end(), [&](auto& p) { return p.get() == raw; });
        long status = 0;
        Curl().easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        std::unique_ptr<Transfer> t = Detach(it);

        if (t->tooLarge) {
            std::string why = t->IsFile() ? "is larger than its catalogue entry" : "is too large";
            if (t->IsFile()) RestartPart(*t);
            return Finish(std::move(t), false, why);
        }
        if (t->writeFailed) return Finish(std::move(t), false, "cannot be written: disk full or not writable");
        if (code == CURLE_OK) {
            if (t->IsFile() && t->have < t->req.expectedSize) return Retry(std::move(t), "download ended early");
            return Complete(std::move(t));
        }
        std::string why = t->errbuf[0] ? t->errbuf : Curl().easy_strerror(code);
        switch (code) {
            case CURLE_RANGE_ERROR:
            case CURLE_BAD_DOWNLOAD_RESUME:
                // The server cannot go on from the part: start again from zero.
                if (t->IsFile()) RestartPart(*t);
                return Retry(std::move(t), "download failed (" + why + ")");
            case CURLE_HTTP_RETURNED_ERROR:
                if (status == 416 && t->IsFile()) {
                    RestartPart(*t);
                    return Retry(std::move(t), "download failed (" + why + ")");
                }
                if (status >= 500 || status == 408 || status == 429)
                    return Retry(std::move(t), "download failed (" + why + ")");
                return Finish(std::move(t), false, "download failed (" + why + ")");
            case CURLE_COULDNT_CONNECT:
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_OPERATION_TIMEDOUT:
            case CURLE_PARTIAL_FILE:
            case CURLE_RECV_ERROR:
            case CURLE_SEND_ERROR:
            case CURLE_GOT_NOTHING:
            case CURLE_HTTP2:
            case CURLE_HTTP2_STREAM: return Retry(std::move(t), "download failed (" + why + ")");
            default: return Finish(std::move(t), false, "download failed (" + why + ")");
        }
    }

    static std::string StallText(long ms) {
        return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    }

    // Cuts and retries each transfer whose connection stands but that has had
    // no byte for its stall time (curl's own low-speed check averages over a
    // window of seconds, so after a burst of bytes it would fire seconds late).
    // Returns the milliseconds until the next transfer could stall.
    long CutStalls(Clock::time_point now) {
        long next = 1000;
        for (auto it = active.begin(); it != active.end();) {
            Transfer& t = **it;
            curl_off_t connectUs = 0;
            Curl().easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connectUs);
            if (connectUs <= 0) {  // still connecting: the connect time-out rules
                ++it;
                continue;
            }
            const long stallMs = std::max(1L, t.req.stallMs);
            const auto quiet = std::max(t.lastBytes, t.begun + std::chrono::microseconds(connectUs));
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(quiet + std::chrono::milliseconds(stallMs) - now);
            if (left.count() > 0) {
                next = std::min(next, static_cast<long>(left.count()));
                ++it;
                continue;
            }
            auto cut = Detach(it++);
            Retry(std::move(cut), "download failed (stalled: no bytes for " + StallText(stallMs) + ")");
        }
        return next;
    }

    void Run() {
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (stop) break;
                while (!incoming.empty()) {
                    waiting.push_back(std::move(incoming.front()));
                    incoming.pop_front();
                }
            }
            auto now = Clock::now();
            for (auto it = waiting.begin(); it != waiting.end() && static_cast<int>(active.size()) < maxParallel;) {
                if ((*it)->notBefore <= now) {
                    auto t = std::move(*it);
                    it = waiting.erase(it);
                    Begin(std::move(t));
                } else {
                    ++it;
                }
            }
            int running = 0;
            Curl().multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* m = Curl().multi_info_read(multi, &left))
                if (m->msg == CURLMSG_DONE) Done(m->easy_handle, m->data.result);
            // Sleep until the network has something, a retry or a stall is due, or Start wakes us.
            now = Clock::now();
            int waitMs = static_cast<int>(CutStalls(now));
            for (auto& t : waiting) {
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t->notBefore - now).count();
                waitMs = static_cast<int>(std::clamp<long long>(ms, 0, waitMs));
            }
            if (waitMs == 0 && static_cast<int>(active.size()) < maxParallel) continue;
            Curl().multi_poll(multi, nullptr, 0, waitMs, nullptr);
        }
    }
};

Downloader::Downloader(int maxParallel) : impl_(std::make_unique<Impl>(maxParallel)) {}

Downloader::~Downloader() = default;

void Downloader::Start(TransferRequest request) {
    auto t = std::make_unique<Impl::Transfer>();
    t->req = std::move(request);
    std::lock_guard lock(impl_->mutex);
    impl_->incoming.push_back(std::move(t));
    impl_->Wake();
}

}  // namespace Platform::Content
