#pragma once
// The catalogue file: a JSON list of bundles (name, size, SHA-256, address
// relative to the catalogue) and keys (asset paths and labels) with their
// locations. Parse takes outside input: it bounds sizes and counts, checks every
// name and path, and throws FormatException naming what is wrong; it never
// trusts the bytes, so only call it on bytes whose signature verified. The
// content tool writes the file (platform/content/build/CatalogueWriter.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform::Content {

struct BundleEntry {
    std::string name;
    std::int64_t size = 0;
    std::string sha256;   // lower-case hex
    std::string address;  // relative to the catalogue, "bundles/x.bundle"
};

struct KeyLocation {
    std::string id;            // the asset's path inside its bundle
    std::uint32_t bundle = 0;  // index into the catalogue's bundles
};

struct KeyEntry {
    std::string key;
    std::vector<KeyLocation> locations;
};

struct CatalogueData {
    std::string id;
    std::string hash;        // content hash, the text of the catalogue's .hash file
    std::int64_t built = 0;  // seconds since 1970 when the tool wrote it
    std::vector<BundleEntry> bundles;
    std::vector<KeyEntry> keys;  // in the file's order

    // The entry of a key, or null.
    const KeyEntry* Find(std::string_view key) const;
    // Builds the lookup (Parse calls it); false when a key is listed twice.
    bool Index();

private:
    std::unordered_map<std::string, std::size_t> index_;
};

// Bounds of what a catalogue may hold.
inline constexpr std::size_t kMaxCatalogueBytes = 16u << 20;
inline constexpr std::int64_t kMaxBundleBytes = std::int64_t{4} << 30;

CatalogueData ParseCatalogue(std::string_view json);

// Names used in file names and addresses: 1-64 of [A-Za-z0-9._-], not starting with '.'.
bool IsSafeName(std::string_view name);
// An asset path or bundle address: relative, '/'-separated, no empty, "." or ".."
// segment, no backslash, colon or control character, at most 512 bytes.
bool IsSafeRelativePath(std::string_view path);
// A bundle address: a safe relative path of [A-Za-z0-9._-/] only, so that it
// means the same as a URL path and as a file path (no %, ?, # or spaces).
bool IsSafeAddress(std::string_view address);

}  // namespace Platform::Content
