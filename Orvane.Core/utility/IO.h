#pragma once
// Utility::IO: the framework's file and folder functions (paths, listings,
// copies, whole-file reads and writes, object graphs) over the platform's file
// layer. Every call opens, works and closes before it returns; nothing is cached.
// Names are joined with the platform's join rule, so a rooted or ".." name leaves
// the folder it is joined to: a name that comes from a player must be checked by
// the caller.
#include <concepts>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/String.h"
#include "platform/core/Value.h"
#include "platform/io/DirectoryEntry.h"
#include "platform/io/TextCodec.h"

namespace Orvane::Utility {

class IO {
public:
    using DirectoryEntry = Platform::IO::DirectoryEntry;
    using FileSystemEntry = Platform::IO::FileSystemEntry;

    // The text codec of every text read and write: UTF-8, no byte-order mark,
    // invalid input read as U+FFFD. Stateless, so shared by every thread.
    static constexpr Platform::IO::Utf8Encoding utf8Encoding{};

    // Full path of the current folder.
    static Platform::String ApplicationPath();

    // Every file at every depth below `path` whose name matches the wildcard
    // pattern ("*", "?"; ".", "*.*", "*" and "" match all), each as `path` joined
    // with the path below it. Links to folders are not followed.
    static std::vector<Platform::String> GetAllFiles(const Platform::String& path,
                                                     const Platform::String& searchPattern = ".");

    // Every file at every depth whose path does not end with one of the texts
    // (ordinal, ignoring case; a plain suffix test, so "" excludes every file).
    static std::vector<Platform::String> GetAllFilesExceptExtensions(
        const Platform::String& folderPath, const std::vector<Platform::String>& excludedExtensions);
    template <class... S>
        requires(std::convertible_to<const S&, Platform::String>&&...)
    static std::vector<Platform::String> GetAllFilesExceptExtensions(const Platform::String& folderPath,
                                                                     const S&... excludedExtensions) {
        return GetAllFilesExceptExtensions(folderPath,
                                           std::vector<Platform::String>{Platform::String(excludedExtensions)...});
    }

    // Appends those files to `fileList`, each folder's own files before its
    // sub-folders'. Any failure becomes IOException "Error accessing directory "
    // + folder + ": " + its message, one prefix per level; what was appended stays.
    // A null exclusion list fails (wrapped) at the first file.
    static void GetAllFilesRecursively(const Platform::String& folderPath,
                                       const std::vector<Platform::String>& excludedExtensions,
                                       std::vector<Platform::String>& fileList);
    static void GetAllFilesRecursively(const Platform::String& folderPath,
                                       const std::vector<Platform::String>* excludedExtensions,
                                       std::vector<Platform::String>& fileList);

    static int32_t FolderFileCount(const Platform::String& folderPath);

    // A missing folder: IOException "Folder path is invalid ! " (tested first);
    // an empty handler: ArgumentNullException "Handler is invalid !".
    static void TraverseFolderFilePath(const Platform::String& folderPath,
                                       const std::function<void(const Platform::String&)>& handler);
    // Depth first, files only; an empty handler raises NullReferenceException
    // when the first file is met.
    static void TraverseFolderFile(const Platform::String& folderPath,
                                   const std::function<void(const FileSystemEntry&)>& handler);

    // Create the folder when missing and log "Path:" + path + "Folder is created"
    // (cyan). The second form joins `folderName` and logs `path` as passed, with
    // a final blank.
    static void CreateFolder(const Platform::String& path);
    static void CreateFolder(const Platform::String& path, const Platform::String& folderName);

    // Longest common prefix, unit by unit (not by folder); IndexOutOfRangeException
    // for an empty list.
    static Platform::String CommonPath(const std::vector<Platform::String>& paths);

    // Joined, then every "/" turned into "\" (PathCombine) or every "\" into "/"
    // (WebPathCombine). Take one list or the parts as arguments.
    static Platform::String PathCombine(const std::vector<Platform::String>& paths);
    template <class... S>
        requires(std::convertible_to<const S&, Platform::String>&&...)
    static Platform::String PathCombine(const S&... paths) {
        return PathCombine(std::vector<Platform::String>{Platform::String(paths)...});
    }
    static Platform::String WebPathCombine(const std::vector<Platform::String>& paths);
    template <class... S>
        requires(std::convertible_to<const S&, Platform::String>&&...)
    static Platform::String WebPathCombine(const S&... paths) {
        return WebPathCombine(std::vector<Platform::String>{Platform::String(paths)...});
    }

