#include "platform/content/AssetCatalogue.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/content/Bundle.h"
#include "platform/content/CatalogueFile.h"
#include "platform/content/Downloader.h"
#include "platform/content/Trust.h"
#include "platform/core/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ThreadPool.h"
#include "platform/scenes/SceneData.h"

namespace fs = std::filesystem;

namespace Platform::Content {

struct CatalogueSnapshot {
    CatalogueData data;
    bool installed = false;
};

namespace {

constexpr std::size_t kMaxSignatureBytes = 1024;
constexpr std::size_t kMaxHashBytes = 1024;

std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Reads a whole file of at most maxBytes; nothing when it is missing or larger.
std::optional<std::string> ReadSmallFile(const fs::path& p, std::size_t maxBytes) {
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    if (ec || size > maxBytes) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string s(static_cast<std::size_t>(size), '\0');
    in.read(s.data(), static_cast<std::streamsize>(s.size()));
    if (static_cast<std::size_t>(in.gcount()) != s.size()) return std::nullopt;
    return s;
}

std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Writes through a temporary file and a rename, so a crash leaves the old file or the new one.
bool WriteFileAtomically(const fs::path& p, const std::string& bytes) {
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

const char* StatusName(OperationStatus s) {
    switch (s) {
        case OperationStatus::Succeeded: return "Succeeded";
        case OperationStatus::Failed: return "Failed";
        default: return "None";
    }
}

using SnapshotPtr = std::shared_ptr<const CatalogueSnapshot>;

struct BundleRef {
    SnapshotPtr catalogue;
    const BundleEntry* entry = nullptr;
    std::string Label() const { return "bundle '" + entry->name + "' of catalogue '" + catalogue->data.id + "'"; }
};

}  // namespace

// The facility's state; lives on the main thread, except the completion queue
// that the download worker fills.
struct CatalogueState : std::enable_shared_from_this<CatalogueState> {
    struct Record {
        std::string kind;
        OperationStatus status = OperationStatus::None;
        std::string error;
        std::shared_ptr<void> result;
        const std::type_info* type = nullptr;
        bool needsFrames = false;
        int64_t total = 0;
        std::vector<std::shared_ptr<std::atomic<int64_t>>> parts;
        std::optional<AssetCatalogue::SceneOptions> scene;
    };
    struct Flight {
        std::shared_ptr<std::atomic<int64_t>> progress;
        std::vector<std::function<void(bool, const std::string&)>> waiters;
    };

    CatalogueSettings settings;
    fs::path installedDir, catalogueCacheDir, bundleCacheDir;
    bool initialised = false;
    std::string initError;
    std::vector<SnapshotPtr> catalogues;
    std::unordered_map<std::string, fs::path> installedBundles;  // SHA-256 -> file in the read-only folder
    std::unordered_map<uint64_t, Record> ops;
    std::unordered_map<std::string, Flight> flights;  // by SHA-256

    std::mutex queueMutex;
    std::condition_variable queueCv;
    std::deque<std::function<void()>> queue;

    // Last member but one: destroyed first, so no worker callback outlives the state.
    std::unique_ptr<Downloader> downloader;

    ~CatalogueState() { downloader.reset(); }

    // From any thread: run `work` on the main thread, at the next frame or inside a wait.
    void Post(std::function<void()> work) {
        {
            std::lock_guard lock(queueMutex);
            queue.push_back(std::move(work));
        }
        queueCv.notify_all();
        std::weak_ptr<CatalogueState> weak = weak_from_this();
        MainThread::Post([weak] {
            if (auto s = weak.lock()) s->Pump();
        });
    }

    void Pump() {
        for (;;) {
            std::function<void()> w;
            {
                std::lock_guard lock(queueMutex);
                if (queue.empty()) return;
                w = std::move(queue.front());
                queue.pop_front();
            }
            w();
        }
    }

