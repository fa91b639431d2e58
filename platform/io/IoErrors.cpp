#include "platform/io/IoErrors.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <system_error>

namespace Platform::IO {

std::string NativePath(const String& path) {
    if (path.IsNull()) throw ArgumentNullException(String("path"));
    if (path.IsEmpty()) throw ArgumentException(String("The path is empty."), String("path"));
    if (path.View().find(u'\0') != std::u16string_view::npos)
        throw ArgumentException(String("Null character in path."), String("path"));
    return path.ToUtf8();
}

namespace {

String Quoted(const char* before, const String& path, const char* after) {
    return String(before) + path + String(after);
}

// Whether the folder holding `native` exists; decides between the two not-found kinds.
bool ParentExists(const std::string& native) {
    const auto slash = native.find_last_of('/');
    std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : native.substr(0, slash));
    struct stat st {};
    return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

void ThrowError(int err, const String& path, bool isFolder) {
    switch (err) {
        case ENOENT:
            if (!isFolder && ParentExists(path.ToUtf8()))
                throw FileNotFoundException(Quoted("Could not find file '", path, "'."));
            [[fallthrough]];
        case ENOTDIR: throw DirectoryNotFoundException(Quoted("Could not find a part of the path '", path, "'."));
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: throw UnauthorizedAccessException(Quoted("Access to the path '", path, "' is denied."));
        case EEXIST: throw IOException(Quoted("The file '", path, "' already exists."));
        case EWOULDBLOCK: throw SharingViolationException(Quoted("Sharing violation on path '", path, "'."));
        case ENAMETOOLONG: throw IOException(Quoted("The path '", path, "' is too long."));
        default: throw IOException(String(std::generic_category().message(err)) + Quoted(" : '", path, "'"));
    }
}

}  // namespace Platform::IO
