// Utility::IO, files: whole-file reads, text and byte writes, object graphs,
// emptying, deleting and renaming. Each call owns one handle for its duration.
#include <optional>

#include "Orvane.Core/utility/IO.h"
#include "Orvane.Core/utility/Text.h"
#include "platform/core/Errors.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileSystem.h"
#include "platform/io/IoErrors.h"
#include "platform/io/Path.h"
#include "platform/serialization/BinaryFormatter.h"

namespace Orvane::Utility {

using Platform::String;
using Platform::IO::FileAccess;
using Platform::IO::FileMode;
using Platform::IO::FileShare;
using Platform::IO::FileStream;
namespace FS = Platform::IO::FileSystem;
namespace Path = Platform::IO::Path;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The folder a full-path writer makes: the folder part, which must not be empty.
String FolderOf(const String& fileFullPath) {
    String folder = Path::GetDirectoryName(fileFullPath);
    if (folder.IsNull()) throw Platform::ArgumentNullException(String("path"));
    // A bare name fails here, before any file is touched.
    if (folder.IsEmpty()) throw Platform::ArgumentException(String("The path is empty."), String("path"));
    return folder;
}

// Opens `file` for writing; its folder is made only when the open finds it
// missing, which costs no extra call when it is there.
void OpenMakingFolder(std::optional<FileStream>& f, const String& folder, const String& file, FileMode mode,
                      FileShare share) {
    try {
        f.emplace(file, mode, FileAccess::ReadWrite, share);
    } catch (const Platform::DirectoryNotFoundException&) {
        FS::CreateDirectory(folder);
        f.emplace(file, mode, FileAccess::ReadWrite, share);
    }
}

// A read that must find a file: the given error when there is none. The open
// tells, so a present file costs no extra existence test.
// The message is made only then: a read of a small file costs little more
// than the message would.
template <class Message, class Read>
auto ReadExisting(const String& path, Message missingMessage, Read read) {
    if (String::IsNullOrEmpty(path) || path.View().find(u'\0') != std::u16string_view::npos)
        throw Platform::IOException(missingMessage());
    try {
        return read();
    } catch (const Platform::FileNotFoundException&) {
        throw Platform::IOException(missingMessage());
    } catch (const Platform::DirectoryNotFoundException&) {
        throw Platform::IOException(missingMessage());
    } catch (const Platform::UnauthorizedAccessException&) {
        if (FS::DirectoryExists(path)) throw Platform::IOException(missingMessage());
        throw;
    }
}

// How much of a file a read-write reader takes: the length the file has when
// it is opened, or, for a text reader, everything up to its end, which differs
// for files whose length reads 0 (as under /proc).
enum class Extent { LengthAtOpen, ToTheEnd };

// Whole file through a read-write handle; beyond 2 GiB the platform's byte arrays end.
Bytes ReadWhole(const String& path, FileShare share, Extent extent) {
    FileStream f(path, FileMode::Open, FileAccess::ReadWrite, share);
    if (f.LengthAtOpen() > INT32_MAX)
        throw Platform::IOException(String("The file is too long to be read at once : '") + path + String("'"));
    return extent == Extent::ToTheEnd ? f.ReadAll(INT32_MAX) : f.ReadAllFromOpenLength();
}

void WriteText(const String& folder, const String& file, const String& context, bool append) {
    std::optional<FileStream> f;
    OpenMakingFolder(f, folder, file, FileMode::OpenOrCreate, FileShare::ReadWrite);
    if (append) {
        f->Seek(f->Length());
    } else {
        f->SetLength(0);
        f->Seek(0);
    }
    Bytes bytes;
    IO::utf8Encoding.AppendBytes(context.View(), bytes);
    bytes.push_back('\n');
    f->Write(bytes);
}

// The stream is made in memory first: a serializer error then leaves the old
// file as it was, and the file is cut to the new stream's length.
bool WriteGraph(const String& folder, const String& file, const Platform::Value& context) {
    const Bytes stream = Platform::Serialization::Serialize(context);
    std::optional<FileStream> f;
    OpenMakingFolder(f, folder, file, FileMode::OpenOrCreate, FileShare::ReadWrite);
    f->Write(stream);
    f->SetLength(static_cast<std::int64_t>(stream.size()));
    return true;
}

}  // namespace

bool IO::DeleteFile(const String& fileFullPath) {
    if (!FS::FileExists(fileFullPath)) return false;
    FS::DeleteFile(fileFullPath);
    return true;
}

