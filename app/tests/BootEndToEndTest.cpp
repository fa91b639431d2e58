// The app booted end to end, as `make run` does, from the content of this build:
// over the local folder and over a local HTTP server, a second boot from the
// cache, and the failures a user can meet (plain http refused, a tampered
// bundle, a catalogue signed by another key, a spoiled cached bundle, a login
// scene that cannot be opened), each ending on the failure screen with one
// error entry that names what failed and the game never started.
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/AppProcess.h"
#include "app/tests/FolderServer.h"
#include "platform/content/CatalogueFile.h"
#include "platform/content/build/Signing.h"
#include "platform/content/tests/Republish.h"
#include "platform/tests/TempFolder.h"

namespace fs = std::filesystem;
using AppProcess::ReadAll;

namespace {

void WriteAll(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary | std::ios::trunc) << s; }

struct AppRun {
    int status = -1;
    std::string out;
    bool Has(const std::string& text) const { return out.find(text) != std::string::npos; }
    // The lines of the log's error entries.
    std::vector<std::string> Errors() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Error: ", 0) == 0) lines.push_back(line);
        return lines;
    }
};

class BootTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_ = nlohmann::json::parse(ReadAll(ORVANE_APP_SETTINGS));
        settings_["persistentFolder"] = (root_ / "persistent").string();
    }
    // A copy of the build's server side that a test may spoil.
    fs::path ServerCopy() {
        fs::path copy = root_ / "server";
        fs::copy(fs::path(settings_["contentServer"].get<std::string>().substr(7)), copy, fs::copy_options::recursive);
        return copy;
    }

    AppRun Boot(std::vector<std::string> args) {
        WriteAll(root_ / "settings.json", settings_.dump());
        std::vector<std::string> argv = {
            ORVANE_APP,      "--settings", (root_ / "settings.json").string(), "--press-clear", "--game-frames", "10",
            "--max-seconds", "60"};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string log = (root_ / "out.txt").string();
        AppRun r;
        r.status = AppProcess::Run(argv, log);
        r.out = ReadAll(log);
        // The app's VM makes the JNI checks of the test's environment; none may report.
        for (const char* report : {" in native method", "WARNING: JNI local refs"})
            EXPECT_FALSE(r.Has(report)) << r.out;
        return r;
    }

    const PlatformTest::TempFolder root_;
    nlohmann::json settings_;
};

constexpr const char* kDownloadDone = "\xE4\xB8\x8B\xE8\xBD\xBD\xE5\xAE\x8C\xE6\x88\x90";
constexpr const char* kNoChange =
    "[test] UpdateAllAsset\xEF\xBC\x8C \xE6\x97\xA0\xE8\xB5\x84\xE6\xBA\x90\xE6\x9B\xB4\xE6\x96\xB0";

TEST_F(BootTest, TheFirstBootDownloadsAndTheSecondBootsFromTheCache) {
    AppRun first = Boot({});
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_TRUE(first.Has("Need Download Assets Size ")) << first.out;
    EXPECT_TRUE(first.Has(kDownloadDone));
    EXPECT_TRUE(first.Has("LoadMetadataForAOTAssembly:Orvane.Core. mode:SuperSet ret:Ok"));
    EXPECT_TRUE(first.Has("[MainGame] MainGameModule started"));
    AppRun second = Boot({});
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_TRUE(second.Has(kNoChange)) << second.out;
    EXPECT_FALSE(second.Has("Need Download"));
    EXPECT_TRUE(second.Has("[velm] VelmModule started"));
}

