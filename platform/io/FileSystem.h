#pragma once
// Files and folders by path: existence tests, folder creation (with every
// missing folder above), listings, copies, deletes, renames and whole-file
// reads. Listings tell symbolic links to folders apart from folders, so that
// walks built on them never leave the tree or loop.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/String.h"
#include "platform/io/FileStream.h"

namespace Platform::IO::FileSystem {

// False for null, empty or unusable paths, never an error.
bool FileExists(const String& path);       // a file, or a link to one
bool DirectoryExists(const String& path);  // a folder, or a link to one

// Whether the path itself is a symbolic link (of any target, dangling too).
bool IsLink(const String& path);

// The full path with the links of its existing part resolved; the part below
// the deepest existing folder is kept as written. Tells whether two paths meet
// on disk, which a lexical comparison cannot.
String ResolvedPath(const String& path);

// mkdir -p; nothing when the folder exists. A file in the way: IOException.
// Null: ArgumentNullException; empty: ArgumentException.
void CreateDirectory(const String& path);

enum class EntryKind { File, Directory, DirectoryLink };

struct Entry {
    std::string name;  // the system form (UTF-8)
    EntryKind kind;
    String Name() const { return String(std::string_view(name)); }
};

// The entries directly in `folder`, in the file system's order, without "." and
// "..". A missing folder: DirectoryNotFoundException.
std::vector<Entry> List(const String& folder);
// The same over the folder's system form, for walks that build it themselves.
std::vector<Entry> ListNative(const std::string& native, const String& folderForErrors);

// Deletes a file or a symbolic link (never what it points to). A missing file is no error.
void DeleteFile(const String& path);
// Deletes an empty folder.
void DeleteEmptyDirectory(const String& path);

// Copies a file's bytes and permission bits. An existing destination: replaced
// when `overwrite`, else IOException "already exists". Source and destination
// naming one file: IOException, and the file is left as it was.
void CopyFile(const String& source, const String& dest, bool overwrite);

// rename(2): atomic, replacing a file at `dest`; the same file under both names
// is left as it is. Across file systems: copy, sync, then delete the source.
void Move(const String& source, const String& dest);

// The file's length; FileNotFoundException when there is none.
std::int64_t FileLength(const String& path);

// Every byte of the file, opened for reading with read sharing; a file whose
// length reads 0 (as under /proc) is read to its end. A file of 2 GiB or more
// raises IOException, as the platform's byte arrays end there.
std::vector<std::uint8_t> ReadAllBytes(const String& path);

// Creates or cuts the file to length 0.
void Truncate(const String& path);

}  // namespace Platform::IO::FileSystem