void IO::RenameFile(const String& oldFileFullPath, const String& newFileNamewithExtension) {
    const String newPath = Path::Combine(Path::GetDirectoryName(oldFileFullPath), newFileNamewithExtension);
    if (FS::DirectoryExists(oldFileFullPath))
        throw Platform::UnauthorizedAccessException(String("Access to the path '") + oldFileFullPath +
                                                    String("' is denied."));
    if (!FS::FileExists(oldFileFullPath)) {
        // Nothing to move: leave an empty file under the new name, but never at
        // the cost of a file that is already there.
        FileStream made(newPath, FileMode::OpenOrCreate, FileAccess::ReadWrite, FileShare::ReadWrite);
        return;
    }
    FS::Move(oldFileFullPath, newPath);
}

Bytes IO::ReadFile(const String& fileFullPath) {
    return ReadExisting(
        fileFullPath, [] { return String("File full path is invalid ! "); },
        [&] { return FS::ReadAllBytes(fileFullPath); });
}

Bytes IO::ReadBinaryFile(const String& fileFullPath) {
    return ReadExisting(
        fileFullPath, [&] { return String("ReadBinaryFile path not exist !") + fileFullPath; },
        [&] { return ReadWhole(fileFullPath, FileShare::None, Extent::LengthAtOpen); });
}

String IO::ReadTextFileContent(const String& fileFullPath) {
    const Bytes bytes = ReadExisting(
        fileFullPath, [&] { return String("ReadTextFileContent path not exist !") + fileFullPath; },
        [&] { return ReadWhole(fileFullPath, FileShare::None, Extent::ToTheEnd); });
    return Text::Append(utf8Encoding.ReadText(bytes));
}

String IO::ReadTextFileContent(const String& folderPath, const String& fileName) {
    if (!FS::DirectoryExists(folderPath))
        throw Platform::IOException(String("ReadTextFileContent folder path not exist !") + folderPath);
    return ReadTextFileContent(Path::Combine(folderPath, fileName));
}

void IO::AppendWriteTextFile(const String& filePath, const String& fileName, const String& context) {
    WriteTextFile(filePath, fileName, context, true);
}

void IO::AppendWriteTextFile(const String& fileFullPath, const String& context) {
    WriteTextFileAt(fileFullPath, context, true);
}

void IO::WriteTextFile(const String& filePath, const String& fileName, const String& context, bool append) {
    Platform::IO::NativePath(filePath);
    WriteText(filePath, Path::Combine(filePath, fileName), context, append);
}

void IO::WriteTextFileAt(const String& fileFullPath, const String& context, bool append) {
    WriteText(FolderOf(fileFullPath), fileFullPath, context, append);
}

void IO::WriteBinaryFile(const Bytes& context, const String& fileFullPath) {
    std::optional<FileStream> f;
    OpenMakingFolder(f, FolderOf(fileFullPath), fileFullPath, FileMode::Create, FileShare::None);
    f->Write(context);
}

void IO::WriteFile(const Bytes& context, const String& fileFullPath) { WriteFile(context, fileFullPath, 0); }

void IO::WriteFile(const Bytes& context, const String& fileFullPath, int32_t startPosition) {
    if (startPosition < 0) throw Platform::ArgumentOutOfRangeException(String("startPosition"));
    std::optional<FileStream> f;
    OpenMakingFolder(f, FolderOf(fileFullPath), fileFullPath, FileMode::OpenOrCreate, FileShare::None);
    f->Seek(startPosition);
    f->Write(context);
}

void IO::OverwriteTextFile(const String& filePath, const String& fileName, const String& context) {
    WriteTextFile(filePath, fileName, context, false);
}

void IO::OverwriteTextFile(const String& fileFullPath, const String& context) {
    WriteTextFileAt(fileFullPath, context, false);
}

bool IO::WriterFormattedBinary(const String& fileFullPath, const Platform::Value& context) {
    return WriteGraph(FolderOf(fileFullPath), fileFullPath, context);
}

bool IO::WriterFormattedBinary(const String& filePath, const String& fileName, const Platform::Value& context) {
    Platform::IO::NativePath(filePath);
    return WriteGraph(filePath, Path::Combine(filePath, fileName), context);
}

Platform::Value IO::ReadFormattedBinary(const String& fileFullPath) {
    if (!FS::FileExists(fileFullPath)) return Platform::Value();
    const Bytes bytes = ReadWhole(fileFullPath, FileShare::ReadWrite, Extent::LengthAtOpen);
    return Platform::Serialization::Deserialize(bytes);
}

bool IO::ClearTextContext(const String& fileFullPath) {
    if (!FS::FileExists(fileFullPath)) return false;
    FS::Truncate(fileFullPath);
    return true;
}

}  // namespace Orvane::Utility