TEST_F(BootTest, TheContentComesOverALocalHttpServerWhenPlainHttpIsAllowed) {
    FolderServer server(ServerCopy());
    AppRun r = Boot({"--server", server.Url(), "--allow-http"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.Has(kDownloadDone)) << r.out;
    EXPECT_TRUE(r.Has("[appcontent] AppContentModule started"));
}

// The maker's key of this build, beside its public key.
std::string PrivateKey(const nlohmann::json& settings) {
    return ReadAll(fs::path(settings["publicKeyFile"].get<std::string>()).parent_path() / "content-private.pem");
}

// A bundle of the server's catalogue, by name.
Platform::Content::BundleEntry BundleOf(const fs::path& server, const std::string& name) {
    for (const auto& b : Platform::Content::ParseCatalogue(ReadAll(server / "MainGame.json")).bundles)
        if (b.name == name) return b;
    return {};
}

struct Spoil {
    const char* name;
    // Spoils the server's copy before the boot.
    void (*server)(const fs::path& server, const nlohmann::json& settings);
    // Spoils the cache that a first, good boot left (none: no first boot).
    void (*cache)(const fs::path& persistent, const fs::path& server);
    const char* error;     // the start of the one error entry
    const char* because;   // what it goes on to name
    bool reachesGameCode;  // the update ended and the game code was asked for
};

void FlipHotfixBundle(const fs::path& server, const nlohmann::json&) {
    for (const auto& e : fs::recursive_directory_iterator(server / "bundles"))
        if (e.path().filename().string().rfind("hotfix_", 0) == 0) {
            std::string bytes = ReadAll(e.path());
            bytes[bytes.size() / 2] ^= 0x5A;
            WriteAll(e.path(), bytes);
        }
}

void SignWithAnotherKey(const fs::path& server, const nlohmann::json&) {
    const std::string text = ReadAll(server / "MainGame.json");
    const auto other = Platform::Content::GenerateKeyPair();
    WriteAll(server / "MainGame.sig",
             Platform::Content::Sign(other.privatePem, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
}

// A cached bundle whose bytes changed on the disk, its size kept.
void FlipCachedHotfixBundle(const fs::path& persistent, const fs::path& server) {
    const fs::path cached = persistent / "content" / "bundles" / (BundleOf(server, "hotfix").sha256 + ".bundle");
    std::string bytes = ReadAll(cached);
    bytes[bytes.size() / 2] ^= 0x5A;
    WriteAll(cached, bytes);
}

// A login scene that names a component type no unit registers, signed by the
// maker: the catalogue verifies, the scene cannot be opened.
void LoginWithAnUnknownType(const fs::path& server, const nlohmann::json& settings) {
    ContentTest::ReplaceAssetOfKey(server, "MainGame", "Login",
                                   R"({"objects":[{"name":"Odd","components":[{"type":"Game.NoSuchComponent"}]}]})",
                                   PrivateKey(settings));
}

TEST_F(BootTest, SpoiledContentEndsOnTheFailureScreenWithOneErrorNamingWhatFailed) {
    const Spoil spoils[] = {
        {"tampered bundle", FlipHotfixBundle, nullptr,
         "Error: [CatalogUpdateErrorEvent]DownloadDependenciesAsync Error: ",
         "bundle 'hotfix' of catalogue 'MainGame' does not match its SHA-256", false},
        {"another key", SignWithAnotherKey, nullptr, "Error: [CatalogUpdateErrorEvent]UpdateCatalogs Error: ",
         "catalogue 'MainGame' does not verify against its signature", false},
        {"spoiled cached bundle", nullptr, FlipCachedHotfixBundle,
         "Error: [test] StartGame: code unit appcontent could not be loaded: ",
         "bundle 'hotfix' does not match its SHA-256 (catalogue 'MainGame')", true},
        {"login scene naming an unknown type", LoginWithAnUnknownType, nullptr,
         "Error: [test] StartGame: scene Login could not be opened: ", "unknown component type 'Game.NoSuchComponent'",
         true},
    };
    for (const auto& s : spoils) {
        SCOPED_TRACE(s.name);
        fs::remove_all(root_ / "server");
        fs::remove_all(root_ / "persistent");
        fs::path server = ServerCopy();
        if (s.server) s.server(server, settings_);
        if (s.cache) {
            AppRun first = Boot({"--server", "file://" + server.string()});
            ASSERT_EQ(first.status, 0) << first.out;
            s.cache(root_ / "persistent", server);
        }
        AppRun r = Boot({"--server", "file://" + server.string()});
        EXPECT_EQ(r.status, 1) << r.out;
        const auto errors = r.Errors();
        ASSERT_EQ(errors.size(), 1u) << r.out;
        EXPECT_EQ(errors[0].rfind(s.error, 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(s.because), std::string::npos) << errors[0];
        EXPECT_EQ(r.Has("[test] StartGame!!!"), s.reachesGameCode) << r.out;
        EXPECT_FALSE(r.Has("Module started")) << r.out;
    }
}

TEST_F(BootTest, PlainHttpIsRefusedUnlessTheSettingsAllowIt) {
    FolderServer server(ServerCopy());
    AppRun r = Boot({"--server", server.Url()});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(r.Has("[CatalogUpdateErrorEvent]CheckForCatalogUpdates Error: ")) << r.out;
}

}  // namespace