    uint64_t NewOp(std::string kind);
    Record* Find(uint64_t id) {
        auto it = ops.find(id);
        return it == ops.end() ? nullptr : &it->second;
    }
    template <class T>
    void Succeed(uint64_t id, T value) {
        Record* r = Find(id);
        if (!r || r->status != OperationStatus::None) return;
        r->result = std::make_shared<T>(std::move(value));
        r->type = &typeid(T);
        r->status = OperationStatus::Succeeded;
    }
    void Fail(uint64_t id, const std::string& error) {
        Record* r = Find(id);
        if (!r || r->status != OperationStatus::None) return;
        r->error = error;
        r->status = OperationStatus::Failed;
    }

    std::string Server() const {
        std::string s = settings.serverAddress;
        while (!s.empty() && s.back() == '/') s.pop_back();
        return s;
    }
    TransferRequest Request(std::string url, std::string label) {
        TransferRequest r;
        r.url = std::move(url);
        r.label = std::move(label);
        r.allowPlainHttp = settings.allowPlainHttp;
        r.maxAttempts = std::max(1, settings.maxAttempts);
        r.timeoutMs = settings.timeoutMs;
        r.stallMs = settings.stallMs;
        // The downloader dies before the state, so `this` outlives every call.
        r.retrying = [this](const std::string& note) {
            Post([note] { Log::Warning(String("Asset catalogue: " + note)); });
        };
        return r;
    }

    // Loading
    bool EnsureInitialised();
    std::optional<CatalogueData> LoadVerified(const std::string& json, const std::string& sig, const std::string& id,
                                              std::string& error) const;
    void Replace(SnapshotPtr snap);

    // Bundles
    std::vector<BundleRef> BundlesOf(const std::vector<Value>& keys) const;
    std::optional<fs::path> OnHand(const BundleRef& b) const;
    fs::path CachePath(const BundleRef& b) const { return bundleCacheDir / (b.entry->sha256 + ".bundle"); }
    void FetchBundle(const BundleRef& b, std::function<void(bool, const std::string&)> done,
                     std::shared_ptr<std::atomic<int64_t>>* progressOut = nullptr);
    void WithAsset(const Value& key, const std::function<void(std::vector<uint8_t>)>& use, uint64_t id);
    std::optional<std::vector<uint8_t>> ReadAsset(const BundleRef& b, const std::string& path, std::string& error);
};

namespace {

std::shared_ptr<CatalogueState> g_state;
uint64_t g_nextId = 1;

}  // namespace

uint64_t CatalogueState::NewOp(std::string kind) {
    uint64_t id = g_nextId++;
    ops[id].kind = std::move(kind);
    return id;
}

std::optional<CatalogueData> CatalogueState::LoadVerified(const std::string& json, const std::string& sig,
                                                          const std::string& id, std::string& error) const {
    if (!VerifySignature(settings.publicKeyPem, Bytes(json), Bytes(sig))) {
        error = "catalogue '" + id + "' does not verify against its signature";
        return std::nullopt;
    }
    try {
        CatalogueData d = ParseCatalogue(json);
        if (d.id != id) {
            error = "catalogue '" + id + "' holds another catalogue's id";
            return std::nullopt;
        }
        return d;
    } catch (const std::exception& e) {
        error = "catalogue '" + id + "' is malformed: " + e.what();
        return std::nullopt;
    }
}

bool CatalogueState::EnsureInitialised() {
    if (initialised) return initError.empty();
    initialised = true;
    if (!IsPublicKey(settings.publicKeyPem)) {
        initError = "the content public key setting is not an Ed25519 public key";
        return false;
    }
    auto listJson = [](const fs::path& dir) {
        std::vector<std::string> ids;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".json") continue;
            std::string id = e.path().stem().string();
            if (IsSafeName(id)) ids.push_back(id);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };

