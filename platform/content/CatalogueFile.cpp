#include "platform/content/CatalogueFile.h"

#include <nlohmann/json.hpp>

#include "platform/content/Trust.h"
#include "platform/core/Errors.h"

namespace Platform::Content {

namespace {

using nlohmann::json;

constexpr std::size_t kMaxBundles = 10'000;
constexpr std::size_t kMaxKeys = 200'000;
constexpr std::size_t kMaxLocations = 1'000'000;
constexpr std::size_t kMaxKeyBytes = 1024;
constexpr int kMaxDepth = 8;

[[noreturn]] void Bad(const std::string& what) { throw FormatException(String("catalogue " + what)); }

const json& Member(const json& obj, const char* name, const std::string& where) {
    auto it = obj.find(name);
    if (it == obj.end()) Bad(where + " has no \"" + name + "\"");
    return *it;
}

std::string Text(const json& obj, const char* name, const std::string& where, std::size_t maxBytes) {
    const json& v = Member(obj, name, where);
    if (!v.is_string()) Bad(where + ": \"" + std::string(name) + "\" is not a text");
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() > maxBytes) Bad(where + ": \"" + std::string(name) + "\" is too long");
    return s;
}

std::int64_t Integer(const json& obj, const char* name, const std::string& where) {
    const json& v = Member(obj, name, where);
    if (!v.is_number_integer()) Bad(where + ": \"" + std::string(name) + "\" is not an integer");
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        Bad(where + ": \"" + std::string(name) + "\" is out of range");
    return v.get<std::int64_t>();
}

const json& Array(const json& obj, const char* name, const std::string& where, std::size_t maxCount) {
    const json& v = Member(obj, name, where);
    if (!v.is_array()) Bad(where + ": \"" + std::string(name) + "\" is not a list");
    if (v.size() > maxCount) Bad(where + ": too many \"" + std::string(name) + "\"");
    return v;
}

}  // namespace

bool IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-'))
            return false;
    return true;
}

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.size() > 512 || path.front() == '/') return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view seg = path.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (unsigned char c : seg)
            if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
        start = end + 1;
    }
    return true;
}

bool IsSafeAddress(std::string_view address) {
    if (!IsSafeRelativePath(address)) return false;
    for (char c : address)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-' || c == '/'))
            return false;
    return true;
}

const KeyEntry* CatalogueData::Find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &keys[it->second];
}

bool CatalogueData::Index() {
    index_.clear();
    index_.reserve(keys.size());
    bool unique = true;
    for (std::size_t i = 0; i < keys.size(); ++i) unique &= index_.emplace(keys[i].key, i).second;
    return unique;
}

CatalogueData ParseCatalogue(std::string_view text) {
    if (text.size() > kMaxCatalogueBytes) Bad("is larger than 16 MiB");
    json doc;
    try {
        // The depth bound keeps hostile nesting from costing more than the text.
        doc = json::parse(text, [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) throw FormatException(String("catalogue is nested too deeply"));
            return true;
        });
    } catch (const json::parse_error& e) {
        // The library's message quotes the text it stopped at: the offset only.
        Bad("is not valid JSON (at byte " + std::to_string(e.byte) + ")");
    } catch (const json::exception&) {
        Bad("is not valid JSON");
    }
    if (!doc.is_object()) Bad("is not a JSON object");
    if (Integer(doc, "format", "file") != 1) Bad("has an unknown format");

    CatalogueData c;
    c.id = Text(doc, "id", "file", 64);
    if (!IsSafeName(c.id)) Bad("has an invalid id");
    c.hash = Text(doc, "hash", "'" + c.id + "'", 64);
    if (!IsSha256Hex(c.hash)) Bad("'" + c.id + "' has an invalid content hash");
    c.built = Integer(doc, "built", "'" + c.id + "'");

    std::unordered_map<std::string, std::uint32_t> bundleIndex;
    for (const json& b : Array(doc, "bundles", "'" + c.id + "'", kMaxBundles)) {
        if (!b.is_object()) Bad("'" + c.id + "' has a bundle that is not an object");
        BundleEntry e;
        e.name = Text(b, "name", "bundle", 64);
        if (!IsSafeName(e.name)) Bad("'" + c.id + "' has a bundle with an invalid name");
        std::string where = "bundle '" + e.name + "'";
        e.size = Integer(b, "size", where);
        if (e.size < 0 || e.size > kMaxBundleBytes) Bad(where + " has an invalid size");
        e.sha256 = Text(b, "sha256", where, 64);
        if (!IsSha256Hex(e.sha256)) Bad(where + " has an invalid SHA-256");
        e.address = Text(b, "address", where, 512);
        if (!IsSafeAddress(e.address)) Bad(where + " has an unsafe address");
        if (!bundleIndex.emplace(e.name, static_cast<std::uint32_t>(c.bundles.size())).second)
            Bad("'" + c.id + "' lists bundle '" + e.name + "' twice");
        c.bundles.push_back(std::move(e));
    }

    std::size_t locations = 0;
    for (const json& k : Array(doc, "keys", "'" + c.id + "'", kMaxKeys)) {
        if (!k.is_object()) Bad("'" + c.id + "' has a key that is not an object");
        KeyEntry e;
        e.key = Text(k, "key", "key", kMaxKeyBytes);
        if (e.key.empty()) Bad("'" + c.id + "' has an empty key");
        for (const json& l : Array(k, "locations", "key", kMaxLocations)) {
            if (++locations > kMaxLocations) Bad("'" + c.id + "' has too many locations");
            if (!l.is_object()) Bad("'" + c.id + "' has a location that is not an object");
            KeyLocation loc;
            loc.id = Text(l, "id", "location", 512);
            if (!IsSafeRelativePath(loc.id)) Bad("'" + c.id + "' has a location with an unsafe path");
            auto it = bundleIndex.find(Text(l, "bundle", "location", 64));
            if (it == bundleIndex.end()) Bad("'" + c.id + "' has a location in an unknown bundle");
            loc.bundle = it->second;
            e.locations.push_back(std::move(loc));
        }
        c.keys.push_back(std::move(e));
    }
    if (!c.Index()) Bad("'" + c.id + "' lists a key twice");
    return c;
}

}  // namespace Platform::Content
