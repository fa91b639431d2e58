#include "platform/io/DirectoryEntry.h"

#include "platform/io/Path.h"

namespace Platform::IO {

using FileSystem::EntryKind;

DirectoryEntry::DirectoryEntry(const String& path) : fullName_(Path::GetFullPath(path)) {}

namespace {
std::u16string_view WithoutTrailingSlash(std::u16string_view v) {
    while (v.size() > 1 && v.back() == u'/') v.remove_suffix(1);
    return v;
}
}  // namespace

String DirectoryEntry::Name() const {
    const std::u16string_view v = WithoutTrailingSlash(fullName_.View());
    if (v == u"/") return String(u"/");
    return String(v.substr(v.rfind(u'/') + 1));
}

std::optional<DirectoryEntry> DirectoryEntry::Parent() const {
    const std::u16string_view v = WithoutTrailingSlash(fullName_.View());
    if (v == u"/") return std::nullopt;
    return DirectoryEntry(Path::GetDirectoryName(String(v)));
}

std::vector<FileSystemEntry> DirectoryEntry::GetFileSystemInfos() const {
    std::vector<FileSystemEntry> out;
    for (const auto& e : FileSystem::List(fullName_)) {
        String name = e.Name();
        out.push_back({Path::Combine(fullName_, name), name, e.kind});
    }
    return out;
}

std::vector<FileSystemEntry> DirectoryEntry::GetFiles() const {
    std::vector<FileSystemEntry> out;
    for (auto& e : GetFileSystemInfos())
        if (e.Kind == EntryKind::File) out.push_back(std::move(e));
    return out;
}

std::vector<DirectoryEntry> DirectoryEntry::GetDirectories() const {
    std::vector<DirectoryEntry> out;
    for (const auto& e : GetFileSystemInfos())
        if (e.Kind == EntryKind::Directory) out.emplace_back(e.FullName);
    return out;
}

DirectoryEntry DirectoryEntry::CreateSubdirectory(const String& name) const {
    DirectoryEntry sub(Path::Combine(fullName_, name));
    sub.Create();
    return sub;
}

}  // namespace Platform::IO
