#include "platform/content/Bundle.h"

#include <system_error>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/content/CatalogueFile.h"
#include "platform/content/Trust.h"
#include "platform/core/Errors.h"

namespace Platform::Content {

namespace {

constexpr zip_int64_t kMaxEntries = 100'000;
constexpr std::size_t kChunk = 1 << 20;

std::uint32_t U16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

[[noreturn]] void Bad(const std::string& label, const std::string& what) {
    throw FormatException(String("bundle '" + label + "' " + what));
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// The bundle's bytes, filled by one read pass: left uninitialised (no zero fill
// of memory that is about to be overwritten).
struct BundleReader::Buffer {
    std::unique_ptr<std::uint8_t[]> fresh;
    std::vector<std::uint8_t> owned;  // bytes handed in (FromBytes)
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
    explicit Buffer(std::size_t n) : fresh(new std::uint8_t[n ? n : 1]), data(fresh.get()), size(n) {}
    explicit Buffer(std::vector<std::uint8_t> v) : owned(std::move(v)), data(owned.data()), size(owned.size()) {}
};

struct BundleReader::Zip {
    zip_t* archive = nullptr;
    ~Zip() {
        if (archive) zip_discard(archive);
    }
};

BundleReader::BundleReader(BundleReader&&) noexcept = default;
BundleReader& BundleReader::operator=(BundleReader&&) noexcept = default;
BundleReader::~BundleReader() = default;

BundleReader BundleReader::OpenVerified(const std::string& path, std::int64_t size, std::string_view sha256,
                                        const std::string& label) {
    if (size < 0 || size > kMaxBundleBytes) Bad(label, "has an invalid size");
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0)
        throw IOException(String("bundle '" + label + "' cannot be read: " + std::generic_category().message(errno)));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) Bad(label, "is not a file");
    if (st.st_size != size) Bad(label, "has the wrong size");

    // One pass: read and hash together, from the one descriptor, so the bytes
    // checked are the bytes kept.
    BundleReader r;
    r.label_ = label;
    r.bytes_ = std::make_unique<Buffer>(static_cast<std::size_t>(size));
    Sha256 hash;
    std::size_t done = 0;
    while (done < r.bytes_->size) {
        std::size_t want = std::min(kChunk, r.bytes_->size - done);
        ssize_t n = ::read(f.fd, r.bytes_->data + done, want);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Bad(label, "has the wrong size");
        hash.Update(r.bytes_->data + done, static_cast<std::size_t>(n));
        done += static_cast<std::size_t>(n);
    }
    char extra;
    if (::read(f.fd, &extra, 1) > 0) Bad(label, "has the wrong size");
    if (hash.Hex() != sha256) Bad(label, "does not match its SHA-256");
    r.Open();
    return r;
}

BundleReader BundleReader::FromBytes(std::vector<std::uint8_t> bytes, const std::string& label) {
    BundleReader r;
    r.label_ = label;
    r.bytes_ = std::make_unique<Buffer>(std::move(bytes));
    r.Open();
    return r;
}

void BundleReader::Open() {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(
        bytes_->size ? static_cast<const void*>(bytes_->data) : static_cast<const void*>(""), bytes_->size, 0, &err);
    if (!src) {
        zip_error_fini(&err);
        Bad(label_, "cannot be opened");
    }
    zip_ = std::make_unique<Zip>();
    zip_->archive = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!zip_->archive) {
        zip_source_free(src);
        std::string why = zip_error_strerror(&err);
        zip_error_fini(&err);
        Bad(label_, "is not a valid archive (" + why + ")");
    }
    zip_error_fini(&err);
    zip_int64_t n = zip_get_num_entries(zip_->archive, 0);
    if (n < 0 || n > kMaxEntries) Bad(label_, "has too many entries");
    entries_.reserve(static_cast<std::size_t>(n));
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(zip_->archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        // A rooted or climbing path is refused outright: a bundle is never
        // extracted, but one that carries such a path was not made by the tool.
        if (!name || !IsSafeRelativePath(name)) Bad(label_, "holds an unsafe path");
        entries_.emplace_back(name);
    }
    IndexLocalHeaders();
}

void BundleReader::IndexLocalHeaders() {
    const std::uint8_t* d = bytes_->data;
    std::size_t n = bytes_->size;
    if (n < 22) return;
    // The end record is the last 22 bytes plus a comment of up to 64 KiB.
    std::size_t lowest = n > 22 + 65535 ? n - 22 - 65535 : 0;
    for (std::size_t at = n - 22;; --at) {
        if (U32(d + at) == 0x06054b50) {
            std::uint32_t count = U16(d + at + 10), cdSize = U32(d + at + 12), cdOffset = U32(d + at + 16);
            if (count == 0xFFFF || cdOffset == 0xFFFFFFFFu || count != entries_.size() ||
                std::uint64_t{cdOffset} + cdSize > at)
                return;
            std::vector<std::uint64_t> offsets;
            std::size_t p = cdOffset;
            for (std::uint32_t i = 0; i < count; ++i) {
                if (p + 46 > at || U32(d + p) != 0x02014b50) return;
                std::uint32_t local = U32(d + p + 42);
                if (local == 0xFFFFFFFFu) return;
                offsets.push_back(local);
                p += 46 + U16(d + p + 28) + U16(d + p + 30) + U16(d + p + 32);
            }
            localHeaders_ = std::move(offsets);
            return;
        }
        if (at == lowest) return;
    }
}

std::optional<std::vector<std::uint8_t>> BundleReader::Read(std::string_view assetPath) const {
    zip_int64_t index = zip_name_locate(zip_->archive, std::string(assetPath).c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_->archive, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        Bad(label_, "has an unreadable entry");
    if (st.size > static_cast<zip_uint64_t>(kMaxAssetBytes)) Bad(label_, "has an entry that is too large");
    // A stored entry is copied as it lies, without libzip's CRC pass: the
    // bundle's SHA-256 already covered these bytes.
    bool stored = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE &&
                  (st.valid & ZIP_STAT_COMP_SIZE) && st.comp_size == st.size &&
                  !((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE);
    if (stored && static_cast<std::size_t>(index) < localHeaders_.size()) {
        std::uint64_t h = localHeaders_[static_cast<std::size_t>(index)];
        const std::uint8_t* d = bytes_->data;
        if (h + 30 <= bytes_->size && U32(d + h) == 0x04034b50) {
            std::uint64_t start = h + 30 + U16(d + h + 26) + U16(d + h + 28);
            if (start + st.size <= bytes_->size) return std::vector<std::uint8_t>(d + start, d + start + st.size);
        }
        Bad(label_, "has a corrupt entry");
    }
    zip_file_t* f = zip_fopen_index(zip_->archive, static_cast<zip_uint64_t>(index), 0);
    if (!f) Bad(label_, "has an unreadable entry");
    std::vector<std::uint8_t> out(static_cast<std::size_t>(st.size));
    // The declared size bounds the read; one byte more shows an entry that lies.
    zip_int64_t got = out.empty() ? 0 : zip_fread(f, out.data(), out.size());
    std::uint8_t extra;
    zip_int64_t more = zip_fread(f, &extra, 1);
    zip_fclose(f);
    if (got != static_cast<zip_int64_t>(out.size()) || more != 0) Bad(label_, "has a corrupt entry");
    return out;
}

}  // namespace Platform::Content