    std::map<std::string, SnapshotPtr> installed;
    std::vector<std::string> order;
    for (const auto& id : listJson(installedDir)) {
        auto json = ReadSmallFile(installedDir / (id + ".json"), kMaxCatalogueBytes);
        auto sig = ReadSmallFile(installedDir / (id + ".sig"), kMaxSignatureBytes);
        std::string error = "catalogue '" + id + "' cannot be read";
        std::optional<CatalogueData> d;
        if (json && sig) d = LoadVerified(*json, *sig, id, error);
        if (!d) {
            initError = "installed " + error;
            return false;
        }
        auto snap = std::make_shared<CatalogueSnapshot>();
        snap->data = std::move(*d);
        snap->installed = true;
        for (const auto& b : snap->data.bundles) {
            fs::path p = installedDir / b.address;
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) installedBundles[b.sha256] = p;
        }
        installed[id] = snap;
        order.push_back(id);
    }
    for (const auto& id : listJson(catalogueCacheDir)) {
        fs::path jp = catalogueCacheDir / (id + ".json"), sp = catalogueCacheDir / (id + ".sig");
        auto json = ReadSmallFile(jp, kMaxCatalogueBytes);
        auto sig = ReadSmallFile(sp, kMaxSignatureBytes);
        std::string error = "cached catalogue '" + id + "' cannot be read";
        std::optional<CatalogueData> d;
        if (json && sig) d = LoadVerified(*json, *sig, id, error);
        if (!d) {
            // Nothing unverified stays in the cache; the installed one serves instead.
            std::error_code ec;
            fs::remove(jp, ec);
            fs::remove(sp, ec);
            Log::Warning(String("Asset catalogue: dropped the cache's copy: " + error));
            continue;
        }
        auto it = installed.find(id);
        if (it != installed.end() && it->second->data.built > d->built) continue;  // the app brought a newer one
        auto snap = std::make_shared<CatalogueSnapshot>();
        snap->data = std::move(*d);
        if (it == installed.end()) order.push_back(id);
        installed[id] = snap;
    }
    for (const auto& id : order) catalogues.push_back(installed[id]);
    return true;
}

void CatalogueState::Replace(SnapshotPtr snap) {
    for (auto& c : catalogues)
        if (c->data.id == snap->data.id) {
            c = std::move(snap);
            return;
        }
    catalogues.push_back(std::move(snap));
}

std::vector<BundleRef> CatalogueState::BundlesOf(const std::vector<Value>& keys) const {
    std::vector<BundleRef> out;
    std::set<std::string> seen;
    for (const Value& k : keys) {
        if (k.GetKind() != Value::Kind::String) continue;
        std::string key = k.Get<String>().ToUtf8();
        for (const auto& c : catalogues) {
            const KeyEntry* e = c->data.Find(key);
            if (!e) continue;
            for (const auto& l : e->locations) {
                const BundleEntry& b = c->data.bundles[l.bundle];
                if (seen.insert(b.sha256).second) out.push_back(BundleRef{c, &b});
            }
        }
    }
    return out;
}

std::optional<fs::path> CatalogueState::OnHand(const BundleRef& b) const {
    std::error_code ec;
    fs::path cached = CachePath(b);
    if (fs::file_size(cached, ec) == static_cast<std::uintmax_t>(b.entry->size) && !ec) return cached;
    auto it = installedBundles.find(b.entry->sha256);
    if (it != installedBundles.end()) {
        ec.clear();
        if (fs::file_size(it->second, ec) == static_cast<std::uintmax_t>(b.entry->size) && !ec) return it->second;
    }
    return std::nullopt;
}

