#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/Errors.h"
#include "platform/io/FaultInjection.h"
#include "platform/io/FileStream.h"
#include "platform/tests/TempFolder.h"

using namespace Platform;
using namespace Platform::IO;

namespace {

class IoFileStream : public PlatformTest::TempFolderTest<> {};

std::span<const std::uint8_t> S(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST_F(IoFileStream, SharingDecidesWhichSecondOpenOfTheAppSucceeds) {
    Put("f", "x");
    struct Case {
        FileAccess firstAccess;
        FileShare firstShare;
        FileAccess secondAccess;
        FileShare secondShare;
        bool allowed;
    };
    using A = FileAccess;
    using Sh = FileShare;
    const Case cases[] = {
        {A::ReadWrite, Sh::None, A::Read, Sh::ReadWrite, false},
        {A::Read, Sh::ReadWrite, A::ReadWrite, Sh::None, false},
        {A::ReadWrite, Sh::ReadWrite, A::ReadWrite, Sh::ReadWrite, true},
        {A::Read, Sh::Read, A::Read, Sh::Read, true},
        {A::Read, Sh::Read, A::ReadWrite, Sh::ReadWrite, false},  // the first allows no writer
        {A::ReadWrite, Sh::ReadWrite, A::Read, Sh::Read, false},  // the second allows no writer
        {A::Read, Sh::ReadWrite, A::Read, Sh::Read, true},
    };
    for (const auto& c : cases) {
        FileStream first(P("f"), FileMode::Open, c.firstAccess, c.firstShare);
        if (c.allowed) {
            EXPECT_NO_THROW(FileStream(P("f"), FileMode::Open, c.secondAccess, c.secondShare));
        } else {
            EXPECT_THROW(FileStream(P("f"), FileMode::Open, c.secondAccess, c.secondShare), SharingViolationException);
        }
    }
    // Closed handles leave no trace.
    EXPECT_NO_THROW(FileStream(P("f"), FileMode::Open, A::ReadWrite, Sh::None));
}

TEST_F(IoFileStream, ARefusedCreateLeavesTheOtherHandlesFileWhole) {
    Put("f", "keep me");
    {
        FileStream reader(P("f"), FileMode::Open, FileAccess::Read, FileShare::Read);
        EXPECT_THROW(FileStream(P("f"), FileMode::Create, FileAccess::ReadWrite, FileShare::None),
                     SharingViolationException);
    }
    EXPECT_EQ(Get("f"), "keep me");
    // NOLINTNEXTLINE(bugprone-unused-raii): opening with Create is what empties the file
    FileStream(P("f"), FileMode::Create, FileAccess::ReadWrite,
               FileShare::None);  // NOLINT(bugprone-unused-raii): opening with Create is what empties the file; the
                                  // stream closes at once on purpose
    EXPECT_EQ(Get("f"), "");
}

TEST_F(IoFileStream, AnotherProcessSeesNoSharingAsAnExclusiveLock) {
    Put("f", "x");
    FileStream mine(P("f"), FileMode::Open, FileAccess::ReadWrite, FileShare::None);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(N("f").c_str(), O_RDONLY);
        const bool refused = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(IoFileStream, OpenFailuresHaveThePlatformsKinds) {
    EXPECT_THROW(FileStream(P("missing"), FileMode::Open, FileAccess::Read, FileShare::Read), FileNotFoundException);
    EXPECT_THROW(FileStream(P("no/such"), FileMode::OpenOrCreate, FileAccess::ReadWrite, FileShare::Read),
                 DirectoryNotFoundException);
    EXPECT_THROW(FileStream(P(), FileMode::Open, FileAccess::Read, FileShare::Read), UnauthorizedAccessException);
    EXPECT_THROW(FileStream(P(), FileMode::OpenOrCreate, FileAccess::ReadWrite, FileShare::Read),
                 UnauthorizedAccessException);
    Put("f", "x");
    EXPECT_THROW(FileStream(P("f"), FileMode::CreateNew, FileAccess::ReadWrite, FileShare::None), IOException);
    EXPECT_THROW(FileStream(String(""), FileMode::Open, FileAccess::Read, FileShare::Read), ArgumentException);
}

TEST_F(IoFileStream, AnInjectedAccessErrorHitsOnlyTheWritingOpen) {
    Put("f", "x");
    FaultScope fault([&](FsOp op, std::string_view p) { return op == FsOp::OpenWrite && p == N("f") ? EACCES : 0; });
    EXPECT_NO_THROW(FileStream(P("f"), FileMode::Open, FileAccess::Read, FileShare::Read));
    EXPECT_THROW(FileStream(P("f"), FileMode::Open, FileAccess::ReadWrite, FileShare::Read),
                 UnauthorizedAccessException);
}

TEST_F(IoFileStream, ReadsWritesSeeksAndCuts) {
    FileStream f(P("f"), FileMode::OpenOrCreate, FileAccess::ReadWrite, FileShare::None);
    f.Write(S("hello"));
    f.Seek(1);
    f.Write(S("EL"));
    EXPECT_EQ(f.Position(), 3);
    f.Seek(7);
    f.Write(S("!"));  // the gap reads as zero bytes
    EXPECT_EQ(f.Length(), 8);
    f.Seek(0);
    const auto all = f.ReadToEnd();
    EXPECT_EQ(std::string(all.begin(), all.end()), std::string("hELlo\0\0!", 8));
    f.SetLength(2);
    EXPECT_EQ(f.Position(), 2);
    EXPECT_EQ(Get("f"), "hE");
    EXPECT_THROW(f.Seek(-1), ArgumentOutOfRangeException);
}

// A file that says 0 at open but holds bytes, as a /proc file does (here: one
// written after the open).
TEST_F(IoFileStream, ReadAllReadsAFileThatWasEmptyAtOpenToItsEndWithinTheLimit) {
    Put("grown", "");
    FileStream f(P("grown"), FileMode::Open, FileAccess::Read, FileShare::ReadWrite);
    const std::string body(100'000, 'g');  // more than one read's chunk
    Put("grown", body);
    EXPECT_TRUE(f.ReadAllFromOpenLength().empty());
    const auto all = f.ReadAll(body.size());
    EXPECT_EQ(std::string(all.begin(), all.end()), body);
    EXPECT_THROW(f.ReadAll(body.size() - 1), IOException);
}

TEST_F(IoFileStream, AReadOnlyHandleRefusesToWrite) {
    Put("f", "x");
    FileStream f(P("f"), FileMode::Open, FileAccess::Read, FileShare::Read);
    EXPECT_THROW(f.Write(S("y")), NotSupportedException);
    EXPECT_THROW(f.SetLength(0), NotSupportedException);
}

}  // namespace
