/*
 * Reads a JSON description into checked structures, then packs, signs and writes each catalogue
 * for the server and, when an app folder is given, for the app. DescriptionReader walks the JSON
 * through Entry, which does the key and type checks. BuildContent then takes one catalogue at a
 * time: PackCatalogue writes the bundles first, since their hashes go into the catalogue text, and
 * signs that text; WriteServerSide and WriteInstalled write out the same text and signature.
 * OutputFolders watches over the whole run and removes new folders unless Keep is reached.
 */
#include "platform/content/build/ContentBuilder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sys/stat.h>

#include "platform/content/CatalogueFile.h"
#include "platform/content/Trust.h"
#include "platform/content/VersionFile.h"
#include "platform/content/build/BundleWriter.h"
#include "platform/content/build/CatalogueWriter.h"
#include "platform/content/build/Signing.h"
#include "platform/core/Errors.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace Platform::Content {

namespace {

[[noreturn]] void Bad(const std::string& what) { throw FormatException(String("content description: " + what)); }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw IOException(String("cannot read " + p.string()));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        throw IOException(String("cannot write " + p.string()));
}

// ----- Reading a description -----

// One JSON object of the description and where it is, for the messages.
class Entry {
public:
    // Keeps a reference to the object, so the parsed JSON must outlive the Entry. Unknown keys are
    // refused here because the getters would pass over them: a misspelt "instaled" would otherwise
    // just leave the bundle not installed.
    Entry(const json& object, std::string where, std::initializer_list<const char*> keys)
        : o_(object), where_(std::move(where)) {
        if (!o_.is_object()) Bad(where_ + " is not a JSON object");
        for (const auto& item : o_.items())
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return item.key() == k; }))
                Bad(where_ + " has an unknown key \"" + item.key() + "\"");
    }

    std::string Text(const char* name) const {
        auto it = o_.find(name);
        if (it == o_.end() || !it->is_string()) Bad(where_ + " needs the text \"" + name + "\"");
        return it->get<std::string>();
    }
    // Absent gives nullopt, but a key that is present with the wrong type, null included, throws
    // through Text.
    std::optional<std::string> OptionalText(const char* name) const {
        if (!o_.contains(name)) return std::nullopt;
        return Text(name);
    }
    bool Flag(const char* name, bool otherwise) const {
        auto it = o_.find(name);
        if (it == o_.end()) return otherwise;
        if (!it->is_boolean()) Bad(where_ + " needs true or false for \"" + name + "\"");
        return it->get<bool>();
    }
    // The empty list is static because a reference is returned; a missing list thus reads as one
    // with no elements.
    const json& List(const char* name) const {
        static const json empty = json::array();
        auto it = o_.find(name);
        if (it == o_.end()) return empty;
        if (!it->is_array()) Bad(where_ + ": \"" + name + "\" is not a list");
        return *it;
    }

    // Once the entry's name is known, the messages use it.
    Entry& Named(std::string where) {
        where_ = std::move(where);
        return *this;
    }

private:
    const json& o_;
    std::string where_;
};

class DescriptionReader {
public:
    explicit DescriptionReader(fs::path base) : base_(std::move(base)) {}

    ContentDescription Read(const json& root) const {
        Entry top(root, "the description", {"catalogues", "version", "stage", "appFiles"});
        ContentDescription d;
        d.version = top.OptionalText("version");
        d.stage = top.OptionalText("stage");
        // Ids must differ because each names its files in the output folders: a second "main"
        // would write over main.json.
        std::set<std::string> ids;
        for (const json& c : top.List("catalogues")) {
            d.catalogues.push_back(Catalogue(c));
            if (!ids.insert(d.catalogues.back().id).second)
                Bad("catalogue '" + d.catalogues.back().id + "' is listed twice");
        }
        for (const json& f : top.List("appFiles")) d.appFiles.push_back(AppFile(f));
        return d;
    }

private:
    DescribedCatalogue Catalogue(const json& c) const {
        Entry e(c, "a catalogue", {"id", "bundles"});
        DescribedCatalogue cat;
        cat.id = e.Text("id");
        if (!IsSafeName(cat.id)) Bad("catalogue id '" + cat.id + "' is not a safe name");
        // Bundle names need to be unique within their catalogue only, since the address and the
        // temporary file name both hold the catalogue's id as well.
        std::set<std::string> names;
        for (const json& b : e.List("bundles")) {
            cat.bundles.push_back(Bundle(b, cat.id));
            if (!names.insert(cat.bundles.back().name).second)
                Bad("bundle '" + cat.bundles.back().name + "' of catalogue '" + cat.id + "' is listed twice");
        }
        return cat;
    }

