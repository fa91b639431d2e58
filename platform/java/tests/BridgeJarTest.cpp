#include <gtest/gtest.h>

#include <filesystem>

#include "platform/java/JavaErrors.h"
#include "platform/java/JavaVm.h"
#include "platform/java/detail/BridgeJar.h"
#include "platform/tests/TempFolder.h"

namespace fs = std::filesystem;
using namespace Platform;
using namespace Platform::Java;

namespace {

// The bridge jar's place below a prefix (or the build folder), as the install
// rules put it.
const fs::path kJarInPrefix = fs::path("share") / "Orvane" / "java" / "orvane-platform-java.jar";

class BridgeJarTest : public ::testing::Test {
protected:
    const PlatformTest::TempFolder root_;
};

TEST_F(BridgeJarTest, TheBuildKeepsTheJarBesideTheLibraryWhereAnInstalledPrefixHasIt) {
    const fs::path folder = detail::LibraryFolder();
    EXPECT_TRUE(fs::exists(folder / "libOrvane.Platform.Java.so")) << folder;
    const fs::path jar = detail::FindBridgeJar("", folder);
    EXPECT_EQ(jar, (folder / ".." / kJarInPrefix).lexically_normal());
    EXPECT_TRUE(fs::is_regular_file(jar));
}

TEST_F(BridgeJarTest, AMovedBuildTreeOrPrefixFindsItsOwnJarRelativeToTheLibrary) {
    // The build tree keeps its libraries in bin/, an installed prefix in lib/.
    for (const char* libraryFolder : {"bin", "lib"}) {
        SCOPED_TRACE(libraryFolder);
        const fs::path moved = root_ / "moved" / libraryFolder;
        fs::create_directories(moved.parent_path() / kJarInPrefix.parent_path());
        fs::create_directories(moved);
        fs::copy_file(detail::FindBridgeJar("", detail::LibraryFolder()), moved.parent_path() / kJarInPrefix,
                      fs::copy_options::overwrite_existing);
        EXPECT_EQ(fs::path(detail::FindBridgeJar("", moved)), moved.parent_path() / kJarInPrefix);
    }
}

TEST_F(BridgeJarTest, AMissingJarIsAnErrorNamingThePathLookedFor) {
    fs::create_directories(root_ / "lib");
    try {
        detail::FindBridgeJar("", root_ / "lib");
        FAIL() << "no error";
    } catch (const JavaBridgeException& e) {
        EXPECT_EQ(e.Message(),
                  String("The Java bridge's jar was not found; looked for " + (root_ / kJarInPrefix).string()));
    }
}

TEST_F(BridgeJarTest, StartWithAJarThatIsNotThereRaisesNamingItAndStartsNoVm) {
    const bool running = JavaVm::IsRunning();
    const std::string jar = (root_ / "nowhere" / "bridge.jar").string();
    try {
        JavaVm::Start({.classPath = {}, .lookupPath = {}, .options = {}, .bridgeJar = jar});
        FAIL() << "no error";
    } catch (const JavaBridgeException& e) {
        EXPECT_EQ(e.Message(), String("The Java bridge's jar was not found; looked for " + jar));
    }
    EXPECT_EQ(JavaVm::IsRunning(), running);
}

}  // namespace
