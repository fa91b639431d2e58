#include "platform/io/FileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/io/FaultInjection.h"
#include "platform/io/IoErrors.h"

namespace Platform::IO {

namespace {

struct OpenHandle {
    FileAccess access;
    FileShare share;
};

bool Writes(FileAccess a) { return a == FileAccess::ReadWrite; }
bool SharesWrite(FileShare s) { return s == FileShare::ReadWrite; }
bool SharesRead(FileShare s) { return s != FileShare::None; }

// Two handles may coexist when each one's sharing allows the other's access.
bool Compatible(const OpenHandle& a, const OpenHandle& b) {
    if (!SharesRead(a.share) || !SharesRead(b.share)) return false;  // every access reads
    if (Writes(a.access) && !SharesWrite(b.share)) return false;
    if (Writes(b.access) && !SharesWrite(a.share)) return false;
    return true;
}

// The app's open handles. An app holds few files open at once, so one flat
// list, searched through, beats a map that allocates a node and a list per open.
class SharingTable {
public:
    bool TryAdd(const FileIdentity& id, OpenHandle h) {
        std::lock_guard lock(mutex_);
        for (const auto& [file, other] : open_)
            if (file == id && !Compatible(other, h)) return false;
        open_.emplace_back(id, h);
        return true;
    }
    void Remove(const FileIdentity& id, OpenHandle h) {
        std::lock_guard lock(mutex_);
        for (auto e = open_.begin(); e != open_.end(); ++e)
            if (e->first == id && e->second.access == h.access && e->second.share == h.share) {
                *e = open_.back();  // the order means nothing
                open_.pop_back();
                return;
            }
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<FileIdentity, OpenHandle>> open_;
};

SharingTable& Table() {
    static SharingTable table;
    return table;
}

}  // namespace

FileStream::FileStream(const String& path, FileMode mode, FileAccess access, FileShare share)
    : path_(path), access_(access), share_(share) {
    const std::string native = NativePath(path);
    if (int e = detail::Injected(Writes(access) ? FsOp::OpenWrite : FsOp::OpenRead, native)) ThrowError(e, path);

    int flags = O_CLOEXEC | (Writes(access) ? O_RDWR : O_RDONLY);
    if (mode != FileMode::Open) flags |= O_CREAT;
    if (mode == FileMode::CreateNew) flags |= O_EXCL;
    do fd_ = ::open(native.c_str(), flags, 0666);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) ThrowError(errno, path);

    struct stat st {};
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int e = errno;
        const bool isDir = S_ISDIR(st.st_mode);
        ::close(fd_);
        fd_ = -1;
        ThrowError(isDir ? EISDIR : e, path);
    }
    identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    if (!Table().TryAdd(identity_, {access_, share_})) {
        ::close(fd_);
        fd_ = -1;
        ThrowError(EWOULDBLOCK, path);
    }
    lengthAtOpen_ = st.st_size;
    // Other processes see an exclusive open through the advisory lock (LOCK_NB:
    // a conflict is an error, never a wait). Shared opens take none: the table
    // settles them inside the app, and a lock call per open would cost as much
    // as the read of a small file.
    if (share == FileShare::None && ::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        Release();
        ThrowError(EWOULDBLOCK, path);
    }
    if (mode == FileMode::Create && st.st_size != 0) {
        try {
            SetLength(0);
            lengthAtOpen_ = 0;
        } catch (...) {
            Release();
            throw;
        }
    }
}

FileStream::~FileStream() { Release(); }

void FileStream::Release() noexcept {
    if (fd_ < 0) return;
    Table().Remove(identity_, {access_, share_});
    ::close(fd_);  // drops the advisory lock too
    fd_ = -1;
}

std::int64_t FileStream::Length() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) ThrowError(errno, path_);
    return st.st_size;
}

void FileStream::Seek(std::int64_t position) {
    if (position < 0) throw ArgumentOutOfRangeException(String("offset"));
    position_ = position;
}

void FileStream::SetLength(std::int64_t length) {
    if (length < 0) throw ArgumentOutOfRangeException(String("value"));
    if (!Writes(access_)) throw NotSupportedException(String("The stream does not support writing."));
    int r;
    do r = ::ftruncate(fd_, length);
    while (r != 0 && errno == EINTR);
    if (r != 0) ThrowError(errno, path_);
    if (position_ > length) position_ = length;
}

std::size_t FileStream::Read(std::span<std::uint8_t> out) {
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(fd_, out.data() + got, out.size() - got, position_);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowError(errno, path_);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        position_ += n;
    }
    return got;
}

std::vector<std::uint8_t> FileStream::ReadToEnd() {
    const std::int64_t left = Length() - position_;
    std::vector<std::uint8_t> bytes(left > 0 ? static_cast<std::size_t>(left) : 0);
    bytes.resize(Read(bytes));  // a file cut meanwhile gives what is left
    return bytes;
}

std::vector<std::uint8_t> FileStream::ReadAllFromOpenLength() {
    position_ = 0;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(lengthAtOpen_));
    bytes.resize(Read(bytes));
    return bytes;
}

std::vector<std::uint8_t> FileStream::ReadAll(std::size_t limit) {
    if (lengthAtOpen_ != 0) return ReadAllFromOpenLength();
    position_ = 0;
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    for (;;) {
        const std::size_t at = bytes.size();
        bytes.resize(at + kChunk);
        const std::size_t got = Read(std::span<std::uint8_t>(bytes.data() + at, kChunk));
        bytes.resize(at + got);
        if (bytes.size() > limit) throw IOException(String("The file is too long : '") + path_ + String("'"));
        if (got < kChunk) return bytes;
    }
}

void FileStream::Write(std::span<const std::uint8_t> bytes) {
    if (!Writes(access_)) throw NotSupportedException(String("The stream does not support writing."));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, position_);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowError(errno, path_);
        }
        done += static_cast<std::size_t>(n);
        position_ += n;
    }
}

void FileStream::Sync() {
    if (::fsync(fd_) != 0 && errno != EINVAL) ThrowError(errno, path_);
}

}  // namespace Platform::IO