    DescribedBundle Bundle(const json& b, const std::string& catalogue) const {
        Entry e(b, "a bundle of catalogue '" + catalogue + "'", {"name", "installed", "assets", "scenes"});
        DescribedBundle bundle;
        bundle.name = e.Text("name");
        if (!IsSafeName(bundle.name)) Bad("bundle name '" + bundle.name + "' is not a safe name");
        bundle.installed = e.Flag("installed", false);
        const std::string where = "bundle '" + bundle.name + "'";
        for (const json& a : e.List("assets")) bundle.assets.push_back(Asset(a, where));
        for (const json& s : e.List("scenes")) bundle.scenes.push_back(Scene(s, where));
        // libzip by default leaves no file for an archive without entries, so an empty bundle
        // would give WriteBundleOf nothing to read back.
        if (bundle.assets.empty() && bundle.scenes.empty())
            Bad(where + " of catalogue '" + catalogue + "' holds no assets and no scenes");
        return bundle;
    }

    DescribedAsset Asset(const json& a, const std::string& bundle) const {
        Entry e(a, "an asset of " + bundle, {"path", "file", "keys", "compress"});
        DescribedAsset asset;
        asset.path = e.Text("path");
        if (!IsSafeRelativePath(asset.path)) Bad("asset path '" + asset.path + "' is not a safe path");
        e.Named("asset '" + asset.path + "'");
        asset.sourceFile = Source(e.Text("file"));
        asset.compress = e.Flag("compress", true);
        for (const json& k : e.List("keys")) {
            if (!k.is_string() || k.get<std::string>().empty()) Bad("asset '" + asset.path + "' has a bad key");
            asset.keys.push_back(k.get<std::string>());
        }
        return asset;
    }

    DescribedScene Scene(const json& s, const std::string& bundle) const {
        Entry e(s, "a scene of " + bundle, {"name", "file", "path"});
        DescribedScene scene;
        scene.name = e.Text("name");
        if (!IsSafeName(scene.name)) Bad("scene name '" + scene.name + "' is not a safe name");
        e.Named("scene '" + scene.name + "'");
        // A scene "menu" without a path gets Scenes/menu.scene.json; the check below covers a
        // given path and the default alike.
        scene.path = e.OptionalText("path").value_or("Scenes/" + scene.name + ".scene.json");
        if (!IsSafeRelativePath(scene.path)) Bad("asset path '" + scene.path + "' is not a safe path");
        scene.sourceFile = Source(e.Text("file"));
        // Parsed only to catch a broken scene before anything is written; the bundle later takes
        // the file's bytes, not this result.
        if (!json::accept(ReadFile(scene.sourceFile))) Bad("scene '" + scene.name + "' is not valid JSON");
        return scene;
    }

    DescribedAppFile AppFile(const json& f) const {
        Entry e(f, "an app file", {"path", "file"});
        DescribedAppFile file;
        file.path = e.Text("path");
        if (!IsSafeRelativePath(file.path)) Bad("app file path '" + file.path + "' is not a safe path");
        file.sourceFile = Source(e.Named("app file '" + file.path + "'").Text("file"));
        return file;
    }

    // Relative files start from the description's folder; an absolute one replaces that base, by
    // the rule of the path operator. A folder is refused just like a missing file.
    std::string Source(const std::string& file) const {
        fs::path p = base_ / file;
        if (!fs::is_regular_file(p)) Bad("no file " + p.string());
        return p.string();
    }

    fs::path base_;
};

// ----- Writing -----

int64_t BuildTime(int64_t given) {
    // Zero is a real time, the start of 1970, so just a negative value falls through to the
    // environment and then the clock. Set SOURCE_DATE_EPOCH for repeatable output: the time is
    // part of the signed text, though not of the content hash.
    if (given >= 0) return given;
    if (const char* e = std::getenv("SOURCE_DATE_EPOCH")) return std::strtoll(e, nullptr, 10);
    return static_cast<int64_t>(std::time(nullptr));
}

// The output folders a build makes: on a failure, those it made are removed
// again (with what was written into them), so nothing half-built is left.
class OutputFolders {
public:
    // Climbs to the highest folder that does not exist yet, as removing that one undoes all of
    // them: for out/server with no out, made_ gets out. A folder that was there already is not
    // recorded, so it survives a failed build. Recording comes before create_directories, so a
    // creation that stops halfway is cleaned up too.
    void Make(const fs::path& folder) {
        fs::path top = folder;
        while (top.has_parent_path() && top.parent_path() != top && !fs::exists(top.parent_path()))
            top = top.parent_path();
        if (!fs::exists(top)) made_.push_back(top);
        fs::create_directories(folder);
    }
    void Keep() { made_.clear(); }
    ~OutputFolders() {
        std::error_code ec;
        for (const auto& f : made_) fs::remove_all(f, ec);
    }

