#pragma once
// The bundles on hand: the cache folder's copies (<sha256>.bundle, put in place
// only whole and checked) and the installed ones of the read-only folder. A
// bundle not on hand is fetched once, however many ask for it meanwhile (they
// wait for the same transfer). Every read checks the bundle again; a cached
// copy that fails is deleted, so the next download fetches it anew. Main thread
// only, except Clean's sweep, which runs on a pool thread.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content/detail/CatalogueStore.h"
#include "platform/content/detail/Fetcher.h"

namespace Platform::Content::detail {

class BundleCache {
public:
    using Done = std::function<void(bool ok, const std::string& error)>;
    using Progress = std::shared_ptr<std::atomic<int64_t>>;

    BundleCache(std::filesystem::path dir, const CatalogueStore& catalogues, Fetcher& fetcher);

    // The file of the bundle when a whole copy is on hand.
    std::optional<std::filesystem::path> OnHand(const BundleRef& b) const;
    // The bundles of the list that are not on hand, in order.
    std::vector<BundleRef> Missing(const std::vector<BundleRef>& bundles) const;
    // Fetches the bundle into the cache, or waits for its transfer in flight;
    // `done` runs on the main thread (at once when no server is set).
    // `progressOut`, when given, receives the transfer's count of bytes on hand.
    void Fetch(const BundleRef& b, Done done, Progress* progressOut = nullptr);
    // The asset's bytes from the bundle on hand, checked; nothing with the reason otherwise.
    std::optional<std::vector<uint8_t>> Read(const BundleRef& b, const std::string& path, std::string& error);
    // Deletes, in the background, the cached bundles (whole or in part) whose
    // SHA-256 `keep` does not name and that no transfer is fetching; `done`
    // then runs on the main thread.
    void Clean(std::set<std::string> keep, std::function<void()> done) const;

private:
    std::filesystem::path CachePath(const BundleRef& b) const { return dir_ / (b.entry->sha256 + ".bundle"); }

    // A bundle being fetched, and who waits for it.
    struct Flight {
        Progress progress;
        std::vector<Done> waiters;
    };

    std::filesystem::path dir_;
    const CatalogueStore& catalogues_;
    Fetcher& fetcher_;
    std::unordered_map<std::string, Flight> flights_;  // by SHA-256
};

}  // namespace Platform::Content::detail
