#pragma once
// Descriptors of folders and of the entries listed from them. A folder entry is a
// full path (Path::GetFullPath) and needs no folder on disk until it lists or
// creates. Listings mark symbolic links to folders: they are neither files nor
// folders to descend into, so walks stay inside the tree.
#include <optional>
#include <vector>

#include "platform/core/String.h"
#include "platform/io/FileSystem.h"

namespace Platform::IO {

struct FileSystemEntry {
    String FullName;
    String Name;
    FileSystem::EntryKind Kind = FileSystem::EntryKind::File;
    bool IsDirectory() const { return Kind == FileSystem::EntryKind::Directory; }
    bool IsDirectoryLink() const { return Kind == FileSystem::EntryKind::DirectoryLink; }
};

class DirectoryEntry {
public:
    // Null: ArgumentNullException; empty: ArgumentException.
    explicit DirectoryEntry(const String& path);

    const String& FullName() const { return fullName_; }
    // The last segment, a trailing "/" ignored; "/" for the root.
    String Name() const;
    // The folder above (full path without trailing "/"); none for the root.
    std::optional<DirectoryEntry> Parent() const;
    bool Exists() const { return FileSystem::DirectoryExists(fullName_); }

    // Files (links to files included), folders (links to folders left out), and
    // every entry, each in the file system's order. Missing: DirectoryNotFoundException.
    std::vector<FileSystemEntry> GetFiles() const;
    std::vector<DirectoryEntry> GetDirectories() const;
    std::vector<FileSystemEntry> GetFileSystemInfos() const;

    // mkdir -p of this folder, and of a named folder inside it (join rule).
    void Create() const { FileSystem::CreateDirectory(fullName_); }
    DirectoryEntry CreateSubdirectory(const String& name) const;

private:
    String fullName_;
};

}  // namespace Platform::IO
