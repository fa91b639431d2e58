#include "platform/io/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Errors.h"
#include "platform/io/FaultInjection.h"
#include "platform/io/IoErrors.h"
#include "platform/io/Path.h"

namespace Platform::IO::FileSystem {

namespace {

// stat without errors: false when the path is unusable or missing.
bool StatOf(const String& path, struct stat& st) {
    if (String::IsNullOrEmpty(path) || path.View().find(u'\0') != std::u16string_view::npos) return false;
    const std::string native = path.ToUtf8();
    if (detail::Injected(FsOp::Stat, native) != 0) return false;
    return ::stat(native.c_str(), &st) == 0;
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

EntryKind KindOf(const std::string& folder, const dirent& e) {
    unsigned type = e.d_type;
    std::string full;
    if (type == DT_UNKNOWN || type == DT_LNK) {
        full = folder;
        if (full.empty() || full.back() != '/') full += '/';
        full += e.d_name;
    }
    struct stat st {};
    if (type == DT_UNKNOWN) {
        if (::lstat(full.c_str(), &st) != 0) return EntryKind::File;
        if (S_ISDIR(st.st_mode)) return EntryKind::Directory;
        if (!S_ISLNK(st.st_mode)) return EntryKind::File;
        type = DT_LNK;
    }
    if (type == DT_DIR) return EntryKind::Directory;
    if (type == DT_LNK)
        return ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? EntryKind::DirectoryLink : EntryKind::File;
    return EntryKind::File;
}

}  // namespace

bool FileExists(const String& path) {
    struct stat st {};
    return StatOf(path, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& path) {
    struct stat st {};
    return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool IsLink(const String& path) {
    if (String::IsNullOrEmpty(path) || path.View().find(u'\0') != std::u16string_view::npos) return false;
    struct stat st {};
    return ::lstat(path.ToUtf8().c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

String ResolvedPath(const String& path) {
    std::u16string rest;
    String full = Path::GetFullPath(path);
    std::u16string_view v = full.View();
    while (v.size() > 1 && v.back() == u'/') v.remove_suffix(1);
    // Climb until a part exists, resolve that, put the rest back.
    for (;;) {
        std::string native = Utf16ToUtf8(v);
        if (char* real = ::realpath(native.c_str(), nullptr)) {
            std::u16string out = Utf8ToUtf16(real);
            std::free(real);
            if (!rest.empty() && out != u"/") out += u'/';
            return String(out + rest);
        }
        if (v == u"/") return full;
        const size_t slash = v.rfind(u'/');
        std::u16string head(v.substr(slash + 1));
        if (!rest.empty()) {
            head += u'/';
            head += rest;
        }
        rest = std::move(head);
        v = slash == 0 ? std::u16string_view(u"/") : v.substr(0, slash);
    }
}

namespace {

// mkdir of one folder: 0, or the errno; a folder already there counts as made.
// A file in the way: IOException naming it.
int MakeOneFolder(const std::string& native, const String& path) {
    int e = detail::Injected(FsOp::MakeFolder, native);
    if (e == 0 && ::mkdir(native.c_str(), 0777) != 0) e = errno;
    if (e != EEXIST) return e;
    struct stat st {};
    if (::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return 0;
    ThrowError(EEXIST, path);
}

}  // namespace

void CreateDirectory(const String& path) {
    std::string native = NativePath(path);
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    // The folder itself first, then the folders above it only as far up as they
    // are missing, so a folder whose parent exists costs one call at any depth.
    std::vector<size_t> missing;  // ends of the folders still to make, deepest first
    for (size_t end = native.size();;) {
        const std::string folder = native.substr(0, end);
        const int e = MakeOneFolder(folder, end == native.size() ? path : String(folder));
        if (e == 0) break;
        const size_t slash = folder.rfind('/');
        const bool hasParent = slash != std::string::npos && folder.find_first_not_of('/') < slash;
        if ((e != ENOENT && e != ENOTDIR) || !hasParent) ThrowError(e, path, true);
        missing.push_back(end);
        end = slash;
        while (end > 1 && native[end - 1] == '/') --end;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (const int e =
                MakeOneFolder(native.substr(0, *it), *it == native.size() ? path : String(native.substr(0, *it))))
            ThrowError(e, path, true);
}

std::vector<Entry> ListNative(const std::string& native, const String& folderForErrors) {
    if (int e = detail::Injected(FsOp::List, native)) ThrowError(e, folderForErrors, true);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(native.c_str()));
    if (!dir) ThrowError(errno, folderForErrors, true);
    std::vector<Entry> out;
    errno = 0;
    while (const dirent* e = ::readdir(dir.get())) {  // NOLINT(concurrency-mt-unsafe): the stream is this call's own
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        out.push_back({n, KindOf(native, *e)});
        errno = 0;
    }
    if (errno != 0) ThrowError(errno, folderForErrors, true);
    return out;
}

std::vector<Entry> List(const String& folder) { return ListNative(NativePath(folder), folder); }

void DeleteFile(const String& path) {
    const std::string native = NativePath(path);
    int e = detail::Injected(FsOp::Remove, native);
    if (e == 0 && ::unlink(native.c_str()) != 0) e = errno;
    if (e != 0 && e != ENOENT) ThrowError(e, path);
}

void DeleteEmptyDirectory(const String& path) {
    const std::string native = NativePath(path);
    int e = detail::Injected(FsOp::Remove, native);
    if (e == 0 && ::rmdir(native.c_str()) != 0) e = errno;
    if (e == ENOTEMPTY || e == EEXIST) throw IOException(String("The directory is not empty : '") + path + String("'"));
    if (e != 0) ThrowError(e, path, true);
}

void CopyFile(const String& source, const String& dest, bool overwrite) {
    FileStream from(source, FileMode::Open, FileAccess::Read, FileShare::Read);
    if (int e = detail::Injected(FsOp::Copy, NativePath(dest))) ThrowError(e, dest);
    // Most copies make a new file: made at once, without a look first.
    std::optional<FileStream> to;
    try {
        to.emplace(dest, FileMode::CreateNew, FileAccess::ReadWrite, FileShare::None);
    } catch (const IOException&) {
        // There is something at `dest` (or the open failed otherwise, which the
        // open below tells again).
    }
    if (!to) {
        struct stat st {};
        if (StatOf(dest, st)) {
            // Opening the destination first would cut the source when both are one file.
            if (FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)} ==
                from.Identity())
                throw IOException(String("The source and the destination are the same file : '") + dest + String("'"));
            if (S_ISDIR(st.st_mode)) ThrowError(EISDIR, dest);
            if (!overwrite) ThrowError(EEXIST, dest);
        }
        to.emplace(dest, overwrite ? FileMode::OpenOrCreate : FileMode::CreateNew, FileAccess::ReadWrite,
                   FileShare::None);
    }
    if (to->Identity() == from.Identity())
        throw IOException(String("The source and the destination are the same file : '") + dest + String("'"));
    // Only a file that holds bytes is cut: the system writes a file cut to 0
    // through to the disk when it is closed, which would cost each new file a
    // disk write.
    if (to->LengthAtOpen() != 0) to->SetLength(0);
    // One read beyond the length finds the end; a file that grew meanwhile takes more.
    const auto length = static_cast<std::size_t>(std::max<std::int64_t>(from.LengthAtOpen(), 0));
    std::vector<std::uint8_t> buf(std::clamp(length + 1, std::size_t{4096}, std::size_t{1} << 17));
    while (std::size_t n = from.Read(buf)) to->Write(std::span<const std::uint8_t>(buf.data(), n));
}

void Move(const String& source, const String& dest) {
    const std::string from = NativePath(source), to = NativePath(dest);
    int e = detail::Injected(FsOp::Rename, from);
    if (e == 0 && ::rename(from.c_str(), to.c_str()) != 0) e = errno;
    if (e == 0) return;
    if (e != EXDEV) ThrowError(e, e == ENOENT && FileExists(source) ? dest : source);
    CopyFile(source, dest, true);
    {
        FileStream synced(dest, FileMode::Open, FileAccess::Read, FileShare::ReadWrite);
        synced.Sync();
    }
    DeleteFile(source);
}

std::int64_t FileLength(const String& path) {
    struct stat st {};
    if (!StatOf(path, st) || S_ISDIR(st.st_mode)) ThrowError(ENOENT, path);
    return st.st_size;
}

std::vector<std::uint8_t> ReadAllBytes(const String& path) {
    FileStream f(path, FileMode::Open, FileAccess::Read, FileShare::Read);
    if (f.LengthAtOpen() > INT32_MAX) throw IOException(String("The file is too long : '") + path + String("'"));
    return f.ReadAll(INT32_MAX);
}

void Truncate(const String& path) { FileStream f(path, FileMode::Create, FileAccess::ReadWrite, FileShare::Read); }

}  // namespace Platform::IO::FileSystem
