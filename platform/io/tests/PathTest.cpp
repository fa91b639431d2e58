#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/core/Errors.h"
#include "platform/io/Path.h"

using namespace Platform;
namespace Path = Platform::IO::Path;

namespace {

struct Pair {
    const char* in;
    const char* out;  // nullptr: a null result
};

TEST(IoPath, FullPathResolvesDotsLexicallyAndKeepsAWrittenTrailingSlash) {
    const Pair cases[] = {
        {"/a/b/..", "/a"},        {"/a/.", "/a"},     {"/a/./", "/a/"},  {"/a/b/../", "/a/"},
        {"/a//b", "/a/b"},        {"/a/b/", "/a/b/"}, {"/", "/"},        {"/..", "/"},
        {"/../../x", "/x"},       {"//", "/"},        {"/a/../..", "/"}, {"/a/b\\c", "/a/b\\c"},
        {"/a/.../b", "/a/.../b"},
    };
    for (const auto& c : cases) EXPECT_EQ(Path::GetFullPath(c.in), String(c.out)) << c.in;
}

TEST(IoPath, FullPathOfARelativePathStartsAtTheCurrentFolder) {
    const String cwd = Path::CurrentDirectory();
    EXPECT_EQ(Path::GetFullPath("."), cwd);
    EXPECT_EQ(Path::GetFullPath("x/y"), Path::GetFullPath(cwd + String("/x/y")));
    EXPECT_EQ(Path::GetFullPath("x/../y/"), Path::GetFullPath(cwd + String("/y/")));
}

TEST(IoPath, FullPathRefusesEmptyNullAndNulHoldingPaths) {
    EXPECT_THROW(Path::GetFullPath(String()), ArgumentNullException);
    EXPECT_THROW(Path::GetFullPath(""), ArgumentException);
    EXPECT_THROW(Path::GetFullPath("  "), ArgumentException);
    EXPECT_THROW(Path::GetFullPath(String(std::u16string(u"/a\0b", 4))), ArgumentException);
}

TEST(IoPath, FolderPartKeepsTheRootAndDropsOnlyTheName) {
    const Pair cases[] = {
        {"/a/b", "/a"},  {"/x.txt", "/"}, {"/a/b/", "/a/b"}, {"a", ""},    {"a/b", "a"},
        {"/a//b", "/a"}, {"/", nullptr},  {"//", nullptr},   {"//x", "/"}, {"a\\b", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Path::GetDirectoryName(c.in), c.out ? String(c.out) : String()) << c.in;
    EXPECT_TRUE(Path::GetDirectoryName(String()).IsNull());
    EXPECT_THROW(Path::GetDirectoryName(""), ArgumentException);
}

TEST(IoPath, FileNameIsWhatFollowsTheLastSlash) {
    EXPECT_EQ(Path::GetFileName("/a/b.txt"), String("b.txt"));
    EXPECT_EQ(Path::GetFileName("b.txt"), String("b.txt"));
    EXPECT_EQ(Path::GetFileName("/a/"), String(""));
}

TEST(IoPath, JoinSkipsEmptyPartsRestartsAtRootedOnesAndKeepsDoubledSeparators) {
    struct Case {
        std::vector<String> parts;
        const char* out;
    };
    const Case cases[] = {
        {{"a", "b", "c.txt"}, "a/b/c.txt"},
        {{"a", "", "b"}, "a/b"},
        {{"a", "/b"}, "/b"},
        {{"a/", "b"}, "a/b"},
        {{"a\\", "b"}, "a\\/b"},
        {{"a//", "b"}, "a//b"},
        {{"a", "b//c"}, "a/b//c"},
        {{"/x", "y", "/z", "w"}, "/z/w"},
        {{}, ""},
        {{"", ""}, ""},
        {{"a", ".."}, "a/.."},
    };
    for (const auto& c : cases) EXPECT_EQ(Path::Combine(c.parts), String(c.out)) << c.out;
    EXPECT_THROW(Path::Combine({"a", String()}), ArgumentNullException);
}

TEST(IoPath, ANameStaysBelowItsFolderUnlessItIsRootedOrClimbsAboveIt) {
    const std::pair<String, bool> cases[] = {
        {String("unit.dll"), true},
        {String("sub/unit.dll"), true},
        {String("sub/../unit.dll"), true},
        {String("./a//b/./c"), true},
        {String("...dll"), true},
        {String("..x/y"), true},
        {String(""), true},
        {String("../unit.dll"), false},
        {String("../../../etc/passwd"), false},
        {String("sub/../../unit.dll"), false},
        {String("a/./../.."), false},
        {String(".."), false},
        {String("/etc/passwd"), false},
        {String("//etc/passwd"), false},
        {String(std::u16string_view(u"unit\0../../x", 12)), false},
        {String(), false},
    };
    for (const auto& [name, below] : cases) EXPECT_EQ(Path::StaysBelow(name), below) << name.ToUtf8();
}

}  // namespace
