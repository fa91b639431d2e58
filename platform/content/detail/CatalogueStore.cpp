/*
 * Reads, verifies, stores and looks up signed catalogues. Both ways in, Load from disk and Accept
 * from a download, pass through Verify, which checks the signature on the raw text before parsing
 * it. Load runs once, before the lookups, and settles the order of `loaded_`; Accept later swaps a
 * snapshot in place or appends a new one. The lookups walk that order, so the earlier catalogue
 * wins where one answer is wanted, and the bundle references they return share ownership of the
 * snapshot they point into.
 */
#include "platform/content/detail/CatalogueStore.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <span>

#include "platform/content/Trust.h"
#include "platform/content/detail/LocalFile.h"
#include "platform/engine/Log.h"

namespace fs = std::filesystem;

namespace Platform::Content::detail {

namespace {

// Writes through a temporary file and a rename, so a crash leaves the old file or the new one.
bool WriteFileAtomically(const fs::path& p, const std::string& bytes) {
    // The temporary file sits beside its target, so the rename stays within one folder. The inner
    // block closes the stream before the rename.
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

// A view, not a copy: the string must outlive the span.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The ids of the catalogues in a folder (<id>.json, safe names only), sorted.
std::vector<std::string> CatalogueIdsIn(const fs::path& dir) {
    std::vector<std::string> ids;
    std::error_code ec;
    // With the error code, a folder that does not exist gives an empty loop, so having no cache
    // yet is no failure. A leftover core.json.tmp has the extension .tmp and is passed over.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        std::string id = e.path().stem().string();
        if (IsSafeName(id)) ids.push_back(id);
    }
    // Directory order is unspecified; sorting makes the load order, and so the first match for a
    // key, depend on the names alone.
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

CatalogueStore::CatalogueStore(std::string publicKeyPem, fs::path installedDir, fs::path cacheDir)
    : publicKeyPem_(std::move(publicKeyPem)), installedDir_(std::move(installedDir)), cacheDir_(std::move(cacheDir)) {}

bool CatalogueStore::Load(std::string& error) {
    if (!IsPublicKey(publicKeyPem_)) {
        error = "the content public key setting is not an Ed25519 public key";
        return false;
    }
    // `byId` holds the copy chosen for an id, `order` its place. Installed a and c with cached b
    // and c give a, c, b: c keeps its place whichever copy is chosen.
    std::map<std::string, SnapshotPtr> byId;
    std::vector<std::string> order;
    for (const auto& id : CatalogueIdsIn(installedDir_)) {
        SnapshotPtr snap = ReadVerified(installedDir_, id, true, error);
        if (!snap) {
            error.insert(0, "installed ");
            return false;
        }
        for (const auto& b : snap->data.bundles) {
            fs::path p = installedDir_ / b.address;
            std::error_code ec;
            // A listed bundle with no file here is not an error; it is left out of the map, and
            // InstalledBundle returns nothing for it.
            if (fs::is_regular_file(p, ec)) installedBundles_[b.sha256] = p;
        }
        byId[id] = snap;
        order.push_back(id);
    }
    for (const auto& id : CatalogueIdsIn(cacheDir_)) {
        // A separate reason keeps `error` empty when a cached copy is dropped; EnsureInitialised
        // takes a non-empty one for a failed load.
        std::string why;
        SnapshotPtr snap = ReadVerified(cacheDir_, id, false, why);
        if (!snap) {
            // Nothing unverified stays in the cache; the installed one serves instead.
            std::error_code ec;
            fs::remove(cacheDir_ / (id + ".json"), ec);
            fs::remove(cacheDir_ / (id + ".sig"), ec);
            Log::Warning(String("Asset catalogue: dropped the cache's copy: " + why));
            continue;
        }
        auto it = byId.find(id);
        // The comparison is strict: with equal `built` values the cached copy is taken.
        if (it != byId.end() && it->second->data.built > snap->data.built) continue;  // the app brought a newer one
        if (it == byId.end()) order.push_back(id);
        byId[id] = snap;
    }
    // Filled last, so an early return leaves `loaded_` empty. This appends, so a second Load would
    // list the catalogues twice.
    for (const auto& id : order) loaded_.push_back(byId[id]);
    return true;
}

SnapshotPtr CatalogueStore::ReadVerified(const fs::path& dir, const std::string& id, bool installed,
                                         std::string& error) const {
    auto json = ReadLocalFile((dir / (id + ".json")).string(), kMaxCatalogueBytes);
    auto sig = ReadLocalFile((dir / (id + ".sig")).string(), kMaxSignatureBytes);
    if (!json || !sig) {
        // The installed one's reason is prefixed by its caller, which fails the whole load.
        error = (installed ? "catalogue '" : "cached catalogue '") + id + "' cannot be read";
        return nullptr;
    }
    auto data = Verify(*json, *sig, id, error);
    if (!data) return nullptr;
    auto snap = std::make_shared<CatalogueSnapshot>();
    snap->data = std::move(*data);
    snap->installed = installed;
    return snap;
}

std::optional<CatalogueData> CatalogueStore::Verify(const std::string& json, const std::string& sig,
                                                    const std::string& id, std::string& error) const {
    // The signature comes first, so ParseCatalogue is given just text that the key's owner signed.
    if (!VerifySignature(publicKeyPem_, Bytes(json), Bytes(sig))) {
        error = "catalogue '" + id + "' does not verify against its signature";
        return std::nullopt;
    }
    try {
        CatalogueData d = ParseCatalogue(json);
        // The signature covers the text but not the file name, so a properly signed catalogue
        // filed under another id is caught here.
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

SnapshotPtr CatalogueStore::Accept(const std::string& id, const std::string& json, const std::string& sig,
                                   std::string& error) {
    // Nothing is written or replaced before the pair verifies, so a bad download leaves the cache
    // and the loaded catalogue as they were.
    auto data = Verify(json, sig, id, error);
    if (!data) return nullptr;
    std::error_code ec;
    fs::create_directories(cacheDir_, ec);
    // The signature is written last: until it is in place, the pair does not verify.
    if (!WriteFileAtomically(cacheDir_ / (id + ".json"), json) ||
        !WriteFileAtomically(cacheDir_ / (id + ".sig"), sig)) {
        error = "catalogue '" + id + "' cannot be stored in the cache";
        return nullptr;
    }
    auto snap = std::make_shared<CatalogueSnapshot>();
    snap->data = std::move(*data);
    Replace(snap);
    return snap;
}

void CatalogueStore::Replace(SnapshotPtr snapshot) {
    for (auto& c : loaded_)
        if (c->data.id == snapshot->data.id) {
            // The return must follow the move: another turn of the loop would read `snapshot`,
            // which is now null.
            c = std::move(snapshot);
            return;
        }
    loaded_.push_back(std::move(snapshot));
}

bool CatalogueStore::IsLoaded(const std::string& id) const {
    return std::any_of(loaded_.begin(), loaded_.end(), [&](const SnapshotPtr& c) { return c->data.id == id; });
}

std::vector<BundleRef> CatalogueStore::BundlesOf(const std::vector<Value>& keys) const {
    std::vector<BundleRef> out;
    std::set<std::string> seen;
    for (const Value& k : keys) {
        if (k.GetKind() != Value::Kind::String) continue;
        std::string key = k.Get<String>().ToUtf8();
        for (const auto& c : loaded_) {
            const KeyEntry* e = c->data.Find(key);
            if (!e) continue;
            for (const auto& l : e->locations) {
                // `l.bundle` is an index into the same catalogue's bundles. The pointer to `b`
                // stays valid because the BundleRef holds the snapshot too.
                const BundleEntry& b = c->data.bundles[l.bundle];
                // Equal hashes mean equal content, so if two catalogues list the same bundle, the
                // one loaded first supplies the reference.
                if (seen.insert(b.sha256).second) out.push_back(BundleRef{c, &b});
            }
        }
    }
    return out;
}

std::optional<AssetRef> CatalogueStore::FirstLocation(const std::string& key) const {
    for (const auto& c : loaded_) {
        const KeyEntry* e = c->data.Find(key);
        // A key listed without locations does not end the search; a later catalogue may still have
        // one.
        if (!e || e->locations.empty()) continue;
        const KeyLocation& loc = e->locations.front();
        return AssetRef{BundleRef{c, &c->data.bundles[loc.bundle]}, loc.id};
    }
    return std::nullopt;
}

// Covers the catalogues loaded now; bundles listed only by a replaced catalogue are left out, even
// while a locator still holds it.
std::set<std::string> CatalogueStore::ReferencedBundles() const {
    std::set<std::string> out;
    for (const auto& c : loaded_)
        for (const auto& b : c->data.bundles) out.insert(b.sha256);
    return out;
}

// The map is filled by Load and untouched by Accept, so an updated catalogue that still lists an
// unchanged bundle finds the installed file by its hash.
std::optional<fs::path> CatalogueStore::InstalledBundle(const std::string& sha256) const {
    auto it = installedBundles_.find(sha256);
    if (it == installedBundles_.end()) return std::nullopt;
    return it->second;
}

}  // namespace Platform::Content::detail
