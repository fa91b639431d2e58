#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "IOTestSupport.h"
#include "platform/core/Errors.h"
#include "platform/io/FaultInjection.h"
#include "platform/io/FileStream.h"
#include "platform/io/Path.h"

using Orvane::Utility::IO;
using Platform::ArgumentException;
using Platform::ArgumentOutOfRangeException;
using Platform::DirectoryNotFoundException;
using Platform::IOException;
using Platform::SerializationException;
using Platform::SharingViolationException;
using Platform::String;
using Platform::UnauthorizedAccessException;
using Platform::Value;
namespace fs = std::filesystem;
using Platform::IO::FaultScope;
using Platform::IO::FsOp;

namespace {

class IOFiles : public OrvaneTest::IOTest {
protected:
    // Write opens of `rel` fail as for a file the process may only read (the
    // tests may run as root, for whom no permission bit holds).
    FaultScope ReadOnly(const std::string& rel) {
        return FaultScope(
            [p = N(rel)](FsOp op, std::string_view path) { return op == FsOp::OpenWrite && path == p ? EACCES : 0; });
    }
    template <class F>
    static String MessageOf(F call) {
        try {
            call();
        } catch (const Platform::Exception& e) {
            return e.Message();
        }
        return String("no error");
    }
};

TEST_F(IOFiles, TextWritersWriteTheTextAndOneLineFeedWithoutAMark) {
    IO::WriteTextFile(P("a.txt"), "ab");
    EXPECT_EQ(Get("a.txt"), "ab\n");
    IO::WriteTextFile(P("u.txt"), String(u"h\u00e9"));
    EXPECT_EQ(Get("u.txt"), "h\xC3\xA9\n");
    IO::WriteTextFile(P("null.txt"), String());
    EXPECT_EQ(Get("null.txt"), "\n");
}

TEST_F(IOFiles, AppendingAddsALineAndReplacingCutsTheRest) {
    struct Case {
        const char* name;
        std::function<void(const String&, const String&)> write;
        bool appends;
    };
    const Case cases[] = {
        {"AppendWriteTextFile(path)", [](const String& p, const String& c) { IO::AppendWriteTextFile(p, c); }, true},
        {"WriteTextFile(path, true)", [](const String& p, const String& c) { IO::WriteTextFile(p, c, true); }, true},
        {"WriteTextFile(path)", [](const String& p, const String& c) { IO::WriteTextFile(p, c); }, false},
        {"WriteTextFile(path, false)", [](const String& p, const String& c) { IO::WriteTextFile(p, c, false); }, false},
        {"OverwriteTextFile(path)", [](const String& p, const String& c) { IO::OverwriteTextFile(p, c); }, false},
        {"AppendWriteTextFile(folder, name)",
         [](const String& p, const String& c) {
             IO::AppendWriteTextFile(Platform::IO::Path::GetDirectoryName(p), Platform::IO::Path::GetFileName(p), c);
         },
         true},
        {"WriteTextFile(folder, name, true)",
         [](const String& p, const String& c) {
             IO::WriteTextFile(Platform::IO::Path::GetDirectoryName(p), Platform::IO::Path::GetFileName(p), c, true);
         },
         true},
        {"OverwriteTextFile(folder, name)",
         [](const String& p, const String& c) {
             IO::OverwriteTextFile(Platform::IO::Path::GetDirectoryName(p), Platform::IO::Path::GetFileName(p), c);
         },
         false},
    };
    for (const auto& c : cases) {
        Put("f.txt", "hello\n");
        c.write(P("f.txt"), "x");
        EXPECT_EQ(Get("f.txt"), c.appends ? "hello\nx\n" : "x\n") << c.name;
        fs::remove(tmp / "f.txt");
        c.write(P("f.txt"), "a");
        c.write(P("f.txt"), "b");
        EXPECT_EQ(Get("f.txt"), c.appends ? "a\nb\n" : "b\n") << c.name;
    }
}

TEST_F(IOFiles, ThreeTextsAlwaysMeanFolderNameAndText) {
    IO::WriteTextFile(N("dir").c_str(), "name.txt", "ctx");
    EXPECT_EQ(Get("dir/name.txt"), "ctx\n");
    EXPECT_FALSE(fs::is_regular_file(tmp / "dir"));
}

TEST_F(IOFiles, WritersMakeTheFolderButABareNameIsRefusedFirst) {
    IO::WriteTextFile(P("new/deeper/t.txt"), "x");
    EXPECT_EQ(Get("new/deeper/t.txt"), "x\n");
    IO::WriteBinaryFile(Bytes("b"), P("bin/b.dat"));
    EXPECT_EQ(Get("bin/b.dat"), "b");
    IO::WriteTextFile(P("folder"), "n.txt", "y");
    EXPECT_EQ(Get("folder/n.txt"), "y\n");
    EXPECT_FALSE(Has("new/x"));
    EnterTmp();
    EXPECT_THROW(IO::WriteTextFile("bare.txt", "x"), ArgumentException);
    EXPECT_THROW(IO::WriteBinaryFile(Bytes("x"), "bare.bin"), ArgumentException);
    EXPECT_THROW(IO::WriteFile(Bytes("x"), "bare.bin"), ArgumentException);
    EXPECT_THROW(IO::WriterFormattedBinary("bare.bin", Value(1)), ArgumentException);
    EXPECT_THROW(IO::WriteTextFile("", "n.txt", "x"), ArgumentException);
    EXPECT_FALSE(Has("bare.txt"));
    EXPECT_FALSE(Has("bare.bin"));
}

TEST_F(IOFiles, AFolderAndNameFormMakesOnlyTheFolderItWasGiven) {
    EXPECT_THROW(IO::WriteTextFile(P("f"), "sub/n.txt", "x"), DirectoryNotFoundException);
    EXPECT_TRUE(fs::is_directory(tmp / "f"));
}

TEST_F(IOFiles, WriteBinaryFileReplacesWhileWriteFileWritesOverTheStart) {
    Put("b", "12345");
    IO::WriteBinaryFile(Bytes("ab"), P("b"));
    EXPECT_EQ(Get("b"), "ab");
    Put("w", "12345");
    IO::WriteFile(Bytes("ab"), P("w"));
    EXPECT_EQ(Get("w"), "ab345");
    Put("w0", "12345");
    IO::WriteFile(Bytes("ab"), P("w0"), 0);
    EXPECT_EQ(Get("w0"), "ab345");
}

TEST_F(IOFiles, WriteFileFromAPositionWritesAllBytesThere) {
    Put("w", "12345");
    IO::WriteFile(Bytes("ab"), P("w"), 2);
    EXPECT_EQ(Get("w"), "12ab5");
    IO::WriteFile(Bytes("xy"), P("w"), 7);
    EXPECT_EQ(Get("w"), std::string("12ab5\0\0xy", 9));
    IO::WriteFile(Bytes("n"), P("new/n"), 1);
    EXPECT_EQ(Get("new/n"), std::string("\0n", 2));
}

TEST_F(IOFiles, ANegativeWritePositionIsRefusedBeforeTheFileIsTouched) {
    EXPECT_THROW(IO::WriteFile(Bytes("ab"), P("d/w"), -1), ArgumentOutOfRangeException);
    EXPECT_FALSE(Has("d"));
}

TEST_F(IOFiles, ReadersReturnEveryByte) {
    const std::string data("\0\x01\xFFtail", 7);
    Put("r", data);
    const auto expected = Bytes(data);
    EXPECT_EQ(IO::ReadFile(P("r")), expected);
    EXPECT_EQ(IO::ReadBinaryFile(P("r")), expected);
    Put("empty", "");
    EXPECT_TRUE(IO::ReadFile(P("empty")).empty());
}

// The system makes these files as they are read, and gives their length as 0.
TEST_F(IOFiles, ReadFileAndReadTextFileContentReadFilesWhoseLengthReadsZeroToTheirEnd) {
    std::string comm;
    std::getline(std::ifstream("/proc/self/comm"), comm);
    struct Case {
        const char* name;
        std::function<std::string()> read;
        std::string begins;
    };
    const Case cases[] = {
        {"ReadFile of the process status",
         [] {
             const auto b = IO::ReadFile(String("/proc/self/status"));
             return std::string(b.begin(), b.end());
         },
         "Name:"},
        {"ReadFile of the process name",
         [] {
             const auto b = IO::ReadFile(String("/proc/self/comm"));
             return std::string(b.begin(), b.end());
         },
         comm + "\n"},
        {"ReadTextFileContent of the process name",
         [] { return IO::ReadTextFileContent(String("/proc/self/comm")).ToUtf8(); }, comm + "\n"},
        {"ReadTextFileContent of a folder and a name",
         [] { return IO::ReadTextFileContent(String("/proc/self"), String("comm")).ToUtf8(); }, comm + "\n"},
    };
    ASSERT_FALSE(comm.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read().rfind(c.begins, 0), 0u);
    }
    // ReadBinaryFile reads the length the file has at this moment.
    EXPECT_TRUE(IO::ReadBinaryFile(String("/proc/self/comm")).empty());
}

