/*
 * Finds bundle files in a cache folder or among the copies the app ships, downloads them and reads
 * assets from them. Callers ask which bundles are missing, fetch those, then read; Fetch itself
 * does not look on disk first. Transfers under way are shared through flights_, which is used
 * without a lock, so Fetch, the end of its transfer and the start of Clean belong on one thread.
 */
#include "platform/content/detail/BundleCache.h"

#include "platform/content/Bundle.h"
#include "platform/content/Trust.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ThreadPool.h"

namespace fs = std::filesystem;

namespace Platform::Content::detail {

namespace {

// On an error file_size returns the largest value, which a size of -1 would match, so the error
// code is tested too.
bool HoldsBytes(const fs::path& p, int64_t size) {
    std::error_code ec;
    return fs::file_size(p, ec) == static_cast<std::uintmax_t>(size) && !ec;
}

}  // namespace

BundleCache::BundleCache(fs::path dir, const CatalogueStore& catalogues, Fetcher& fetcher)
    : dir_(std::move(dir)), catalogues_(catalogues), fetcher_(fetcher) {}

std::optional<fs::path> BundleCache::OnHand(const BundleRef& b) const {
    fs::path cached = CachePath(b);
    // Only the size is compared here, a quick test that rules out a file cut short; the hash goes
    // to OpenVerified in Read.
    if (HoldsBytes(cached, b.entry->size)) return cached;
    auto installed = catalogues_.InstalledBundle(b.entry->sha256);
    if (installed && HoldsBytes(*installed, b.entry->size)) return installed;
    return std::nullopt;
}

std::vector<BundleRef> BundleCache::Missing(const std::vector<BundleRef>& bundles) const {
    std::vector<BundleRef> out;
    for (const auto& b : bundles)
        if (!OnHand(b)) out.push_back(b);
    return out;
}

void BundleCache::Fetch(const BundleRef& b, Done done, Progress* progressOut) {
    const std::string& sha = b.entry->sha256;
    auto it = flights_.find(sha);
    // Two callers wanting the same hash share one transfer and one progress counter, even when
    // their bundles come from different catalogues.
    if (it != flights_.end()) {
        it->second.waiters.push_back(std::move(done));
        if (progressOut) *progressOut = it->second.progress;
        return;
    }
    if (fetcher_.Server().empty()) {
        done(false, b.Label() + " is not on hand and no content server is set");
        return;
    }
    std::error_code ec;
    fs::create_directories(dir_, ec);
    Flight& f = flights_[sha];
    f.progress = std::make_shared<std::atomic<int64_t>>(0);
    f.waiters.push_back(std::move(done));
    if (progressOut) *progressOut = f.progress;

    TransferRequest r = fetcher_.Request(b.entry->address, b.Label());
    r.targetPath = CachePath(b).string();
    r.expectedSize = b.entry->size;
    r.sha256 = sha;
    r.progress = f.progress;
    fetcher_.Start(std::move(r), [this, sha](const TransferResult& res) {
        // Taken out of the map before the waiters run, so a waiter that calls Fetch again for this
        // hash starts a new transfer instead of joining one that has ended.
        auto node = flights_.extract(sha);
        if (node.empty()) return;
        for (auto& w : node.mapped().waiters) w(res.ok, res.error);
    });
}

std::optional<std::vector<uint8_t>> BundleCache::Read(const BundleRef& b, const std::string& path, std::string& error) {
    auto file = OnHand(b);
    if (!file) {
        error = b.Label() + " is not on hand";
        return std::nullopt;
    }
    try {
        BundleReader reader = BundleReader::OpenVerified(file->string(), b.entry->size, b.entry->sha256, b.entry->name);
        auto bytes = reader.Read(path);
        if (!bytes) error = b.Label() + " has no asset '" + path + "'";
        return bytes;
    } catch (const std::exception& e) {
        // Only the cached copy is deleted, so that it can be fetched anew; the installed one
        // stays.
        if (*file == CachePath(b)) {
            std::error_code ec;
            fs::remove(*file, ec);
        }
        error = std::string(e.what()) + " (catalogue '" + b.catalogue->data.id + "')";
        return std::nullopt;
    }
}

void BundleCache::Clean(std::set<std::string> keep, std::function<void()> done) const {
    // Added here, before the work is queued, so that the worker uses copies of the folder and the
    // set and does not touch flights_.
    for (const auto& [sha, f] : flights_) keep.insert(sha);
    auto kept = std::make_shared<const std::set<std::string>>(std::move(keep));
    ThreadPool::QueueUserWorkItem([dir = dir_, kept, done = std::move(done)] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            std::string name = e.path().filename().string();
            auto dot = name.find('.');
            std::string sha = name.substr(0, dot);
            std::string ext = dot == std::string::npos ? "" : name.substr(dot);
            if (!IsSha256Hex(sha) || (ext != ".bundle" && ext != ".bundle.part")) continue;
            if (!kept->count(sha)) {
                std::error_code rm;
                fs::remove(e.path(), rm);
            }
        }
        MainThread::Post(done);
    });
}

}  // namespace Platform::Content::detail
