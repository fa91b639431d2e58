#pragma once
// Transfers of content over file://, http:// and https:// through libcurl's multi
// interface, on one worker thread: several at once, a stall time-out, bounded
// retries (each announced) that resume a cut file transfer with a range request. A file transfer
// writes "<target>.part" and renames it to the target only after its size and
// SHA-256 matched (checked on checker threads, so transfers go on meanwhile);
// the target never holds a half or wrong file. Results are handed to `done` on
// one of those threads; the owner posts them on.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Platform::Content {

struct TransferResult {
    bool ok = false;
    std::string error;  // what went wrong, naming the request's label
    std::string body;   // memory transfers
};

struct TransferRequest {
    std::string url;
    std::string label;  // names the transfer in error texts: "bundle 'x'"
    bool allowPlainHttp = false;
    // A file transfer when targetPath is set: exactly expectedSize bytes whose
    // SHA-256 is sha256.
    std::string targetPath;
    std::int64_t expectedSize = -1;
    std::string sha256;
    // A memory transfer otherwise, of at most maxBytes.
    std::size_t maxBytes = 1 << 20;
    int maxAttempts = 3;
    long timeoutMs = 30'000;  // to connect
    // A transfer whose connection stands but that moves no byte for this long
    // is cut and tried again.
    long stallMs = 10'000;
    // Bytes on hand so far (a resumed prefix included); written by the worker.
    std::shared_ptr<std::atomic<std::int64_t>> progress;
    std::function<void(TransferResult)> done;
    // Called on a thread of the downloader when an attempt failed and another
    // is to start: what failed, naming the label, and which attempt comes next.
    std::function<void(const std::string& note)> retrying;
};

// True for the schemes content may come from: file, https, and http when allowed.
bool IsAllowedAddress(const std::string& url, bool allowPlainHttp);
// A file:// address for an absolute path (segments percent-encoded).
std::string FileUrl(const std::string& absolutePath);

class Downloader {
public:
    explicit Downloader(int maxParallel = 6);
    // Stops the worker; transfers still running end without calling `done`.
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Queues a transfer; `done` runs once, on a thread of the downloader.
    void Start(TransferRequest request);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Platform::Content