TEST_F(IOFiles, MissingFilesRaiseTheFixedTexts) {
    EXPECT_EQ(MessageOf([&] { IO::ReadFile(P("m")); }), String("File full path is invalid ! "));
    EXPECT_EQ(MessageOf([&] { IO::ReadFile(P()); }), String("File full path is invalid ! "));  // a folder
    EXPECT_EQ(MessageOf([&] { IO::ReadBinaryFile(P("m")); }), String("ReadBinaryFile path not exist !") + P("m"));
    EXPECT_EQ(MessageOf([&] { IO::ReadTextFileContent(P("m")); }),
              String("ReadTextFileContent path not exist !") + P("m"));
    EXPECT_EQ(MessageOf([&] { IO::ReadTextFileContent(P("nodir"), "x"); }),
              String("ReadTextFileContent folder path not exist !") + P("nodir"));
    EXPECT_EQ(MessageOf([&] { IO::ReadTextFileContent(P(), "x"); }),
              String("ReadTextFileContent path not exist !") + P("x"));
    EXPECT_THROW(IO::ReadFile(P("nodir/m")), IOException);
}

TEST_F(IOFiles, TheReadWriteReadersNeedWritePermissionWhileReadFileDoesNot) {
    Put("ro", "data");
    auto fault = ReadOnly("ro");
    EXPECT_EQ(IO::ReadFile(P("ro")), Bytes("data"));
    EXPECT_THROW(IO::ReadBinaryFile(P("ro")), UnauthorizedAccessException);
    EXPECT_THROW(IO::ReadTextFileContent(P("ro")), UnauthorizedAccessException);
    EXPECT_THROW(IO::ReadFormattedBinary(P("ro")), UnauthorizedAccessException);
}

