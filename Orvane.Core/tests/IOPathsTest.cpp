#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <unistd.h>

#include "IOTestSupport.h"
#include "platform/core/Errors.h"
#include "platform/io/FaultInjection.h"
#include "platform/io/Path.h"

using Orvane::Utility::IO;
using Platform::ArgumentException;
using Platform::ArgumentNullException;
using Platform::DirectoryNotFoundException;
using Platform::IndexOutOfRangeException;
using Platform::IOException;
using Platform::NullReferenceException;
using Platform::String;
using Platform::Value;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

class IOPaths : public OrvaneTest::IOTest {};

TEST_F(IOPaths, PathCombineJoinsThenTurnsEverySlashIntoABackslash) {
    struct Case {
        std::vector<String> parts;
        const char* out;
    };
    const Case cases[] = {
        {{"a", "b", "c.txt"}, "a\\b\\c.txt"},
        {{"a", "", "b"}, "a\\b"},
        {{"a", "/b"}, "\\b"},
        {{"a/x", "b"}, "a\\x\\b"},
        {{"a/", "b"}, "a\\b"},
    };
    for (const auto& c : cases) EXPECT_EQ(IO::PathCombine(c.parts), String(c.out)) << c.out;
    EXPECT_EQ(IO::PathCombine("a", "b", "c.txt"), String("a\\b\\c.txt"));
    EXPECT_THROW(IO::PathCombine("a", String()), ArgumentNullException);
}

TEST_F(IOPaths, WebPathCombineJoinsThenTurnsEveryBackslashIntoASlash) {
    EXPECT_EQ(IO::WebPathCombine("a", "b"), String("a/b"));
    EXPECT_EQ(IO::WebPathCombine("a\\", "b"), String("a//b"));
    EXPECT_EQ(IO::WebPathCombine("a/", "b"), String("a/b"));
    EXPECT_EQ(IO::WebPathCombine(std::vector<String>{"http:", "host", "x\\y"}), String("http:/host/x/y"));
}