    OutputFolders() = default;
    OutputFolders(const OutputFolders&) = delete;
    OutputFolders& operator=(const OutputFolders&) = delete;

private:
    std::vector<fs::path> made_;
};

// A file removed when the scope ends.
struct TempFile {
    fs::path path;
    // WriteBundleOf renames the file away on success, so the removal then finds nothing, which is
    // no error.
    ~TempFile() {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

std::vector<BundleAsset> BundleAssetsOf(const DescribedBundle& b) {
    std::vector<BundleAsset> out;
    out.reserve(b.assets.size() + b.scenes.size());
    for (const auto& a : b.assets) out.push_back(BundleAsset{a.path, a.sourceFile, a.compress});
    for (const auto& s : b.scenes) out.push_back(BundleAsset{s.path, s.sourceFile, true});
    return out;
}

// Writes the bundle under its content-named address; the result is its catalogue entry.
BundleEntry WriteBundleOf(const DescribedBundle& b, const std::string& catalogue, const fs::path& server) {
    // The final name holds the hash of the finished bundle, so the bundle is first written under
    // another name. That file sits in the server folder itself, as a rename cannot cross file
    // systems.
    TempFile tmp{server / ("." + catalogue + "." + b.name + ".tmp")};
    WriteBundle(tmp.path.string(), BundleAssetsOf(b));
    std::string bytes = ReadFile(tmp.path);
    BundleEntry entry;
    entry.name = b.name;
    entry.size = static_cast<int64_t>(bytes.size());
    // Taken over the whole zip file. The address uses the first 16 of the 64 hex digits; the entry
    // keeps all of them.
    entry.sha256 = Sha256::HexOf(bytes);
    // Named by content, so a cache in front of the server never serves an old bundle.
    entry.address = "bundles/" + catalogue + "/" + b.name + "_" + entry.sha256.substr(0, 16) + ".bundle";
    fs::create_directories((server / entry.address).parent_path());
    fs::rename(tmp.path, server / entry.address);
    return entry;
}

// Enters the bundle's assets under their paths and labels, its scenes under
// their paths and names; `index` is the bundle's place in its catalogue.
void AddKeys(const DescribedBundle& b, std::uint32_t index, std::map<std::string, std::vector<KeyLocation>>& keys) {
    // One key can gather several places: two assets labelled "music" give that key two locations,
    // each with its own path. A label equal to the path is passed over, as the path is already
    // entered.
    auto add = [&](const std::string& path, const std::vector<std::string>& labels) {
        keys[path].push_back(KeyLocation{path, index});
        for (const auto& k : labels)
            if (k != path) keys[k].push_back(KeyLocation{path, index});
    };
    for (const auto& a : b.assets) add(a.path, a.keys);
    for (const auto& s : b.scenes) add(s.path, {s.name});
}

void CheckSigningKey(const std::string& privateKeyPem) {
    // Deriving the public key is the test, as it has to parse the private one. BuildContent does
    // this before it makes any folder, and the ArgumentException of a bad key becomes the
    // FormatException below.
    try {
        if (IsPublicKey(PublicKeyOf(privateKeyPem))) return;
    } catch (const ArgumentException&) {
    }
    throw FormatException(String("the signing key is not an Ed25519 private key in PEM form"));
}

// A catalogue packed and signed, with the bundles the app ships as well.
struct PackedCatalogue {
    CatalogueData data;
    std::string text;  // the catalogue file
    std::string sig;
    std::vector<std::string> installedBundles;  // server-relative addresses
};

// Writes the catalogue's bundles into the server folder, enters them and their
// keys, and signs the catalogue's text.
PackedCatalogue PackCatalogue(const DescribedCatalogue& d, int64_t built, const std::string& privateKeyPem,
                              const fs::path& server, BuildReport& report) {
    PackedCatalogue c;
    c.data.id = d.id;
    c.data.built = built;
    // A sorted map, so the order of the keys in the catalogue does not depend on the order in
    // which the description lists them.
    std::map<std::string, std::vector<KeyLocation>> keys;
    for (const DescribedBundle& b : d.bundles) {
        BundleEntry entry = WriteBundleOf(b, d.id, server);
        report.bundles.push_back(entry.address);
        if (b.installed) c.installedBundles.push_back(entry.address);
        // The size before the push is the index this bundle is about to get: 0 for the first, 1
        // for the second.
        AddKeys(b, static_cast<std::uint32_t>(c.data.bundles.size()), keys);
        c.data.bundles.push_back(std::move(entry));
    }
    for (auto& [k, locs] : keys) c.data.keys.push_back(KeyEntry{k, std::move(locs)});
    c.data.Index();
    // Order matters: the hash needs the bundles and keys filled in, the text holds the hash, and
    // the signature covers the text byte for byte. No change to the text may follow.
    c.data.hash = ContentHash(c.data);
    c.text = WriteCatalogue(c.data);
    ParseCatalogue(c.text);  // what the app will read must read back
    c.sig = Sign(privateKeyPem, {reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size()});
    return c;
}

// The server side of a catalogue: its file, .hash and .sig beside its bundles.
void WriteServerSide(const PackedCatalogue& c, const fs::path& server) {
    WriteFile(server / (c.data.id + ".json"), c.text);
    WriteFile(server / (c.data.id + ".hash"), c.data.hash);
    WriteFile(server / (c.data.id + ".sig"), c.sig);
}

// The app side of a catalogue, under content/: its file and .sig, and the
// bundles the app ships, copied from the server side.
void WriteInstalled(const PackedCatalogue& c, const fs::path& server, const fs::path& app) {
    const fs::path content = app / "content";
    // The catalogue goes along even when none of its bundles is installed, and it lists them all.
    WriteFile(content / (c.data.id + ".json"), c.text);
    WriteFile(content / (c.data.id + ".sig"), c.sig);
    for (const auto& address : c.installedBundles) {
        fs::create_directories((content / address).parent_path());
        fs::copy_file(server / address, content / address, fs::copy_options::overwrite_existing);
    }
}

// The app's version file (when the description gives a version or a stage)
// and the files the app carries as they are.
void WriteAppFiles(const ContentDescription& desc, const fs::path& app) {
    if (desc.version || desc.stage) {
        // With just one of the two given, the other is written as empty text, so both keys are
        // present.
        json v = {{"Version", desc.version.value_or("")}, {"Stage", desc.stage.value_or("")}};
        WriteFile(app / kVersionFilePath, v.dump());
    }
    for (const DescribedAppFile& f : desc.appFiles) WriteFile(app / f.path, ReadFile(f.sourceFile));
}

}  // namespace

ContentDescription ReadContentDescription(const std::string& path) {
    const fs::path descPath = path;
    json root;
    try {
        root = json::parse(ReadFile(descPath));
    } catch (const json::parse_error& e) {
        // The position only: the parser's own text would quote the input.
        Bad("not valid JSON (at byte " + std::to_string(e.byte) + ")");
    }
    if (!root.is_object()) Bad("not a JSON object");
    return DescriptionReader(descPath.parent_path()).Read(root);
}

BuildReport BuildContent(const ContentDescription& desc, const BuildOptions& o) {
    CheckSigningKey(o.privateKeyPem);
    const fs::path server = o.serverOut, app = o.appOut;
    const bool appSide = !o.appOut.empty();
    OutputFolders folders;
    folders.Make(server);
    if (appSide) folders.Make(app);
    // Read once, so that all catalogues of a build carry the same time.
    const int64_t built = BuildTime(o.built);
    BuildReport report;
    for (const DescribedCatalogue& d : desc.catalogues) {
        const PackedCatalogue c = PackCatalogue(d, built, o.privateKeyPem, server, report);
        WriteServerSide(c, server);
        if (appSide) WriteInstalled(c, server, app);
        report.catalogues.push_back(c.data.id);
    }
    if (appSide) WriteAppFiles(desc, app);
    // Reached only when everything is written; from here the destructor has nothing to remove.
    folders.Keep();
    return report;
}

BuildReport BuildContent(const BuildOptions& o) { return BuildContent(ReadContentDescription(o.descriptionPath), o); }

void WriteKeyPair(const std::string& privatePath, const std::string& publicPath) {
    if (fs::exists(privatePath)) throw IOException(String("will not overwrite the private key " + privatePath));
    KeyPair k = GenerateKeyPair();
    fs::path priv = privatePath;
    // Made before the umask changes, so new folders get the usual rights.
    if (priv.has_parent_path()) fs::create_directories(priv.parent_path());
    // Created owner-only before the key is written into it.
    mode_t old = ::umask(077);
    // The umask holds for the whole process, so it is put back on both ways out, and before the
    // public key file is created with the usual rights.
    try {
        WriteFile(priv, k.privatePem);
    } catch (...) {
        ::umask(old);
        throw;
    }
    ::umask(old);
    fs::permissions(priv, fs::perms::owner_read | fs::perms::owner_write);
    WriteFile(publicPath, k.publicPem);
}

}  // namespace Platform::Content