void CatalogueState::FetchBundle(const BundleRef& b, std::function<void(bool, const std::string&)> done,
                                 std::shared_ptr<std::atomic<int64_t>>* progressOut) {
    const std::string& sha = b.entry->sha256;
    auto it = flights.find(sha);
    if (it != flights.end()) {
        it->second.waiters.push_back(std::move(done));
        if (progressOut) *progressOut = it->second.progress;
        return;
    }
    if (Server().empty()) {
        done(false, b.Label() + " is not on hand and no content server is set");
        return;
    }
    std::error_code ec;
    fs::create_directories(bundleCacheDir, ec);
    Flight& f = flights[sha];
    f.progress = std::make_shared<std::atomic<int64_t>>(0);
    f.waiters.push_back(std::move(done));
    if (progressOut) *progressOut = f.progress;

    TransferRequest r = Request(Server() + "/" + b.entry->address, b.Label());
    r.targetPath = CachePath(b).string();
    r.expectedSize = b.entry->size;
    r.sha256 = sha;
    r.progress = f.progress;
    CatalogueState* self = this;  // the downloader dies before the state
    r.done = [self, sha](TransferResult res) {
        self->Post([self, sha, res = std::move(res)] {
            auto node = self->flights.extract(sha);
            if (node.empty()) return;
            for (auto& w : node.mapped().waiters) w(res.ok, res.error);
        });
    };
    downloader->Start(std::move(r));
}

std::optional<std::vector<uint8_t>> CatalogueState::ReadAsset(const BundleRef& b, const std::string& path,
                                                              std::string& error) {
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
        // A cached copy that fails its check is dropped, so the next download fetches it again.
        if (*file == CachePath(b)) {
            std::error_code ec;
            fs::remove(*file, ec);
        }
        error = std::string(e.what()) + " (catalogue '" + b.catalogue->data.id + "')";
        return std::nullopt;
    }
}

void CatalogueState::WithAsset(const Value& key, const std::function<void(std::vector<uint8_t>)>& use, uint64_t id) {
    if (!EnsureInitialised()) return Fail(id, initError);
    if (key.GetKind() != Value::Kind::String) return Fail(id, "the key is not a text");
    std::string k = key.Get<String>().ToUtf8();
    for (const auto& c : catalogues) {
        const KeyEntry* e = c->data.Find(k);
        if (!e || e->locations.empty()) continue;
        const KeyLocation& loc = e->locations.front();
        BundleRef b{c, &c->data.bundles[loc.bundle]};
        std::string path = loc.id;
        auto read = [this, b, path, use, id] {
            std::string error;
            auto bytes = ReadAsset(b, path, error);
            if (!bytes) return Fail(id, error);
            use(std::move(*bytes));
        };
        if (OnHand(b)) return read();
        FetchBundle(b, [this, read, id](bool ok, const std::string& error) {
            if (!ok) return Fail(id, error);
            read();
        });
        return;
    }
    Fail(id, "no loaded catalogue lists the key '" + k + "'");
}

// ----- Handles -----

namespace {

CatalogueState::Record* RecordOf(uint64_t id) { return g_state && id ? g_state->Find(id) : nullptr; }

}  // namespace

float DownloadStatus::Percent() const {
    if (TotalBytes <= 0) return IsDone ? 1.0f : 0.0f;
    return static_cast<float>(static_cast<double>(std::min(DownloadedBytes, TotalBytes)) /
                              static_cast<double>(TotalBytes));
}