TEST_F(IOFiles, TheExclusiveReadersConflictWithAnOpenHandle) {
    Put("f", "x");
    Platform::IO::FileStream other(P("f"), Platform::IO::FileMode::Open, Platform::IO::FileAccess::Read,
                                   Platform::IO::FileShare::ReadWrite);
    EXPECT_THROW(IO::ReadBinaryFile(P("f")), SharingViolationException);
    EXPECT_THROW(IO::ReadTextFileContent(P("f")), SharingViolationException);
    EXPECT_THROW(IO::WriteBinaryFile(Bytes("y"), P("f")), SharingViolationException);
    EXPECT_EQ(Get("f"), "x");
    EXPECT_NO_THROW(IO::ReadFile(P("f")));
    EXPECT_NO_THROW(IO::AppendWriteTextFile(P("f"), "y"));
}

TEST_F(IOFiles, ReadTextFileContentHonoursByteOrderMarks) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBFhi", u"hi"},
        {std::string("\xFF\xFEh\0i\0", 6), u"hi"},
        {std::string("\xFE\xFF\0h\0i", 6), u"hi"},
        {std::string("\xFF\xFE\0\0h\0\0\0", 8), u"h"},
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"", u""},
    };
    for (const auto& c : cases) {
        Put("t", c.bytes);
        EXPECT_EQ(IO::ReadTextFileContent(P("t")).View(), c.text);
    }
    Put("d/n.txt", "in folder");
    EXPECT_EQ(IO::ReadTextFileContent(P("d"), "n.txt"), String("in folder"));
}

TEST_F(IOFiles, ATextWrittenReadsBackTheSame) {
    const String text(u"line one\nz\u00fcrich \U0001F600");
    IO::WriteTextFile(P("t"), text);
    EXPECT_EQ(IO::ReadTextFileContent(P("t")), text + String("\n"));
}

TEST_F(IOFiles, ClearTextContextEmptiesOnlyAnExistingFile) {
    EXPECT_FALSE(IO::ClearTextContext(P("m")));
    EXPECT_FALSE(Has("m"));
    Put("f", "content");
    EXPECT_TRUE(IO::ClearTextContext(P("f")));
    EXPECT_TRUE(Has("f"));
    EXPECT_EQ(Get("f"), "");
}

