// The test support the other tests stand on: a folder of the test's own that
// never lands in a shared or fallback place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(TempFolder, EachFolderIsNewAndNamedForItsTestAndGoesWithAllItHolds) {
    fs::path first, second;
    {
        const PlatformTest::TempFolder a, b;
        first = a.path(), second = b.path();
        EXPECT_NE(first, second);
        EXPECT_TRUE(fs::is_directory(first) && fs::is_empty(first));
        EXPECT_EQ(
            first.filename().string().rfind("TempFolder.EachFolderIsNewAndNamedForItsTestAndGoesWithAllItHolds.", 0),
            0u)
            << first;
        fs::create_directories(a / "deep" / "er");
        std::ofstream(a / "deep" / "er" / "file") << "x";
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST(TempFolder, AFolderIsMadeBelowItsParentEvenWhenThatIsMissing) {
    const PlatformTest::TempFolder outer;
    const PlatformTest::TempFolder inner(outer / "not" / "yet");
    EXPECT_EQ(inner.path().parent_path(), outer / "not" / "yet");
    EXPECT_TRUE(fs::is_directory(inner));
}

TEST(TempFolder, AFolderThatCannotBeMadeThrowsNamingWhere) {
    const PlatformTest::TempFolder outer;
    std::ofstream(outer / "file") << "a file where the folder should be";
    try {
        const PlatformTest::TempFolder never(outer / "file" / "below");
        FAIL() << "made " << never.path();
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find((outer / "file" / "below").string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(outer), fs::directory_iterator()), 1) << "nothing made beside";
}

}  // namespace
