#pragma once
// The facility's transfers from the content server: requests made from the
// settings, started on one downloader, their results handed back on the main
// thread through the owner's post. Stop() (or the destructor) ends the
// downloader; from then on no result and no retry note arrives, so the owner
// stops its fetcher before anything a result would touch goes away.
#include <functional>
#include <memory>
#include <string>

#include "platform/content/AssetCatalogue.h"
#include "platform/content/Downloader.h"

namespace Platform::Content::detail {

class Fetcher {
public:
    // Runs work on the main thread; called from the downloader's threads.
    using Post = std::function<void(std::function<void()>)>;
    using Done = std::function<void(const TransferResult&)>;

    Fetcher(const CatalogueSettings& settings, Post post);
    ~Fetcher() { Stop(); }
    Fetcher(const Fetcher&) = delete;
    Fetcher& operator=(const Fetcher&) = delete;

    // The server's base address without a trailing '/'; empty: no remote content.
    const std::string& Server() const { return server_; }
    // A request of <server>/<path>, named `label` in its errors; each retry is a
    // warning in the log.
    TransferRequest Request(const std::string& path, std::string label) const;
    // Starts the transfer; `done` runs on the main thread.
    void Start(TransferRequest request, Done done);
    void Stop() { downloader_.reset(); }

private:
    std::string server_;
    Post post_;
    TransferRequest base_;  // the settings every request carries
    std::unique_ptr<Downloader> downloader_;
};

}  // namespace Platform::Content::detail
