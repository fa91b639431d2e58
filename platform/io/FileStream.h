#pragma once
// An open file: one descriptor owned for the handle's lifetime, opened with the
// platform's mode, access and sharing. Sharing is enforced between all handles of
// the app (a process-wide table keyed by file identity, so two opens in one
// process see each other) and advertised to other processes with flock.
// A conflicting open fails with SharingViolationException before it changes the
// file: a Create open cuts the file only once its sharing has been granted.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/String.h"

namespace Platform::IO {

// CreateNew fails with IOException "already exists" when there is a file.
enum class FileMode { Open, OpenOrCreate, Create, CreateNew };
enum class FileAccess { Read, ReadWrite };
enum class FileShare { None, Read, ReadWrite };

// What the system says makes two names the same file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

class FileStream {
public:
    // Missing file with FileMode::Open: FileNotFoundException (or
    // DirectoryNotFoundException when its folder is missing too); a folder or a
    // file the process may not open so: UnauthorizedAccessException.
    FileStream(const String& path, FileMode mode, FileAccess access, FileShare share);
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    std::int64_t Length() const;
    // The length when the file was opened (no system call).
    std::int64_t LengthAtOpen() const { return lengthAtOpen_; }
    std::int64_t Position() const { return position_; }
    void Seek(std::int64_t position);
    void SetLength(std::int64_t length);
    // Reads up to `out.size()` bytes from the position; returns how many (0 at the end).
    std::size_t Read(std::span<std::uint8_t> out);
    // Every byte from the position to the end as its length stands now.
    std::vector<std::uint8_t> ReadToEnd();
    // Every byte from position 0 as the length stood at open (a file cut
    // meanwhile gives what is left).
    std::vector<std::uint8_t> ReadAllFromOpenLength();
    // The same, except that a length of 0 at open is not believed: files the
    // system makes as they are read (/proc) say 0, so those are read to their
    // end. More than `limit` bytes read so: IOException.
    std::vector<std::uint8_t> ReadAll(std::size_t limit);
    void Write(std::span<const std::uint8_t> bytes);
    // Writes go straight to the system; this pushes them to the disk.
    void Sync();
    FileIdentity Identity() const { return identity_; }
    const String& PathName() const { return path_; }

private:
    void Release() noexcept;

    String path_;
    int fd_ = -1;
    std::int64_t position_ = 0;
    std::int64_t lengthAtOpen_ = 0;
    FileIdentity identity_;
    FileAccess access_;
    FileShare share_;
};

}  // namespace Platform::IO
