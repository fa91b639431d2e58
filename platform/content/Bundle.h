#pragma once
// A bundle: a zip archive of assets under their asset paths. The reader holds a
// bundle's bytes in memory after checking their size and SHA-256, so what is
// read is exactly what was checked; entries are read into memory only (never
// extracted to files), with every size bounded against zip bombs. The content
// tool writes bundles (platform/content/build/BundleWriter.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Content {

// The largest asset a bundle may hand out.
inline constexpr std::int64_t kMaxAssetBytes = std::int64_t{1} << 30;

class BundleReader {
public:
    // Reads the file, which must hold exactly `size` bytes whose SHA-256 is
    // `sha256`, and opens it. Throws IOException for a file that cannot be read
    // and FormatException for a failed check or a bad archive; the texts name
    // the bundle as `label`.
    static BundleReader OpenVerified(const std::string& path, std::int64_t size, std::string_view sha256,
                                     const std::string& label);
    // Opens bytes with no hash check (fuzzing, tests).
    static BundleReader FromBytes(std::vector<std::uint8_t> bytes, const std::string& label);

    BundleReader(BundleReader&&) noexcept;
    BundleReader& operator=(BundleReader&&) noexcept;
    ~BundleReader();

    // Asset paths in archive order.
    const std::vector<std::string>& Entries() const { return entries_; }
    // The asset's bytes, or nothing when the bundle has no such asset. Throws
    // FormatException for an entry that lies about its size or fails its CRC.
    std::optional<std::vector<std::uint8_t>> Read(std::string_view assetPath) const;

private:
    BundleReader() = default;
    void Open();
    struct Zip;
    struct Buffer;
    std::string label_;
    std::unique_ptr<Buffer> bytes_;
    std::unique_ptr<Zip> zip_;
    std::vector<std::string> entries_;
    // Local header offset of each entry, from the central directory; empty when
    // the archive needs the zip64 form (then every read goes through libzip).
    std::vector<std::uint64_t> localHeaders_;
    void IndexLocalHeaders();
};

}  // namespace Platform::Content
