#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Errors.h"
#include "platform/io/DirectoryEntry.h"
#include "platform/io/FaultInjection.h"
#include "platform/io/FileSystem.h"
#include "platform/tests/TempFolder.h"

using namespace Platform;
using namespace Platform::IO;
namespace fs = std::filesystem;
using FileSystem::EntryKind;

namespace {

class IoFileSystem : public PlatformTest::TempFolderTest<> {};

TEST_F(IoFileSystem, CreateDirectoryMakesEveryMissingFolderAndRefusesAFileInTheWay) {
    FileSystem::CreateDirectory(P("a/b/c/"));
    EXPECT_TRUE(fs::is_directory(tmp / "a/b/c"));
    EXPECT_NO_THROW(FileSystem::CreateDirectory(P("a/b")));
    Put("file", "x");
    EXPECT_THROW(FileSystem::CreateDirectory(P("file")), IOException);
    EXPECT_THROW(FileSystem::CreateDirectory(P("file/sub")), IOException);
    EXPECT_THROW(FileSystem::CreateDirectory(String("")), ArgumentException);
    EXPECT_THROW(FileSystem::CreateDirectory(String()), ArgumentNullException);
}

TEST_F(IoFileSystem, ListingsTellLinksToFoldersApart) {
    Put("d/f", "x");
    Put("outside/g", "y");
    fs::create_directory(tmp / "d/sub");
    fs::create_directory_symlink(tmp / "outside", tmp / "d/link");
    fs::create_symlink(tmp / "d/f", tmp / "d/flink");
    fs::create_symlink(tmp / "gone", tmp / "d/dangling");
    auto entries = FileSystem::List(P("d"));
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 5u);
    const std::pair<const char*, EntryKind> expected[] = {{"dangling", EntryKind::File},
                                                          {"f", EntryKind::File},
                                                          {"flink", EntryKind::File},
                                                          {"link", EntryKind::DirectoryLink},
                                                          {"sub", EntryKind::Directory}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(entries[i].name, expected[i].first);
        EXPECT_EQ(entries[i].kind, expected[i].second) << entries[i].name;
    }
    EXPECT_THROW(FileSystem::List(P("missing")), DirectoryNotFoundException);
}

TEST_F(IoFileSystem, CopyRefusesOneFileUnderTwoNamesAndLeavesItWhole) {
    Put("a", "precious");
    fs::create_hard_link(tmp / "a", tmp / "b");
    EXPECT_THROW(FileSystem::CopyFile(P("a"), P("a"), true), IOException);
    EXPECT_THROW(FileSystem::CopyFile(P("a"), P("b"), true), IOException);
    EXPECT_EQ(Get("a"), "precious");
}

TEST_F(IoFileSystem, CopyReplacesOnlyWhenAskedTo) {
    Put("a", "new");
    Put("b", "older and longer");
    EXPECT_THROW(FileSystem::CopyFile(P("a"), P("b"), false), IOException);
    EXPECT_EQ(Get("b"), "older and longer");
    FileSystem::CopyFile(P("a"), P("b"), true);
    EXPECT_EQ(Get("b"), "new");
    FileSystem::CopyFile(P("a"), P("c"), false);
    EXPECT_EQ(Get("c"), "new");
}

TEST_F(IoFileSystem, MoveReplacesTheTargetAndLeavesOneFileUnderBothNamesAlone) {
    Put("a", "A");
    Put("b", "B");
    FileSystem::Move(P("a"), P("b"));
    EXPECT_FALSE(Has("a"));
    EXPECT_EQ(Get("b"), "A");
    FileSystem::Move(P("b"), P("b"));
    EXPECT_EQ(Get("b"), "A");
    EXPECT_THROW(FileSystem::Move(P("missing"), P("x")), FileNotFoundException);
}

TEST_F(IoFileSystem, MoveAcrossFileSystemsCopiesThenDeletesTheSource) {
    const fs::path other = fs::path("/dev/shm") / ("platform-io-move-" + std::to_string(::getpid()));
    struct stat a {
    }, b{};
    if (::stat("/dev/shm", &b) != 0 || ::stat(tmp.path().c_str(), &a) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system at /dev/shm";
    fs::create_directories(other);
    Put("a", "across");
    FileSystem::Move(P("a"), String((other / "b").string()));
    EXPECT_FALSE(Has("a"));
    std::ifstream in(other / "b");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "across");
    fs::remove_all(other);
}

TEST_F(IoFileSystem, ReadAllBytesRefusesFilesBeyondTwoGigabytes) {
    {
        FileStream f(P("big"), FileMode::Create, FileAccess::ReadWrite, FileShare::None);
        f.SetLength(std::int64_t{1} << 32);  // sparse: no disk used
    }
    EXPECT_THROW(FileSystem::ReadAllBytes(P("big")), IOException);
}

TEST_F(IoFileSystem, ResolvedPathFollowsLinksOfTheExistingPart) {
    fs::create_directories(tmp / "real/x");
    fs::create_directory_symlink(tmp / "real", tmp / "alias");
    const String real = FileSystem::ResolvedPath(P("real"));
    EXPECT_EQ(FileSystem::ResolvedPath(P("alias/x")), real + String("/x"));
    EXPECT_EQ(FileSystem::ResolvedPath(P("alias/new/deeper/")), real + String("/new/deeper"));
}

TEST_F(IoFileSystem, InjectedFailuresReachTheCallerAsPlatformErrors) {
    fs::create_directory(tmp / "d");
    FaultScope fault([&](FsOp op, std::string_view p) {
        if (op == FsOp::List && p == N("d")) return EACCES;
        if (op == FsOp::MakeFolder && p == N("m")) return EROFS;
        return 0;
    });
    EXPECT_THROW(FileSystem::List(P("d")), UnauthorizedAccessException);
    EXPECT_THROW(FileSystem::CreateDirectory(P("m/n")), UnauthorizedAccessException);
}

TEST_F(IoFileSystem, FolderEntriesNameTheirLastSegmentAndClimbToTheRoot) {
    const DirectoryEntry e(String("/a/b/"));
    EXPECT_EQ(e.FullName(), String("/a/b/"));
    EXPECT_EQ(e.Name(), String("b"));
    ASSERT_TRUE(e.Parent());
    EXPECT_EQ(e.Parent()->FullName(), String("/a"));
    EXPECT_EQ(e.Parent()->Parent()->FullName(), String("/"));
    EXPECT_FALSE(e.Parent()->Parent()->Parent());
    EXPECT_EQ(DirectoryEntry(String("/")).Name(), String("/"));
}

TEST_F(IoFileSystem, FolderEntriesListFilesAndFoldersWithoutLinksToFolders) {
    Put("d/f", "x");
    fs::create_directory(tmp / "d/sub");
    fs::create_directory_symlink(tmp / "d/sub", tmp / "d/link");
    const DirectoryEntry d(P("d"));
    ASSERT_EQ(d.GetFiles().size(), 1u);
    EXPECT_EQ(d.GetFiles()[0].FullName, P("d/f"));
    ASSERT_EQ(d.GetDirectories().size(), 1u);
    EXPECT_EQ(d.GetDirectories()[0].Name(), String("sub"));
    EXPECT_EQ(d.GetFileSystemInfos().size(), 3u);
    EXPECT_EQ(d.CreateSubdirectory("new/deep").FullName(), P("d/new/deep"));
    EXPECT_TRUE(fs::is_directory(tmp / "d/new/deep"));
}

}  // namespace