TEST_F(IOFiles, DeleteFileTellsWhetherThereWasAFile) {
    EXPECT_FALSE(IO::DeleteFile(P("m")));
    EXPECT_FALSE(IO::DeleteFile(P()));  // a folder is no file
    Put("f", "x");
    EXPECT_TRUE(IO::DeleteFile(P("f")));
    EXPECT_FALSE(Has("f"));
}

TEST_F(IOFiles, RenameFileReplacesATargetOfTheNewName) {
    Put("d/a.txt", "A");
    Put("d/b.txt", "B");
    IO::RenameFile(P("d/a.txt"), "b.txt");
    EXPECT_FALSE(Has("d/a.txt"));
    EXPECT_EQ(Get("d/b.txt"), "A");
}

TEST_F(IOFiles, RenamingAMissingFileNeverDestroysAFileOfTheNewName) {
    Put("d/save.dat", "progress");
    IO::RenameFile(P("d/missing.dat"), "save.dat");
    EXPECT_EQ(Get("d/save.dat"), "progress");
    EXPECT_FALSE(Has("d/missing.dat"));
    IO::RenameFile(P("d/missing.dat"), "fresh.dat");
    EXPECT_TRUE(Has("d/fresh.dat"));
    EXPECT_EQ(Get("d/fresh.dat"), "");
}

TEST_F(IOFiles, RenamingAFileToItsOwnNameKeepsItsContent) {
    Put("d/a.txt", "A");
    IO::RenameFile(P("d/a.txt"), "a.txt");
    EXPECT_EQ(Get("d/a.txt"), "A");
    IO::RenameFile(P("d/a.txt"), "./a.txt");
    EXPECT_EQ(Get("d/a.txt"), "A");
}

TEST_F(IOFiles, RenamingAFolderIsRefusedAndMakesNothing) {
    fs::create_directories(tmp / "d/sub");
    EXPECT_THROW(IO::RenameFile(P("d/sub"), "x"), UnauthorizedAccessException);
    EXPECT_FALSE(Has("d/x"));
}

TEST_F(IOFiles, ARootedNewNameMovesTheFileThere) {
    Put("d/a.txt", "A");
    fs::create_directories(tmp / "e");
    IO::RenameFile(P("d/a.txt"), P("e/moved.txt"));
    EXPECT_EQ(Get("e/moved.txt"), "A");
    EXPECT_FALSE(Has("d/a.txt"));
}

TEST_F(IOFiles, ReadsOfTwoGigabytesOrMoreAreRefusedNotCut) {
    {
        // Sparse: 4 GiB + 3 bytes would wrap to 3 in a 32-bit count.
        Platform::IO::FileStream f(P("huge"), Platform::IO::FileMode::Create, Platform::IO::FileAccess::ReadWrite,
                                   Platform::IO::FileShare::None);
        f.SetLength((std::int64_t{1} << 32) + 3);
    }
    EXPECT_THROW(IO::ReadBinaryFile(P("huge")), IOException);
    EXPECT_THROW(IO::ReadFile(P("huge")), IOException);
    EXPECT_THROW(IO::ReadTextFileContent(P("huge")), IOException);
    // The failed reads closed their handles: an exclusive open is granted.
    EXPECT_NO_THROW(Platform::IO::FileStream(P("huge"), Platform::IO::FileMode::Open,
                                             Platform::IO::FileAccess::ReadWrite, Platform::IO::FileShare::None));
}

// A class the object-graph writer refuses: it is not registered as serializable.
class NotSerializable : public Platform::Object {};

TEST_F(IOFiles, AFailedGraphWriteLeavesTheOldFileUntouched) {
    Put("save.dat", "the previous good stream");
    EXPECT_THROW(IO::WriterFormattedBinary(P("save.dat"), Value(std::make_shared<NotSerializable>())),
                 SerializationException);
    EXPECT_THROW(IO::WriterFormattedBinary(P("new"), "save.dat", Value(std::make_shared<NotSerializable>())),
                 SerializationException);
    EXPECT_EQ(Get("save.dat"), "the previous good stream");
    EXPECT_FALSE(Has("new"));
}

TEST_F(IOFiles, FormattedBinaryOfAMissingFileIsNull) { EXPECT_TRUE(IO::ReadFormattedBinary(P("missing")).IsNull()); }

}  // namespace
