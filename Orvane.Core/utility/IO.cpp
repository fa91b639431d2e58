// Utility::IO, paths and folders: joins, common prefix, listings, traversals,
// folder creation, deletion and copies. The file reads and writes are in
// IOFiles.cpp.
#include "Orvane.Core/utility/IO.h"

#include <unicode/uchar.h>

#include "Orvane.Core/utility/Debug.h"
#include "platform/core/Errors.h"
#include "platform/io/FileSystem.h"
#include "platform/io/IoErrors.h"
#include "platform/io/Path.h"
#include "platform/io/Wildcard.h"

namespace Orvane::Utility {

using Platform::String;
namespace FS = Platform::IO::FileSystem;
namespace Path = Platform::IO::Path;
using FS::EntryKind;

namespace {

// Ordinal, ignoring case: units compared by their simple upper-case mapping.
bool EndsWithIgnoreCase(std::u16string_view text, std::u16string_view suffix) {
    if (suffix.size() > text.size()) return false;
    const std::u16string_view tail = text.substr(text.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i)
        if (tail[i] != suffix[i] && u_toupper(tail[i]) != u_toupper(suffix[i])) return false;
    return true;
}

String MessageOf(const std::exception& e) {
    if (const auto* pe = dynamic_cast<const Platform::Exception*>(&e)) return pe->Message();
    return String(e.what());
}

// One folder of GetAllFiles: the walk keeps the folder's text as the caller
// wrote it (for the results) and its system form (for the calls).
void CollectFiles(const std::u16string& folder, const std::string& native, std::u16string_view pattern, bool all,
                  std::vector<String>& out) {
    const auto entries = FS::ListNative(native, String(folder));
    std::u16string path = folder;
    if (!path.empty() && path.back() != u'/') path += u'/';
    const size_t base = path.size();
    std::vector<const FS::Entry*> folders;
    for (const auto& e : entries) {
        if (e.kind == EntryKind::Directory) {
            folders.push_back(&e);
            continue;
        }
        if (e.kind != EntryKind::File) continue;  // links to folders are not followed
        path.resize(base);
        path += Platform::Utf8ToUtf16(e.name);
        if (all || Platform::IO::MatchesPattern(std::u16string_view(path).substr(base), pattern))
            out.emplace_back(path);
    }
    std::string sub = native;
    if (sub.back() != '/') sub += '/';
    const size_t nativeBase = sub.size();
    for (const FS::Entry* e : folders) {
        path.resize(base);
        path += Platform::Utf8ToUtf16(e->name);
        sub.resize(nativeBase);
        sub += e->name;
        CollectFiles(path, sub, pattern, all, out);
    }
}

void RecurseFiles(const String& folderPath, const std::vector<String>* excluded, std::vector<String>& fileList) {
    try {
        const auto entries = FS::List(folderPath);
        for (const auto& e : entries) {
            if (e.kind != EntryKind::File) continue;
            String file = Path::Combine(folderPath, e.Name());
            if (!excluded) throw Platform::NullReferenceException();
            bool skip = false;
            for (const auto& ext : *excluded)
                if (EndsWithIgnoreCase(file.View(), ext.View())) {
                    skip = true;
                    break;
                }
            if (!skip) fileList.push_back(std::move(file));
        }
        for (const auto& e : entries)
            if (e.kind == EntryKind::Directory) RecurseFiles(Path::Combine(folderPath, e.Name()), excluded, fileList);
    } catch (const std::exception& e) {
        throw Platform::IOException(String("Error accessing directory ") + folderPath + String(": ") + MessageOf(e));
    }
}

void TraverseFiles(const String& folderPath, const std::function<void(const IO::FileSystemEntry&)>& handler) {
    for (const auto& e : IO::DirectoryEntry(folderPath).GetFileSystemInfos()) {
        if (e.IsDirectory()) {
            TraverseFiles(e.FullName, handler);
        } else if (!e.IsDirectoryLink()) {
            if (!handler) throw Platform::NullReferenceException();
            handler(e);
        }
    }
}

int32_t CountFiles(const String& folderPath) {
    int32_t n = 0;
    const auto entries = FS::List(folderPath);
    for (const auto& e : entries)
        if (e.kind == EntryKind::File) ++n;
    for (const auto& e : entries)
        if (e.kind == EntryKind::Directory) n += CountFiles(Path::Combine(folderPath, e.Name()));
    return n;
}

String WithoutTrailingSlash(const String& full) {
    std::u16string_view v = full.View();
    while (v.size() > 1 && v.back() == u'/') v.remove_suffix(1);
    return v.size() == full.View().size() ? full : String(v);
}

// Proper ancestor, on two full paths without trailing "/".
bool IsBelow(const String& base, const String& sub) {
    const std::u16string_view b = base.View(), s = sub.View();
    if (b == u"/") return s.size() > 1;
    return s.size() > b.size() && s.substr(0, b.size()) == b && s[b.size()] == u'/';
}

// A copy into the source itself would copy its own copies without end.
void RequireTargetOutsideSource(const IO::DirectoryEntry& source, const IO::DirectoryEntry& target) {
    const String s = WithoutTrailingSlash(source.FullName()), t = WithoutTrailingSlash(target.FullName());
    const String rs = FS::ResolvedPath(s), rt = FS::ResolvedPath(t);
    if (s == t || IsBelow(s, t) || rs == rt || IsBelow(rs, rt))
        throw Platform::IOException(String("The target folder '") + target.FullName() +
                                    String("' is the source folder or lies inside it."));
}

// The files of the folder `source`, then each of its sub-folders, into the
// existing folder `target`; both full paths. One listing per folder, and each
// folder is made once, inside its made parent, so the cost of a folder does not
// grow with its depth.
void CopyInto(const String& source, const String& target) {
    const auto entries = FS::List(source);
    for (const auto& e : entries)
        if (e.kind == EntryKind::File)
            FS::CopyFile(Path::Combine(source, e.Name()), Path::Combine(target, e.Name()), true);
    for (const auto& e : entries)
        if (e.kind == EntryKind::Directory) {
            const String sub = Path::Combine(target, e.Name());
            FS::CreateDirectory(sub);
            CopyInto(Path::Combine(source, e.Name()), sub);
        }
}

void CopyTree(const IO::DirectoryEntry& source, const IO::DirectoryEntry& target) {
    target.Create();
    CopyInto(source.FullName(), target.FullName());
}

// `folder` is a full path.
void DeleteTree(const String& folder) {
    const auto entries = FS::List(folder);
    // A link is removed as a link, so nothing outside the tree is touched.
    for (const auto& e : entries)
        if (e.kind != EntryKind::Directory) FS::DeleteFile(Path::Combine(folder, e.Name()));
    for (const auto& e : entries)
        if (e.kind == EntryKind::Directory) DeleteTree(Path::Combine(folder, e.Name()));
    FS::DeleteEmptyDirectory(folder);
}

}  // namespace

String IO::ApplicationPath() { return Path::GetFullPath(String(".")); }

std::vector<String> IO::GetAllFiles(const String& path, const String& searchPattern) {
    if (searchPattern.IsNull()) throw Platform::ArgumentNullException(String("searchPattern"));
    const std::string native = Platform::IO::NativePath(path);
    std::vector<String> out;
    CollectFiles(std::u16string(path.View()), native, searchPattern.View(),
                 Platform::IO::MatchesAll(searchPattern.View()), out);
    return out;
}

std::vector<String> IO::GetAllFilesExceptExtensions(const String& folderPath,
                                                    const std::vector<String>& excludedExtensions) {
    std::vector<String> list;
    GetAllFilesRecursively(folderPath, excludedExtensions, list);
    return list;
}

void IO::GetAllFilesRecursively(const String& folderPath, const std::vector<String>& excludedExtensions,
                                std::vector<String>& fileList) {
    RecurseFiles(folderPath, &excludedExtensions, fileList);
}

void IO::GetAllFilesRecursively(const String& folderPath, const std::vector<String>* excludedExtensions,
                                std::vector<String>& fileList) {
    RecurseFiles(folderPath, excludedExtensions, fileList);
}

int32_t IO::FolderFileCount(const String& folderPath) { return CountFiles(folderPath); }

void IO::TraverseFolderFilePath(const String& folderPath, const std::function<void(const String&)>& handler) {
    if (!FS::DirectoryExists(folderPath)) throw Platform::IOException(String("Folder path is invalid ! "));
    if (!handler) throw Platform::ArgumentNullException(String("Handler is invalid !"));
    for (const auto& file : GetAllFiles(folderPath, String("*"))) handler(file);
}

void IO::TraverseFolderFile(const String& folderPath, const std::function<void(const FileSystemEntry&)>& handler) {
    TraverseFiles(folderPath, handler);
}

void IO::CreateFolder(const String& path) {
    if (FS::DirectoryExists(path)) return;
    FS::CreateDirectory(path);
    Debug::LogInfo(String("Path:") + path + String("Folder is created"), DebugColor::cyan);
}

void IO::CreateFolder(const String& path, const String& folderName) {
    const String folder = Path::Combine(path, folderName);
    if (FS::DirectoryExists(folder)) return;
    FS::CreateDirectory(folder);
    Debug::LogInfo(String("Path:") + path + String("Folder is created "), DebugColor::cyan);
}

String IO::CommonPath(const std::vector<String>& paths) {
    if (paths.empty()) throw Platform::IndexOutOfRangeException();
    const String& first = paths[0];
    const int32_t n = first.Length();
    for (const auto& p : paths)
        if (p.IsNull()) throw Platform::NullReferenceException();
    // Bounded by the shortest text too: a later text ending early ends the prefix.
    for (int32_t i = 0; i < n; ++i)
        for (size_t k = 1; k < paths.size(); ++k)
            if (i >= paths[k].Length() || paths[k][i] != first[i]) return first.Substring(0, i);
    return first;
}

String IO::PathCombine(const std::vector<String>& paths) {
    return Path::Combine(paths).Replace(String("/"), String("\\"));
}

String IO::WebPathCombine(const std::vector<String>& paths) {
    return Path::Combine(paths).Replace(String("\\"), String("/"));
}

void IO::DeleteFolder(const String& folderPath) {
    if (!FS::DirectoryExists(folderPath)) return;
    // A link named by the caller goes as a link, not with what it points to.
    if (FS::IsLink(WithoutTrailingSlash(folderPath))) {
        FS::DeleteFile(WithoutTrailingSlash(folderPath));
        return;
    }
    DeleteTree(Path::GetFullPath(folderPath));
}

void IO::CopyFileToDirectory(const String& sourceFileName, const String& folderPath, bool overwrite) {
    if (!FS::FileExists(sourceFileName)) return;
    const String name = Path::GetFileName(sourceFileName);
    if (!FS::DirectoryExists(folderPath)) FS::CreateDirectory(folderPath);
    FS::CopyFile(sourceFileName, Path::Combine(folderPath, name), overwrite);
}

void IO::CopyFile(const String& sourceFileName, const String& destFileName, bool overwrite) {
    if (!FS::FileExists(sourceFileName)) return;
    const String folder = Path::GetDirectoryName(destFileName);
    if (!FS::DirectoryExists(folder)) FS::CreateDirectory(folder);
    FS::CopyFile(sourceFileName, destFileName, overwrite);
}

void IO::CopyDirectory(const String& source, const String& target) {
    CopyDirectoryRecursively(DirectoryEntry(source), DirectoryEntry(target));
}

void IO::CopyDirectoryRecursively(const DirectoryEntry& source, const DirectoryEntry& target) {
    RequireTargetOutsideSource(source, target);
    CopyTree(source, target);
}

int64_t IO::GetFileSize(const String& filePath) {
    const String folder = Path::GetDirectoryName(filePath);
    // A bare name is a file of the current folder.
    if (!folder.IsEmpty() && !FS::DirectoryExists(folder)) return -1;
    if (!FS::FileExists(filePath)) return -1;
    return FS::FileLength(filePath);
}

bool IO::IsSubDirectory(const String& basePath, const String& subPath) {
    const String base = WithoutTrailingSlash(Path::GetFullPath(basePath));
    for (auto p = DirectoryEntry(subPath).Parent(); p; p = p->Parent())
        if (p->FullName() == base) return true;
    return false;
}

}  // namespace Orvane::Utility
