/*
 * Turns the settings into a template request, completes it per transfer, and passes results and
 * retry notes from the downloader to the owner's post.
 */
#include "platform/content/detail/Fetcher.h"

#include <algorithm>

#include "platform/engine/Log.h"

namespace Platform::Content::detail {

Fetcher::Fetcher(const CatalogueSettings& settings, Post post)
    : server_(settings.serverAddress),
      post_(std::move(post)),
      downloader_(std::make_unique<Downloader>(settings.maxParallelDownloads)) {
    while (!server_.empty() && server_.back() == '/') server_.pop_back();
    base_.allowPlainHttp = settings.allowPlainHttp;
    // Zero or a negative setting still gives one attempt.
    base_.maxAttempts = std::max(1, settings.maxAttempts);
    base_.timeoutMs = settings.timeoutMs;
    base_.stallMs = settings.stallMs;
    // The downloader stops before the fetcher goes, so `this` outlives every note.
    base_.retrying = [this](const std::string& note) {
        post_([note] { Log::Warning(String("Asset catalogue: " + note)); });
    };
}

TransferRequest Fetcher::Request(const std::string& path, std::string label) const {
    TransferRequest r = base_;
    // The constructor stripped trailing slashes, so server "s//" and path "a.sig" give "s/a.sig".
    r.url = server_ + "/" + path;
    r.label = std::move(label);
    return r;
}

void Fetcher::Start(TransferRequest request, Done done) {
    // The result moves into the posted work, which may run after this callback has returned.
    request.done = [this, done = std::move(done)](TransferResult res) {
        post_([done, res = std::move(res)] { done(res); });
    };
    downloader_->Start(std::move(request));
}

}  // namespace Platform::Content::detail
