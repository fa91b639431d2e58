// The app's command line and settings, and how it ends when a failed boot shows
// the failure screen with nobody at a terminal: each run a separate process, as
// a user or CI meets it.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/tests/AppProcess.h"
#include "platform/content/build/Signing.h"
#include "platform/tests/TempFolder.h"

namespace fs = std::filesystem;
using AppProcess::ReadAll;

namespace {

void WriteAll(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary | std::ios::trunc) << s; }

struct AppOutput {
    int status = -1;
    std::string out;
    bool Has(const std::string& text) const { return out.find(text) != std::string::npos; }
};

class AppCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_ = nlohmann::json::parse(ReadAll(ORVANE_APP_SETTINGS));
        settings_["persistentFolder"] = (root_ / "persistent").string();
    }

    fs::path SettingsFile() {
        WriteAll(root_ / "settings.json", settings_.dump());
        return root_ / "settings.json";
    }

    // The app with these arguments; `streams` picks what is read back: "" both,
    // " 2>/dev/null" stdout only, " 2>&1 >/dev/null" stderr only. `environment`
    // adds variables ("NAME=value ").
    AppOutput App(const std::vector<std::string>& args, const std::string& streams = "",
                  const std::string& environment = "") {
        std::string command = environment + "exec '" ORVANE_APP "'";
        for (const auto& a : args) command += " '" + a + "'";
        const fs::path out = root_ / "out.txt";
        AppOutput r;
        r.status = AppProcess::Run({"/bin/sh", "-c", command + streams}, out);
        r.out = ReadAll(out);
        return r;
    }

    // A boot that ends on the failure screen, from stdin that is no terminal.
    AppOutput FailedBoot(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--settings", SettingsFile().string(), "--max-seconds", "60"};
        args.insert(args.end(), extra.begin(), extra.end());
        return App(args);
    }

    const PlatformTest::TempFolder root_;
    nlohmann::json settings_;
};

TEST_F(AppCommandLineTest, HelpPrintsTheUsageToStdoutAndEndsWithZeroWithoutASettingsFile) {
    AppOutput r = App({"--settings", (root_ / "none.json").string(), "--help"}, " 2>/dev/null");
    EXPECT_EQ(r.status, 0) << r.out;
    for (const char* option : {"--settings", "--server", "--allow-http", "--press-clear", "--game-frames",
                               "--max-seconds", "--timings", "Exit status"})
        EXPECT_TRUE(r.Has(option)) << option << "\n" << r.out;
}

TEST_F(AppCommandLineTest, ABadCommandLineIsAnErrorWithTheUsageOnStderrAndStatusTwo) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
        {{"--game-frames"}, "--game-frames"},
        {{"--game-frames", "0"}, "--game-frames"},
        {{"--max-seconds", "soon"}, "--max-seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        AppOutput err = App(c.args, " 2>&1 >/dev/null");
        EXPECT_EQ(err.status, 2);
        EXPECT_TRUE(err.Has(c.error)) << err.out;
        EXPECT_TRUE(err.Has("Usage: orvane_app")) << err.out;
        EXPECT_TRUE(App(c.args, " 2>/dev/null").out.empty());
    }
}

TEST_F(AppCommandLineTest, APublicKeySettingThatIsNoPublicKeyEndsWithStatusTwoAndLeavesTheCacheAlone) {
    const auto keys = Platform::Content::GenerateKeyPair();
    const fs::path marker = root_ / "persistent" / "content" / "bundles" / "kept.bundle";
    fs::create_directories(marker.parent_path());
    WriteAll(marker, "cached");
    WriteAll(root_ / "private.pem", keys.privatePem);
    const struct {
        const char* name;
        const char* key;
        std::string value;
    } cases[] = {
        {"no key at all", "publicKey", "garbage"},
        {"the private key as the public one", "publicKey", keys.privatePem},
        {"a key file holding the private key", "publicKeyFile", (root_ / "private.pem").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings_.erase("publicKey");
        settings_.erase("publicKeyFile");
        settings_[c.key] = c.value;
        AppOutput r = App({"--settings", SettingsFile().string(), "--press-clear"});
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_TRUE(r.Has("is no Ed25519 public key")) << r.out;
        EXPECT_FALSE(r.Has("[test] scene check")) << "the boot never starts\n" << r.out;
        EXPECT_EQ(ReadAll(marker), "cached");
        EXPECT_EQ(std::distance(fs::recursive_directory_iterator(root_ / "persistent"), {}), 3);
    }
}

TEST_F(AppCommandLineTest, AJavaVmThatCannotBeMadeEndsWithStatusTwoBeforeTheBootAndLeavesTheCacheAlone) {
    fs::create_directories(root_ / "persistent");
    WriteAll(root_ / "persistent" / "kept", "cached");
    // The VM refuses to start with an option it does not know.
    AppOutput r = App({"--settings", SettingsFile().string(), "--press-clear"}, "",
                      "JAVA_TOOL_OPTIONS=-XX:+NoSuchOptionOfThisVm ");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(r.Has("orvane_app: The Java VM could not be created.")) << r.out;
    EXPECT_FALSE(r.Has("[test] scene check")) << "the boot never starts\n" << r.out;
    EXPECT_EQ(ReadAll(root_ / "persistent" / "kept"), "cached");
}

TEST_F(AppCommandLineTest, AnUnknownSettingIsABadSetting) {
    settings_["allowPlainHtp"] = true;
    AppOutput r = App({"--settings", SettingsFile().string()});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_TRUE(r.Has("unknown setting \"allowPlainHtp\"")) << r.out;
}

TEST_F(AppCommandLineTest, AFailedBootWithoutATerminalSaysHowToClearAndEndsAtOnceWithStatusThree) {
    fs::create_directories(root_ / "persistent");
    WriteAll(root_ / "persistent" / "kept", "cached");
    AppOutput r = FailedBoot({"--server", "file://" + (root_ / "no-server").string()});
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_TRUE(r.Has("[CatalogUpdateErrorEvent]")) << r.out;
    EXPECT_TRUE(r.Has("run again with --press-clear")) << r.out;
    EXPECT_FALSE(r.Has("press Enter")) << r.out;
    EXPECT_FALSE(r.Has("the boot did not end")) << r.out;
    EXPECT_EQ(ReadAll(root_ / "persistent" / "kept"), "cached");
}

TEST_F(AppCommandLineTest, APlainHttpServerThatIsRefusedIsReportedWithHowToAllowIt) {
    // Refused before any connection is made: nothing needs to listen there.
    AppOutput r = FailedBoot({"--server", "http://127.0.0.1:9", "--press-clear"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(r.Has("scheme is not allowed")) << r.out;
    EXPECT_TRUE(r.Has("--allow-http")) << r.out;
    EXPECT_TRUE(r.Has("\"allowPlainHttp\": true")) << r.out;
}

}  // namespace
