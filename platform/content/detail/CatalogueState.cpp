/*
 * Carries out the work behind catalogue operations: comparing remote hashes, taking new
 * catalogues, sizing and fetching bundles, loading texts and scenes, and sweeping the cache. An
 * operation is known by the id of its record in `ops`; a method starts the work, and its callbacks
 * end the record with Succeed or Fail. Transfer results pass through Post into `queue` and run on
 * the main thread, so the counters that callbacks share need no lock. EnsureInitialised must have
 * loaded the catalogues first; until then key lookups find nothing.
 */
#include "platform/content/detail/CatalogueState.h"

#include <filesystem>

#include "platform/content/Trust.h"
#include "platform/engine/Engine.h"
#include "platform/scenes/SceneData.h"

namespace fs = std::filesystem;

namespace Platform::Content::detail {

namespace {

// The largest .hash a catalogue may have.
constexpr std::size_t kMaxHashBytes = 1024;

// Strips the line end a hash file may carry: " ab\n" gives b = 1, e = 2 and substr(1, 2), "ab".
// The early return is needed because substr throws when its start is npos.
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The load finishes at the start of the next frame, and posts run just before
// loads, so the scene is in place once a post runs two frames after the request.
struct ScenePoll {
    std::weak_ptr<CatalogueState> state;
    uint64_t id;
    String key;
    int32_t asked;
    void operator()() const {
        auto st = state.lock();
        // Polling ends when the state or the record is gone; otherwise the poll posts a copy of
        // itself.
        if (!st || !st->ops.Find(id)) return;
        Scene sc = SceneManager::GetSceneByName(key);
        // With asked = 10, a post in frame 11 goes round again; from frame 12 on, a valid scene
        // ends the record.
        if (Time::frameCount() >= asked + 2 && sc.IsValid()) return st->ops.Succeed(id, SceneInstance{key, sc});
        MainThread::Post(*this);
    }
};

}  // namespace

// Members are built in declaration order, so `catalogues` and `fetcher` exist before `bundles`
// takes references to them. The state must be owned by a shared_ptr before work is posted: until
// then weak_from_this is empty and Post's callback finds nothing to pump.
CatalogueState::CatalogueState(const CatalogueSettings& settings)
    : catalogues(settings.publicKeyPem, fs::path(settings.readOnlyFolder) / "content",
                 fs::path(settings.persistentFolder) / "content" / "catalogues"),
      fetcher(settings, [this](std::function<void()> work) { Post(std::move(work)); }),
      bundles(fs::path(settings.persistentFolder) / "content" / "bundles", catalogues, fetcher) {}

void CatalogueState::Post(std::function<void()> work) {
    // The work is queued before the post, so it is there when the post pumps. The post itself
    // holds just a weak pointer.
    queue.Push(std::move(work));
    std::weak_ptr<CatalogueState> weak = weak_from_this();
    MainThread::Post([weak] {
        if (auto s = weak.lock()) s->queue.Pump();
    });
}

bool CatalogueState::EnsureInitialised() {
    // A non-empty initError marks a failed load. The flag is set before loading, so a failure is
    // remembered and not tried again.
    if (initialised) return initError.empty();
    initialised = true;
    return catalogues.Load(initError);
}

void CatalogueState::CheckForUpdates(uint64_t id) {
    // With no server or no catalogues there is nothing to compare, which is a success with an
    // empty list.
    if (fetcher.Server().empty() || catalogues.Loaded().empty()) return ops.Succeed(id, std::vector<String>{});
    // Each catalogue's remote hash against its own; the answer once all are in.
    struct Check {
        std::vector<SnapshotPtr> catalogues;
        std::vector<bool> changed;
        std::size_t pending = 0;
    };
    auto check = std::make_shared<Check>();
    // This copy of the list keeps index i and its snapshot valid even if an update replaces a
    // loaded catalogue before the answers arrive.
    check->catalogues = catalogues.Loaded();
    check->changed.assign(check->catalogues.size(), false);
    check->pending = check->catalogues.size();
    for (std::size_t i = 0; i < check->catalogues.size(); ++i) {
        const std::string& cid = check->catalogues[i]->data.id;
        TransferRequest r = fetcher.Request(cid + ".hash", "catalogue '" + cid + "' hash");
        r.maxBytes = kMaxHashBytes;
        fetcher.Start(std::move(r), [this, check, i, id](const TransferResult& res) {
            const auto& cat = check->catalogues[i]->data;
            std::string hash = Trim(res.body);
            // A failed or invalid answer returns before the countdown, so `pending` stays above
            // zero and the success below is not reached.
            if (!res.ok) return ops.Fail(id, res.error);
            if (!IsSha256Hex(hash)) return ops.Fail(id, "catalogue '" + cat.id + "' has an invalid remote hash");
            check->changed[i] = hash != cat.hash;
            if (--check->pending > 0) return;
            std::vector<String> ids;
            for (std::size_t j = 0; j < check->catalogues.size(); ++j)
                if (check->changed[j]) ids.emplace_back(check->catalogues[j]->data.id);
            ops.Succeed(id, std::move(ids));
        });
    }
}

void CatalogueState::UpdateCatalogues(uint64_t id, const std::vector<String>& catalogueIds) {
    // A catalogue is its text and its signature; it is taken once both have arrived.
    struct Pair {
        std::string id, json, sig;
        int arrived = 0;
        SnapshotPtr taken;
    };
    struct Update {
        std::vector<Pair> pairs;
        std::size_t pending = 0;
    };
    auto up = std::make_shared<Update>();
    // Every id is checked before the first transfer, so one unknown id fails the operation with
    // nothing fetched.
    for (const auto& c : catalogueIds) {
        std::string cid = c.ToUtf8();
        if (!IsSafeName(cid) || !catalogues.IsLoaded(cid))
            return ops.Fail(id, "catalogue '" + (IsSafeName(cid) ? cid : std::string("?")) + "' is not loaded");
        up->pairs.emplace_back().id = std::move(cid);
    }
    if (up->pairs.empty()) return ops.Succeed(id, std::vector<Locator>{});
    if (fetcher.Server().empty()) return ops.Fail(id, "no content server is set");
    up->pending = up->pairs.size();

    // Each pair is accepted as soon as it is whole. If a later pair fails, the record fails but
    // the catalogues already accepted stay in place.
    auto take = [this, up, id](Pair& p) {
        std::string error;
        p.taken = catalogues.Accept(p.id, p.json, p.sig, error);
        if (!p.taken) return ops.Fail(id, error);
        if (--up->pending > 0) return;
        std::vector<Locator> locators;
        // Walking `pairs` gives the locators in the order requested, not the order of arrival.
        for (const auto& q : up->pairs) locators.emplace_back(std::vector<SnapshotPtr>{q.taken});
        ops.Succeed(id, std::move(locators));
    };
    // `take` holds `up`, which holds the pair `into` points into.
    auto fetch = [this, id, take](Pair& p, std::string* into, const std::string& file, std::string label,
                                  std::size_t maxBytes) {
        TransferRequest r = fetcher.Request(file, std::move(label));
        r.maxBytes = maxBytes;
        fetcher.Start(std::move(r), [this, id, take, &p, into](const TransferResult& res) {
            if (!res.ok) return ops.Fail(id, res.error);
            *into = res.body;
            // Text and signature may arrive in either order; whichever comes second raises
            // `arrived` to 2.
            if (++p.arrived == 2) take(p);
        });
    };
    // The transfers keep references into `pairs`, so the vector must not grow from here on.
    for (Pair& p : up->pairs) {
        fetch(p, &p.json, p.id + ".json", "catalogue '" + p.id + "'", kMaxCatalogueBytes);
        fetch(p, &p.sig, p.id + ".sig", "catalogue '" + p.id + "' signature", kMaxSignatureBytes);
    }
}

int64_t CatalogueState::DownloadSize(const std::vector<Value>& keys) const {
    int64_t total = 0;
    // BundlesOf lists a bundle once per SHA-256, so two keys sharing a bundle of size 500 add 500,
    // not 1000.
    for (const auto& b : bundles.Missing(catalogues.BundlesOf(keys))) total += b.entry->size;
    return total;
}

void CatalogueState::Download(uint64_t id, const std::vector<Value>& keys) {
    const std::vector<BundleRef> missing = bundles.Missing(catalogues.BundlesOf(keys));
    if (missing.empty()) return ops.Succeed(id, true);
    // The count starts at the full number because Fetch may call back at once; counting up per
    // Fetch could reach zero too early.
    auto pending = std::make_shared<std::size_t>(missing.size());
    for (const auto& b : missing) {
        BundleCache::Progress progress;
        bundles.Fetch(
            b,
            [this, id, pending](bool ok, const std::string& error) {
                if (!ok) return ops.Fail(id, error);
                if (--*pending == 0) ops.Succeed(id, true);
            },
            &progress);
        // The record counts the bundle's bytes and reads its transfer's progress.
        if (auto* r = ops.Find(id)) {
            r->total += b.entry->size;
            if (progress) r->parts.push_back(progress);
        }
    }
}

void CatalogueState::WithAsset(uint64_t id, const Value& key, std::function<void(std::vector<uint8_t>)> use) {
    if (key.GetKind() != Value::Kind::String) return ops.Fail(id, "the key is not a text");
    const std::string k = key.Get<String>().ToUtf8();
    const auto found = catalogues.FirstLocation(k);
    if (!found) return ops.Fail(id, "no loaded catalogue lists the key '" + k + "'");
    // The lambda owns a copy of the asset, whose snapshot keeps the bundle entry alive if the
    // catalogue is replaced during the transfer.
    auto read = [this, asset = *found, use = std::move(use), id] {
        std::string error;
        auto bytes = bundles.Read(asset.bundle, asset.path, error);
        if (!bytes) return ops.Fail(id, error);
        use(std::move(*bytes));
    };
    // For a bundle on hand, `use` runs before WithAsset returns; otherwise it runs after the
    // transfer.
    if (bundles.OnHand(found->bundle)) return read();
    bundles.Fetch(found->bundle, [this, read, id](bool ok, const std::string& error) {
        if (!ok) return ops.Fail(id, error);
        read();
    });
}

void CatalogueState::LoadText(uint64_t id, const Value& key) {
    WithAsset(id, key, [this, id](std::vector<uint8_t> bytes) { ops.Succeed(id, TextAsset{std::move(bytes)}); });
}

void CatalogueState::LoadScene(uint64_t id, const String& key, LoadSceneMode mode) {
    WithAsset(id, Value(key), [this, id, key, mode](std::vector<uint8_t> bytes) {
        // An exception from registering or loading becomes the record's failure, and no poll is
        // started.
        try {
            SceneData::Register(key, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            SceneManager::LoadScene(key, mode);
        } catch (const std::exception& e) {
            return ops.Fail(id, "scene '" + key.ToUtf8() + "' cannot be loaded: " + e.what());
        }
        // The record stays open here, since the load is not finished yet; ScenePoll ends it.
        MainThread::Post(ScenePoll{weak_from_this(), id, key, Time::frameCount()});
    });
}

void CatalogueState::CleanCache(uint64_t id) {
    // The sweep may finish after the state is gone, hence the weak pointer.
    std::weak_ptr<CatalogueState> weak = weak_from_this();
    bundles.Clean(catalogues.ReferencedBundles(), [weak, id] {
        if (auto st = weak.lock()) st->ops.Succeed(id, true);
    });
}

}  // namespace Platform::Content::detail