    // The folder and everything in it; nothing when missing. A link inside is
    // deleted as a link: what it points to stays.
    static void DeleteFolder(const Platform::String& folderPath);

    // Missing source: nothing. The destination naming the source itself: IOException.
    static void CopyFileToDirectory(const Platform::String& sourceFileName, const Platform::String& folderPath,
                                    bool overwrite = true);
    static void CopyFile(const Platform::String& sourceFileName, const Platform::String& destFileName,
                         bool overwrite = true);
    // A target equal to the source or inside it: IOException, before anything is made.
    static void CopyDirectory(const Platform::String& source, const Platform::String& target);
    static void CopyDirectoryRecursively(const DirectoryEntry& source, const DirectoryEntry& target);

    // False when there is no file.
    static bool DeleteFile(const Platform::String& fileFullPath);
    // One atomic rename inside the old file's folder (join rule: a rooted name
    // moves the file there), replacing a file of the new name. A missing old file
    // leaves an empty file under the new name only when none is there.
    static void RenameFile(const Platform::String& oldFileFullPath, const Platform::String& newFileNamewithExtension);

    // Missing: IOException "File full path is invalid ! ".
    static std::vector<std::uint8_t> ReadFile(const Platform::String& fileFullPath);
    // Opened read-write with no sharing (so a read-only file raises the access
    // error). Missing: IOException "ReadBinaryFile path not exist !" + path.
    static std::vector<std::uint8_t> ReadBinaryFile(const Platform::String& fileFullPath);
    // Byte-order-mark detection, UTF-8 otherwise; opened like ReadBinaryFile.
    static Platform::String ReadTextFileContent(const Platform::String& fileFullPath);
    static Platform::String ReadTextFileContent(const Platform::String& folderPath, const Platform::String& fileName);

    // The text writers write `context` and "\n" in UTF-8 without a mark, after
    // making the folder. A full path without a folder part raises ArgumentException.
    static void AppendWriteTextFile(const Platform::String& filePath, const Platform::String& fileName,
                                    const Platform::String& context);
    static void AppendWriteTextFile(const Platform::String& fileFullPath, const Platform::String& context);
    static void WriteTextFile(const Platform::String& filePath, const Platform::String& fileName,
                              const Platform::String& context, bool append = false);
    // The flag takes a bool only: three texts always mean folder, name and text.
    static void WriteTextFile(const Platform::String& fileFullPath, const Platform::String& context) {
        WriteTextFileAt(fileFullPath, context, false);
    }
    template <std::same_as<bool> B>
    static void WriteTextFile(const Platform::String& fileFullPath, const Platform::String& context, B append) {
        WriteTextFileAt(fileFullPath, context, append);
    }

    // The file's content replaced by the bytes.
    static void WriteBinaryFile(const std::vector<std::uint8_t>& context, const Platform::String& fileFullPath);
    // The bytes written over the start of the file; what lies behind them stays.
    static void WriteFile(const std::vector<std::uint8_t>& context, const Platform::String& fileFullPath);
    // The bytes written from file position `startPosition` (0: as above); the
    // file grows as needed. Negative: ArgumentOutOfRangeException, file untouched.
    static void WriteFile(const std::vector<std::uint8_t>& context, const Platform::String& fileFullPath,
                          int32_t startPosition);

    static void OverwriteTextFile(const Platform::String& filePath, const Platform::String& fileName,
                                  const Platform::String& context);
    static void OverwriteTextFile(const Platform::String& fileFullPath, const Platform::String& context);

    // The object graph of `context` as one stream; the file then holds exactly
    // it. A serializer error leaves the old file untouched. True or raises.
    static bool WriterFormattedBinary(const Platform::String& fileFullPath, const Platform::Value& context);
    static bool WriterFormattedBinary(const Platform::String& filePath, const Platform::String& fileName,
                                      const Platform::Value& context);
    // The graph's root, or null when there is no file.
    static Platform::Value ReadFormattedBinary(const Platform::String& fileFullPath);

    // Empties the file; false (and nothing made) when there is none.
    static bool ClearTextContext(const Platform::String& fileFullPath);

    // Length in bytes, or -1 when there is no such file. A bare name is looked up
    // in the current folder.
    static int64_t GetFileSize(const Platform::String& filePath);
    // Whether `basePath` is a proper ancestor of `subPath` (lexical, full paths,
    // a trailing "/" of either ignored).
    static bool IsSubDirectory(const Platform::String& basePath, const Platform::String& subPath);

private:
    static void WriteTextFileAt(const Platform::String& fileFullPath, const Platform::String& context, bool append);
};

}  // namespace Orvane::Utility