TEST_F(IOPaths, CommonPathIsThePerUnitPrefixBoundedByTheShortestText) {
    struct Case {
        std::vector<String> paths;
        const char* out;
    };
    const Case cases[] = {
        {{"ab", "abc"}, "ab"},
        {{"abc", "ab"}, "ab"},  // a shorter later text ends the prefix, never an index error
        {{"abc"}, "abc"},
        {{"", "x"}, ""},
        {{"Ab", "ab"}, ""},
        {{"/data/abc", "/data/abd"}, "/data/ab"},  // per unit, not per folder
        {{"/data/abc", "/data/abd", "/data"}, "/data"},
        {{"x", ""}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(IO::CommonPath(c.paths), String(c.out)) << c.out;
    EXPECT_THROW(IO::CommonPath({}), IndexOutOfRangeException);
}

TEST_F(IOPaths, IsSubDirectoryIsAProperAncestorTestOnFullPaths) {
    struct Case {
        const char* base;
        const char* sub;
        bool result;
    };
    const Case cases[] = {
        {"/a", "/a/b/c", true}, {"/a", "/a", false},   {"/a", "/ab", false},  {"/a/", "/a/b", true},
        {"/", "/a", true},      {"/", "/", false},     {"/a/b", "/a", false}, {"/a/./b/..", "/a/x", true},
        {"/a", "/a/b/", true},  {"/a/", "/a/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IO::IsSubDirectory(c.base, c.sub), c.result) << c.base << " " << c.sub;
    EnterTmp();
    EXPECT_TRUE(IO::IsSubDirectory(".", "x/y"));
}

TEST_F(IOPaths, ApplicationPathIsTheCurrentFolder) {
    EnterTmp();
    EXPECT_EQ(IO::ApplicationPath(), String(fs::current_path().string()));
}

class IOListings : public OrvaneTest::IOTest {
protected:
    void SetUp() override {
        IOTest::SetUp();
        Put("t/a.txt", "1");
        Put("t/noext", "22");
        Put("t/x.meta", "");
        Put("t/s/y.META", "");
        Put("t/s/z.meta2", "");
        Put("t/s/deep/b.txt", "");
        fs::create_directories(tmp / "t/empty");
    }
};

TEST_F(IOListings, GetAllFilesMatchesNamesAtEveryDepth) {
    const Strings all = {"t/a.txt", "t/noext", "t/s/deep/b.txt", "t/s/y.META", "t/s/z.meta2", "t/x.meta"};
    for (const char* pattern : {".", "*.*", "*", ""}) EXPECT_EQ(Rel(IO::GetAllFiles(P("t"), pattern)), all) << pattern;
    EXPECT_EQ(Rel(IO::GetAllFiles(P("t"))), all);
    EXPECT_EQ(Rel(IO::GetAllFiles(P("t"), "*.txt")), (Strings{"t/a.txt", "t/s/deep/b.txt"}));
    EXPECT_EQ(Rel(IO::GetAllFiles(P("t"), "?.meta")), (Strings{"t/x.meta"}));
    EXPECT_TRUE(IO::GetAllFiles(P("t/empty")).empty());
    EXPECT_THROW(IO::GetAllFiles(P("missing")), DirectoryNotFoundException);
}

TEST_F(IOListings, ListingsJoinTheFolderAsItWasWritten) {
    EnterTmp();
    EXPECT_EQ(Rel(IO::GetAllFiles("t/s/", "*.txt")), (Strings{"t/s/deep/b.txt"}));
    EXPECT_EQ(Rel(IO::GetAllFilesExceptExtensions("t/s", ".meta", ".META2")), (Strings{"t/s/deep/b.txt"}));
}

TEST_F(IOListings, ExclusionIsAPlainSuffixTestIgnoringCase) {
    EXPECT_EQ(Rel(IO::GetAllFilesExceptExtensions(P("t"), ".meta")),
              (Strings{"t/a.txt", "t/noext", "t/s/deep/b.txt", "t/s/z.meta2"}));
    EXPECT_EQ(Rel(IO::GetAllFilesExceptExtensions(P("t"), "ext", "txt")),
              (Strings{"t/s/y.META", "t/s/z.meta2", "t/x.meta"}));
    EXPECT_TRUE(IO::GetAllFilesExceptExtensions(P("t"), "").empty());
    EXPECT_EQ(IO::GetAllFilesExceptExtensions(P("t")).size(), 6u);
    EXPECT_EQ(IO::GetAllFilesExceptExtensions(P("t"), std::vector<String>{".txt"}).size(), 4u);
}

TEST_F(IOListings, EachFoldersOwnFilesComeBeforeThoseOfItsSubFolders) {
    const auto files = IO::GetAllFilesExceptExtensions(P("t"));
    auto at = [&](const char* rel) { return std::find(files.begin(), files.end(), P(rel)) - files.begin(); };
    EXPECT_LT(at("t/a.txt"), at("t/s/y.META"));
    EXPECT_LT(at("t/noext"), at("t/s/deep/b.txt"));
    EXPECT_LT(at("t/s/z.meta2"), at("t/s/deep/b.txt"));
}

TEST_F(IOListings, AFailureDeepInTheTreeCarriesOnePrefixPerLevelAndKeepsWhatWasFound) {
    fs::create_directories(tmp / "t/s/deep/locked");
    const std::string locked = N("t/s/deep/locked");
    Platform::IO::FaultScope fault([&](Platform::IO::FsOp op, std::string_view p) {
        return op == Platform::IO::FsOp::List && p == locked ? EACCES : 0;
    });
    std::vector<String> found;
    try {
        IO::GetAllFilesRecursively(P("t/s"), std::vector<String>{}, found);
        FAIL() << "no error";
    } catch (const IOException& e) {
        EXPECT_STREQ(e.TypeName(), "System.IO.IOException");
        EXPECT_EQ(e.Message(), String("Error accessing directory ") + P("t/s") +
                                   String(": Error accessing directory ") + P("t/s/deep") +
                                   String(": Error accessing directory ") + P("t/s/deep/locked") +
                                   String(": Access to the path '") + P("t/s/deep/locked") + String("' is denied."));
    }
    EXPECT_EQ(Rel(found), (Strings{"t/s/deep/b.txt", "t/s/y.META", "t/s/z.meta2"}));
}

TEST_F(IOListings, AMissingFolderOrExclusionListIsWrapped) {
    try {
        IO::GetAllFilesExceptExtensions(P("missing"));
        FAIL() << "no error";
    } catch (const IOException& e) {
        EXPECT_EQ(e.Message(), String("Error accessing directory ") + P("missing") +
                                   String(": Could not find a part of the path '") + P("missing") + String("'."));
    }
    std::vector<String> list;
    EXPECT_NO_THROW(IO::GetAllFilesRecursively(P("t/empty"), nullptr, list));
    try {
        IO::GetAllFilesRecursively(P("t"), nullptr, list);
        FAIL() << "no error";
    } catch (const IOException& e) {
        EXPECT_EQ(e.Message(), String("Error accessing directory ") + P("t") + String(": ") +
                                   String(NullReferenceException().Message()));
    }
}

TEST_F(IOListings, FolderFileCountCountsAtEveryDepth) {
    EXPECT_EQ(IO::FolderFileCount(P("t")), 6);
    EXPECT_EQ(IO::FolderFileCount(P("t/empty")), 0);
    EXPECT_THROW(IO::FolderFileCount(P("missing")), DirectoryNotFoundException);
}

TEST_F(IOListings, TraverseFolderFilePathChecksTheFolderFirstThenTheHandler) {
    try {
        IO::TraverseFolderFilePath(P("missing"), nullptr);
        FAIL() << "no error";
    } catch (const IOException& e) {
        EXPECT_EQ(e.Message(), String("Folder path is invalid ! "));
    }
    try {
        IO::TraverseFolderFilePath(P("t"), nullptr);
        FAIL() << "no error";
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), String("Handler is invalid !"));
    }
    std::vector<String> seen;
    IO::TraverseFolderFilePath(P("t"), [&](const String& p) { seen.push_back(p); });
    EXPECT_EQ(Rel(seen), Rel(IO::GetAllFiles(P("t"))));
}

TEST_F(IOListings, TraverseFolderFileHandsOverFilesOnlyAndAMissingHandlerFailsAtTheFirstFile) {
    std::vector<String> names;
    IO::TraverseFolderFile(P("t"), [&](const IO::FileSystemEntry& e) {
        EXPECT_FALSE(e.IsDirectory());
        names.push_back(e.FullName);
    });
    EXPECT_EQ(Rel(names), Rel(IO::GetAllFiles(P("t"))));
    EXPECT_NO_THROW(IO::TraverseFolderFile(P("t/empty"), nullptr));  // only empty folders: never called
    EXPECT_THROW(IO::TraverseFolderFile(P("t"), nullptr), NullReferenceException);
}

TEST_F(IOListings, WalksNeverFollowALinkToAFolder) {
    Put("outside/secret", "s");
    fs::create_directory_symlink(tmp / "outside", tmp / "t/s/out");
    fs::create_directory_symlink(tmp / "t", tmp / "t/s/loop");  // a link to an ancestor
    EXPECT_EQ(IO::GetAllFiles(P("t")).size(), 6u);
    EXPECT_EQ(IO::GetAllFilesExceptExtensions(P("t")).size(), 6u);
    EXPECT_EQ(IO::FolderFileCount(P("t")), 6);
    int calls = 0;
    IO::TraverseFolderFile(P("t"), [&](const IO::FileSystemEntry&) { ++calls; });
    EXPECT_EQ(calls, 6);
}

TEST_F(IOPaths, CreateFolderLogsOnceWithThePathAsPassed) {
    const String path = P("x/y");
    IO::CreateFolder(path);
    EXPECT_TRUE(fs::is_directory(tmp / "x/y"));
    IO::CreateFolder(path);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "<b><color=cyan>[LOG]-->></color></b>Path:" + N("x/y") + "Folder is created");

    IO::CreateFolder(P("x"), "z");
    IO::CreateFolder(P("x"), "z");
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[1], "<b><color=cyan>[LOG]-->></color></b>Path:" + N("x") + "Folder is created ");
    EXPECT_TRUE(fs::is_directory(tmp / "x/z"));
}