String TextAsset::text() const {
    return String(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool OperationHandle::IsValid() const { return RecordOf(id_) != nullptr; }

OperationStatus OperationHandle::Status() const {
    auto* r = RecordOf(id_);
    return r ? r->status : OperationStatus::None;
}

bool OperationHandle::IsDone() const {
    auto* r = RecordOf(id_);
    return !r || r->status != OperationStatus::None;
}

String OperationHandle::OperationException() const {
    auto* r = RecordOf(id_);
    return r && r->status == OperationStatus::Failed ? String(r->error) : String();
}

DownloadStatus OperationHandle::GetDownloadStatus() const {
    DownloadStatus s;
    auto* r = RecordOf(id_);
    if (!r) return s;
    s.IsDone = r->status != OperationStatus::None;
    s.TotalBytes = r->total;
    for (const auto& p : r->parts) s.DownloadedBytes += p->load(std::memory_order_relaxed);
    if (r->status == OperationStatus::Succeeded) s.DownloadedBytes = s.TotalBytes;
    s.DownloadedBytes = std::min(s.DownloadedBytes, s.TotalBytes);
    return s;
}

float OperationHandle::PercentComplete() const {
    auto* r = RecordOf(id_);
    if (!r) return 0.0f;
    if (r->total > 0) return GetDownloadStatus().Percent();
    return r->status == OperationStatus::None ? 0.0f : 1.0f;
}

void OperationHandle::WaitForCompletion() const {
    auto* r = RecordOf(id_);
    if (!r) return;
    if (r->needsFrames && r->status == OperationStatus::None)
        throw InvalidOperationException(String(r->kind + " finishes over frames and cannot be waited for"));
    auto state = g_state;
    while (state->Find(id_)) {
        state->Pump();
        auto* rec = state->Find(id_);  // found again: the pump may have changed the table
        if (!rec || rec->status != OperationStatus::None) return;
        std::unique_lock lock(state->queueMutex);
        state->queueCv.wait_for(lock, std::chrono::milliseconds(100), [&] { return !state->queue.empty(); });
    }
}

String OperationHandle::ToString() const {
    auto* r = RecordOf(id_);
    if (!r) return String("invalid handle");
    return String(r->kind + " (" + StatusName(r->status) + ")");
}

// ----- Locator -----

String Locator::LocatorId() const {
    if (catalogues_.size() == 1) return String(catalogues_.front()->data.id);
    return String("AssetCatalogue");
}

std::vector<Value> Locator::Keys() const {
    std::vector<Value> out;
    std::set<std::string> seen;
    for (const auto& c : catalogues_)
        for (const auto& k : c->data.keys)
            if (catalogues_.size() == 1 || seen.insert(k.key).second) out.emplace_back(String(k.key));
    return out;
}

std::optional<std::vector<Location>> Locator::Locate(const Value& key) const {
    if (key.GetKind() != Value::Kind::String) return std::nullopt;
    std::string k = key.Get<String>().ToUtf8();
    std::optional<std::vector<Location>> out;
    for (const auto& c : catalogues_) {
        const KeyEntry* e = c->data.Find(k);
        if (!e) continue;
        if (!out) out.emplace();
        for (const auto& l : e->locations)
            out->push_back(
                Location{String(l.id), String(k), String(c->data.bundles[l.bundle].name), String(c->data.id)});
    }
    return out;
}

// ----- The facade -----

void AssetCatalogue::Configure(const CatalogueSettings& settings) {
    Shutdown();
    auto s = std::make_shared<CatalogueState>();
    s->settings = settings;
    s->installedDir = fs::path(settings.readOnlyFolder) / "content";
    s->catalogueCacheDir = fs::path(settings.persistentFolder) / "content" / "catalogues";
    s->bundleCacheDir = fs::path(settings.persistentFolder) / "content" / "bundles";
    s->downloader = std::make_unique<Downloader>(settings.maxParallelDownloads);
    g_state = std::move(s);
}

void AssetCatalogue::Shutdown() { g_state.reset(); }

const void* AssetCatalogue::ResultOf(uint64_t id, const std::type_info& type) {
    auto* r = RecordOf(id);
    if (!r) throw InvalidOperationException("The operation handle is invalid or has been released.");
    if (r->status != OperationStatus::Succeeded || !r->type || *r->type != type) return nullptr;
    return r->result.get();
}

void AssetCatalogue::Release(const OperationHandle& handle) {
    if (g_state) g_state->ops.erase(handle.id_);
}

std::vector<Locator> AssetCatalogue::ResourceLocators() {
    std::vector<Locator> out;
    if (!g_state) return out;
    g_state->EnsureInitialised();
    for (const auto& c : g_state->catalogues) {
        Locator l;
        l.catalogues_ = {c};
        out.push_back(std::move(l));
    }
    return out;
}

Operation<Locator> AssetCatalogue::InitializeAsync() {
    auto s = g_state;
    if (!s) return {};
    uint64_t id = s->NewOp("InitializeAsync");
    if (!s->EnsureInitialised()) {
        s->Fail(id, s->initError);
    } else {
        Locator l;
        l.catalogues_ = s->catalogues;
        s->Succeed(id, std::move(l));
    }
    return Operation<Locator>(id);
}

Operation<std::vector<String>> AssetCatalogue::CheckForCatalogUpdates() {
    auto s = g_state;
    if (!s) return {};
    uint64_t id = s->NewOp("CheckForCatalogUpdates");
    if (!s->EnsureInitialised()) {
        s->Fail(id, s->initError);
        return Operation<std::vector<String>>(id);
    }
    if (s->Server().empty() || s->catalogues.empty()) {
        s->Succeed(id, std::vector<String>{});
        return Operation<std::vector<String>>(id);
    }
    struct Check {
        std::vector<SnapshotPtr> cats;
        std::vector<bool> changed;
        std::size_t pending = 0;
    };
    auto check = std::make_shared<Check>();
    check->cats = s->catalogues;
    check->changed.assign(check->cats.size(), false);
    check->pending = check->cats.size();
    CatalogueState* self = s.get();
    for (std::size_t i = 0; i < check->cats.size(); ++i) {
        const std::string& cid = check->cats[i]->data.id;
        TransferRequest r = self->Request(self->Server() + "/" + cid + ".hash", "catalogue '" + cid + "' hash");
        r.maxBytes = kMaxHashBytes;
        r.done = [self, check, i, id](TransferResult res) {
            self->Post([self, check, i, id, res = std::move(res)] {
                const auto& cat = check->cats[i]->data;
                std::string hash = Trim(res.body);
                if (!res.ok) return self->Fail(id, res.error);
                if (!IsSha256Hex(hash)) return self->Fail(id, "catalogue '" + cat.id + "' has an invalid remote hash");
                check->changed[i] = hash != cat.hash;
                if (--check->pending > 0) return;
                std::vector<String> ids;
                for (std::size_t j = 0; j < check->cats.size(); ++j)
                    if (check->changed[j]) ids.emplace_back(check->cats[j]->data.id);
                self->Succeed(id, std::move(ids));
            });
        };
        self->downloader->Start(std::move(r));
    }
    return Operation<std::vector<String>>(id);
}

Operation<std::vector<Locator>> AssetCatalogue::UpdateCatalogs(const std::vector<String>& catalogueIds) {
    auto s = g_state;
    if (!s) return {};
    uint64_t id = s->NewOp("UpdateCatalogs");
    Operation<std::vector<Locator>> handle(id);
    if (!s->EnsureInitialised()) {
        s->Fail(id, s->initError);
        return handle;
    }
    std::vector<std::string> ids;
    for (const auto& c : catalogueIds) {
        std::string cid = c.ToUtf8();
        bool loaded = std::any_of(s->catalogues.begin(), s->catalogues.end(),
                                  [&](const SnapshotPtr& p) { return p->data.id == cid; });
        if (!loaded || !IsSafeName(cid)) {
            s->Fail(id, "catalogue '" + (IsSafeName(cid) ? cid : std::string("?")) + "' is not loaded");
            return handle;
        }
        ids.push_back(cid);
    }
    if (ids.empty()) {
        s->Succeed(id, std::vector<Locator>{});
        return handle;
    }
    if (s->Server().empty()) {
        s->Fail(id, "no content server is set");
        return handle;
    }
    struct Update {
        std::vector<std::string> ids;
        std::vector<std::string> json, sig;
        std::vector<int> arrived;
        std::vector<SnapshotPtr> result;
        std::size_t pending = 0;
    };
    auto up = std::make_shared<Update>();
    up->ids = ids;
    up->json.resize(ids.size());
    up->sig.resize(ids.size());
    up->arrived.assign(ids.size(), 0);
    up->result.resize(ids.size());
    up->pending = ids.size();
    CatalogueState* self = s.get();

    auto onBoth = [self, up, id](std::size_t i) {
        const std::string& cid = up->ids[i];
        std::string error;
        auto data = self->LoadVerified(up->json[i], up->sig[i], cid, error);
        if (!data) return self->Fail(id, error);
        std::error_code ec;
        fs::create_directories(self->catalogueCacheDir, ec);
        // The signature is written last: until it is in place, the pair does not verify.
        if (!WriteFileAtomically(self->catalogueCacheDir / (cid + ".json"), up->json[i]) ||
            !WriteFileAtomically(self->catalogueCacheDir / (cid + ".sig"), up->sig[i]))
            return self->Fail(id, "catalogue '" + cid + "' cannot be stored in the cache");
        auto snap = std::make_shared<CatalogueSnapshot>();
        snap->data = std::move(*data);
        self->Replace(snap);
        up->result[i] = snap;
        if (--up->pending > 0) return;
        std::vector<Locator> locators;
        for (auto& c : up->result) {
            Locator l;
            l.catalogues_ = {c};
            locators.push_back(std::move(l));
        }
        self->Succeed(id, std::move(locators));
    };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        for (int part = 0; part < 2; ++part) {
            const std::string& cid = ids[i];
            TransferRequest r =
                part == 0 ? self->Request(self->Server() + "/" + cid + ".json", "catalogue '" + cid + "'")
                          : self->Request(self->Server() + "/" + cid + ".sig", "catalogue '" + cid + "' signature");
            r.maxBytes = part == 0 ? kMaxCatalogueBytes : kMaxSignatureBytes;
            r.done = [self, up, id, i, part, onBoth](TransferResult res) {
                self->Post([self, up, id, i, part, onBoth, res = std::move(res)] {
                    if (!res.ok) return self->Fail(id, res.error);
                    (part == 0 ? up->json[i] : up->sig[i]) = res.body;
                    if (++up->arrived[i] == 2) onBoth(i);
                });
            };
            self->downloader->Start(std::move(r));
        }
    }
    return handle;
}

Operation<int64_t> AssetCatalogue::GetDownloadSizeAsync(const std::vector<Value>& keys) {
    auto s = g_state;
    if (!s) return {};
    uint64_t id = s->NewOp("GetDownloadSizeAsync");
    if (!s->EnsureInitialised()) {
        s->Fail(id, s->initError);
    } else {
        int64_t total = 0;
        for (const auto& b : s->BundlesOf(keys))
            if (!s->OnHand(b)) total += b.entry->size;
        s->Succeed(id, total);
    }
    return Operation<int64_t>(id);
}

OperationHandle AssetCatalogue::DownloadDependenciesAsync(const std::vector<Value>& keys) {
    auto s = g_state;
    if (!s) return {};
    uint64_t id = s->NewOp("DownloadDependenciesAsync");
    OperationHandle handle(id);
    if (!s->EnsureInitialised()) {
        s->Fail(id, s->initError);
        return handle;
    }
    std::vector<BundleRef> missing;
    for (auto& b : s->BundlesOf(keys))
        if (!s->OnHand(b)) missing.push_back(b);
    if (missing.empty()) {
        s->Succeed(id, true);
        return handle;
    }
    auto pending = std::make_shared<std::size_t>(missing.size());
    CatalogueState* self = s.get();
    for (const auto& b : missing) {
        std::shared_ptr<std::atomic<int64_t>> progress;
        self->FetchBundle(
            b,
            [self, id, pending](bool ok, const std::string& error) {
                if (!ok) return self->Fail(id, error);
                if (--*pending == 0) self->Succeed(id, true);
            },
            &progress);
        if (auto* r = self->Find(id)) {
            r->total += b.entry->size;
            if (progress) r->parts.push_back(progress);
        }
    }
    return handle;
}

Operation<TextAsset> AssetCatalogue::LoadTextAssetAsync(const Value& key) {
    auto s = g_state;
    if (!s) return {};
    uint64_t id = s->NewOp("LoadTextAssetAsync");
    CatalogueState* self = s.get();
    s->WithAsset(
        key, [self, id](std::vector<uint8_t> bytes) { self->Succeed(id, TextAsset{std::move(bytes)}); }, id);
    return Operation<TextAsset>(id);
}

namespace {

// The load finishes at the start of the next frame, and posts run just before
// loads, so the scene is in place once a post runs two frames after the request.
struct ScenePoll {
    std::weak_ptr<CatalogueState> state;
    uint64_t id;
    String key;
    int32_t asked;
    void operator()() const {
        auto st = state.lock();
        if (!st || !st->Find(id)) return;
        Scene sc = SceneManager::GetSceneByName(key);
        if (Time::frameCount() >= asked + 2 && sc.IsValid()) return st->Succeed(id, SceneInstance{key, sc});
        MainThread::Post(*this);
    }
};

}  // namespace

Operation<SceneInstance> AssetCatalogue::LoadSceneAsync(const String& key, LoadSceneMode mode, bool activateOnLoad,
                                                        int32_t priority) {
    auto s = g_state;
    if (!s) return {};
    uint64_t id = s->NewOp("LoadSceneAsync");
    s->ops[id].needsFrames = true;
    s->ops[id].scene = SceneOptions{mode, activateOnLoad, priority};
    std::weak_ptr<CatalogueState> weak = s;
    CatalogueState* self = s.get();
    s->WithAsset(
        Value(key),
        [self, weak, id, key, mode](std::vector<uint8_t> bytes) {
            try {
                SceneData::Register(key, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
                SceneManager::LoadScene(key, mode);
            } catch (const std::exception& e) {
                return self->Fail(id, "scene '" + key.ToUtf8() + "' cannot be loaded: " + e.what());
            }
            MainThread::Post(ScenePoll{weak, id, key, Time::frameCount()});
        },
        id);
    return Operation<SceneInstance>(id);
}

std::optional<AssetCatalogue::SceneOptions> AssetCatalogue::SceneOptionsOf(const OperationHandle& handle) {
    auto* r = RecordOf(handle.id_);
    return r ? r->scene : std::nullopt;
}

Operation<bool> AssetCatalogue::CleanBundleCache() {
    auto s = g_state;
    if (!s) return {};
    uint64_t id = s->NewOp("CleanBundleCache");
    s->ops[id].needsFrames = true;
    s->EnsureInitialised();
    auto referenced = std::make_shared<std::set<std::string>>();
    for (const auto& c : s->catalogues)
        for (const auto& b : c->data.bundles) referenced->insert(b.sha256);
    for (const auto& [sha, f] : s->flights) referenced->insert(sha);
    std::weak_ptr<CatalogueState> weak = s;
    fs::path dir = s->bundleCacheDir;
    ThreadPool::QueueUserWorkItem([weak, id, dir, referenced] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            std::string name = e.path().filename().string();
            auto dot = name.find('.');
            std::string sha = name.substr(0, dot);
            std::string ext = dot == std::string::npos ? "" : name.substr(dot);
            if (!IsSha256Hex(sha) || (ext != ".bundle" && ext != ".bundle.part")) continue;
            if (!referenced->count(sha)) {
                std::error_code rm;
                fs::remove(e.path(), rm);
            }
        }
        MainThread::Post([weak, id] {
            if (auto st = weak.lock()) st->Succeed(id, true);
        });
    });
    return Operation<bool>(id);
}

}  // namespace Platform::Content