TEST_F(IOPaths, CreateFolderIsSilentWhenMutedOrWhenAFileIsInTheWay) {
    Orvane::Utility::Debug::SetDisableDebugLog(true);
    IO::CreateFolder(P("quiet"));
    EXPECT_TRUE(fs::is_directory(tmp / "quiet"));
    Orvane::Utility::Debug::SetDisableDebugLog(false);
    Put("file", "x");
    EXPECT_THROW(IO::CreateFolder(P("file")), IOException);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(IOPaths, CreateFolderJoinsARootedNameAsTheJoinRuleSays) {
    IO::CreateFolder(P("base"), P("elsewhere"));
    EXPECT_TRUE(fs::is_directory(tmp / "elsewhere"));
    EXPECT_FALSE(Has("base"));
}

TEST_F(IOPaths, DeleteFolderRemovesTheTreeButOnlyTheLinksInIt) {
    Put("d/f", "x");
    Put("d/s/g", "y");
    Put("keep/precious", "p");
    fs::create_directory_symlink(tmp / "keep", tmp / "d/s/link");
    fs::create_symlink(tmp / "keep/precious", tmp / "d/flink");
    IO::DeleteFolder(P("d"));
    EXPECT_FALSE(Has("d"));
    EXPECT_EQ(Get("keep/precious"), "p");
    EXPECT_NO_THROW(IO::DeleteFolder(P("d")));

    fs::create_directory_symlink(tmp / "keep", tmp / "named");
    IO::DeleteFolder(P("named"));  // a link named by the caller goes as a link
    EXPECT_FALSE(Has("named"));
    EXPECT_EQ(Get("keep/precious"), "p");
}

TEST_F(IOPaths, CopyFileMakesTheFolderAndReplacesOnlyWhenAsked) {
    Put("src.txt", "new");
    IO::CopyFile(P("src.txt"), P("out/deep/dst.txt"));
    EXPECT_EQ(Get("out/deep/dst.txt"), "new");
    Put("old.txt", "old");
    EXPECT_THROW(IO::CopyFile(P("src.txt"), P("old.txt"), false), IOException);
    EXPECT_EQ(Get("old.txt"), "old");
    IO::CopyFile(P("src.txt"), P("old.txt"));
    EXPECT_EQ(Get("old.txt"), "new");
}

TEST_F(IOPaths, CopiesOfAMissingSourceDoNothing) {
    IO::CopyFile(P("missing"), P("made/x"));
    IO::CopyFileToDirectory(P("missing"), P("made2"));
    EXPECT_FALSE(Has("made"));
    EXPECT_FALSE(Has("made2"));
}

TEST_F(IOPaths, CopyFileToABareNameRaisesTheArgumentError) {
    Put("src.txt", "x");
    EnterTmp();
    EXPECT_THROW(IO::CopyFile("src.txt", "bare.txt"), ArgumentException);
}

TEST_F(IOPaths, ACopyOntoItselfIsRefusedAndTheFileSurvives) {
    Put("d/f.txt", "precious");
    EXPECT_THROW(IO::CopyFile(P("d/f.txt"), P("d/f.txt")), IOException);
    EXPECT_THROW(IO::CopyFileToDirectory(P("d/f.txt"), P("d")), IOException);
    EXPECT_THROW(IO::CopyFileToDirectory(P("d/f.txt"), P("d/")), IOException);
    EXPECT_EQ(Get("d/f.txt"), "precious");
    IO::CopyFileToDirectory(P("d/f.txt"), P("e"));
    EXPECT_EQ(Get("e/f.txt"), "precious");
}

TEST_F(IOPaths, CopyDirectoryCopiesTheTreeReplacingFiles) {
    Put("src/a", "A");
    Put("src/s/b", "B");
    fs::create_directories(tmp / "src/empty");
    Put("dst/a", "old");
    IO::CopyDirectory(P("src"), P("dst"));
    EXPECT_EQ(Get("dst/a"), "A");
    EXPECT_EQ(Get("dst/s/b"), "B");
    EXPECT_TRUE(fs::is_directory(tmp / "dst/empty"));
}

// The file layer's calls, counted: a folder deep in a chain costs what a folder
// at the top costs.
TEST_F(IOPaths, CopyingAndDeletingADeepChainMakeListAndRemoveEachFolderOnce) {
    constexpr int kDepth = 60;
    std::string chain = "src";
    for (int i = 0; i < kDepth; ++i) {
        chain += "/d";
        Put(chain + "/f", "x");
    }
    int made = 0, listed = 0, removed = 0;
    {
        Platform::IO::FaultScope count([&](Platform::IO::FsOp op, std::string_view) {
            made += op == Platform::IO::FsOp::MakeFolder;
            listed += op == Platform::IO::FsOp::List;
            removed += op == Platform::IO::FsOp::Remove;
            return 0;
        });
        IO::CopyDirectory(P("src"), P("dst"));
        EXPECT_EQ(made, kDepth + 1);  // the target and each folder in it
        EXPECT_EQ(listed, kDepth + 1);
        IO::DeleteFolder(P("dst"));
        EXPECT_EQ(listed, 2 * (kDepth + 1));
        EXPECT_EQ(removed, 2 * kDepth + 1);  // each file and each folder
    }
    EXPECT_EQ(Get(chain + "/f"), "x");
    EXPECT_FALSE(Has("dst"));
}

TEST_F(IOPaths, CopyDirectoryIntoItselfIsRefusedBeforeAnythingIsMade) {
    Put("a/f", "x");
    fs::create_directory_symlink(tmp / "a", tmp / "alias");
    for (const char* target : {"a/b", "a", "a/", "a/b/c", "alias/b"}) {
        EXPECT_THROW(IO::CopyDirectory(P("a"), P(target)), IOException) << target;
        EXPECT_FALSE(Has("a/b")) << target;
    }
    EXPECT_EQ(fs::directory_entry(tmp / "a").path(), tmp / "a");
    EXPECT_NO_THROW(IO::CopyDirectory(P("a"), P("ab")));  // a sibling sharing the prefix
    EXPECT_EQ(Get("ab/f"), "x");
}

TEST_F(IOPaths, CopyDirectoryOfAMissingSourceMakesTheTargetThenFails) {
    EXPECT_THROW(IO::CopyDirectory(P("missing"), P("target")), DirectoryNotFoundException);
    EXPECT_TRUE(fs::is_directory(tmp / "target"));
}

TEST_F(IOPaths, CopyDirectoryLeavesLinksToFoldersBehind) {
    Put("src/f", "x");
    Put("outside/big", "y");
    fs::create_directory_symlink(tmp / "outside", tmp / "src/link");
    fs::create_directory_symlink(tmp / "src", tmp / "src/loop");
    IO::CopyDirectory(P("src"), P("dst"));
    EXPECT_EQ(Get("dst/f"), "x");
    EXPECT_FALSE(Has("dst/link"));
    EXPECT_FALSE(Has("dst/loop"));
}

TEST_F(IOPaths, GetFileSizeFindsBareNamesInTheCurrentFolder) {
    Put("name.txt", "12345");
    Put("empty", "");
    EXPECT_EQ(IO::GetFileSize(P("name.txt")), 5);
    EXPECT_EQ(IO::GetFileSize(P("empty")), 0);
    EXPECT_EQ(IO::GetFileSize(P("missing")), -1);
    EXPECT_EQ(IO::GetFileSize(P("nofolder/x")), -1);
    EXPECT_EQ(IO::GetFileSize(P()), -1);  // a folder is no file
    EnterTmp();
    EXPECT_EQ(IO::GetFileSize("name.txt"), 5);
    EXPECT_THROW(IO::GetFileSize(""), ArgumentException);
}

}  // namespace
