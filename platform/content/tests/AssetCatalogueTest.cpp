// The asset catalogue's operations over content the content tool's code built:
// installed catalogues, updates from a server, downloads, asset and scene loads,
// cache cleaning and the handles' rules.
#include "ContentFixture.h"

#include "platform/engine/Scene.h"

using namespace Platform;
using namespace Platform::Content;
using namespace ContentTest;
using nlohmann::json;

namespace {

const char* kCodeA = "Assets/Game/Code/A.dll.bytes";
const char* kCodeB = "Assets/Game/Code/B.dll.bytes";
const char* kBase = "Assets/Game/Base/base.txt";

class AssetCatalogueTest : public ContentFixture {
protected:
    // One catalogue "Game": bundle "code" (two assets, label "code"), bundle
    // "scenes" (the scene "Login"), bundle "base" shipped with the app.
    json Description(const std::string& codeA = "A-1") {
        Source("a.bytes", codeA);
        Source("b.bytes", Noise(3000, 2));
        Source("base.txt", "base text");
        Source("login.json", R"({"objects":[{"name":"LoginRoot"}]})");
        return json{
            {"version", "1.0.0"},
            {"stage", "dev"},
            {"catalogues",
             {{{"id", "Game"},
               {"bundles",
                {{{"name", "code"},
                  {"assets",
                   {{{"path", kCodeA}, {"file", "a.bytes"}, {"keys", {"code"}}},
                    {{"path", kCodeB}, {"file", "b.bytes"}, {"keys", {"code"}}}}}},
                 {{"name", "scenes"}, {"scenes", {{{"name", "Login"}, {"file", "login.json"}}}}},
                 {{"name", "base"}, {"installed", true}, {"assets", {{{"path", kBase}, {"file", "base.txt"}}}}}}}}}}};
    }

    std::vector<Value> AllKeys() {
        auto init = AssetCatalogue::InitializeAsync();
        auto keys = init.Result().Keys();
        AssetCatalogue::Release(init);
        return keys;
    }

    std::string LoadText(const char* key) {
        auto h = AssetCatalogue::LoadTextAssetAsync(Value(key));
        h.WaitForCompletion();
        EXPECT_EQ(h.Status(), OperationStatus::Succeeded) << h.OperationException().ToUtf8();
        std::string s = h.Result().text().ToUtf8();
        AssetCatalogue::Release(h);
        return s;
    }
};

TEST_F(AssetCatalogueTest, InitialiseViewsTheInstalledKeysInStableOrderAndLocatesThem) {
    Build(Description());
    AssetCatalogue::Configure(Settings(FileServer()));
    auto init = AssetCatalogue::InitializeAsync();
    ASSERT_TRUE(init.IsValid());
    ASSERT_EQ(init.Status(), OperationStatus::Succeeded) << init.OperationException().ToUtf8();

    const Locator& loc = init.Result();
    std::vector<std::string> keys;
    for (const auto& k : loc.Keys()) keys.push_back(k.Get<String>().ToUtf8());
    EXPECT_EQ(keys, (std::vector<std::string>{kBase, kCodeA, kCodeB, "Login", "Scenes/Login.scene.json", "code"}));

    auto code = loc.Locate(Value("code"));
    ASSERT_TRUE(code.has_value());
    ASSERT_EQ(code->size(), 2u);
    EXPECT_EQ((*code)[0].ToString().ToUtf8(), kCodeA);
    EXPECT_EQ((*code)[1].BundleName.ToUtf8(), "code");
    EXPECT_FALSE(loc.Locate(Value("nothing")).has_value());
    EXPECT_FALSE(loc.Locate(Value(int32_t{5})).has_value());
    // The version file for the boot.
    EXPECT_EQ(json::parse(ReadAll(AppDir() / "opv" / "catalogVerison.txt")),
              (json{{"Version", "1.0.0"}, {"Stage", "dev"}}));
}

TEST_F(AssetCatalogueTest, CheckListsNothingWhenTheServerHoldsTheInstalledContent) {
    Build(Description());
    AssetCatalogue::Configure(Settings(FileServer()));
    auto check = AssetCatalogue::CheckForCatalogUpdates();
    ASSERT_TRUE(RunUntilDone(check));
    EXPECT_EQ(check.Status(), OperationStatus::Succeeded) << check.OperationException().ToUtf8();
    EXPECT_TRUE(check.Result().empty());
}

TEST_F(AssetCatalogueTest, AChangedCatalogueIsFoundUpdatedDownloadedAndServedFromTheCacheAfterARestart) {
    Build(Description("A-1"));
    Build(Description("A-2 changed"), ServerDir(), 2000);  // the server moves on
    TestServer server(ServerDir());
    auto settings = Settings(server.Url());
    settings.allowPlainHttp = true;
    AssetCatalogue::Configure(settings);

    auto check = AssetCatalogue::CheckForCatalogUpdates();
    ASSERT_TRUE(RunUntilDone(check));
    ASSERT_EQ(check.Status(), OperationStatus::Succeeded) << check.OperationException().ToUtf8();
    ASSERT_EQ(check.Result(), std::vector<String>{String("Game")});

    auto update = AssetCatalogue::UpdateCatalogs(check.Result());
    ASSERT_TRUE(RunUntilDone(update));
    ASSERT_EQ(update.Status(), OperationStatus::Succeeded) << update.OperationException().ToUtf8();
    ASSERT_EQ(update.Result().size(), 1u);
    std::vector<Value> keys = update.Result()[0].Keys();

    auto size = AssetCatalogue::GetDownloadSizeAsync(keys);
    ASSERT_TRUE(RunUntilDone(size));
    // The code and scene bundles; the installed base bundle is on hand.
    int64_t expected = 0;
    for (const auto& e : fs::recursive_directory_iterator(ServerDir() / "bundles"))
        if (e.path().filename().string().rfind("base_", 0) != 0 && e.is_regular_file() &&
            ReadAll(ServerDir() / "Game.json").find(e.path().filename().string()) != std::string::npos)
            expected += static_cast<int64_t>(e.file_size());
    EXPECT_EQ(size.Result(), expected);
    EXPECT_GT(expected, 0);

    auto download = AssetCatalogue::DownloadDependenciesAsync(keys);
    EXPECT_FALSE(download.IsDone());
    ASSERT_TRUE(RunUntilDone(download));
    ASSERT_EQ(download.Status(), OperationStatus::Succeeded) << download.OperationException().ToUtf8();
    EXPECT_EQ(download.GetDownloadStatus().TotalBytes, expected);
    EXPECT_FLOAT_EQ(download.PercentComplete(), 1.0f);
    EXPECT_EQ(CachedBundles(), 2u);

    auto again = AssetCatalogue::GetDownloadSizeAsync(keys);
    EXPECT_EQ(again.Result(), 0);
    EXPECT_EQ(LoadText(kCodeA), "A-2 changed");
    EXPECT_EQ(LoadText(kBase), "base text");

    // A restart without a server: the cached catalogue and bundles serve.
    auto offline = Settings("");
    AssetCatalogue::Configure(offline);
    EXPECT_EQ(LoadText(kCodeA), "A-2 changed");
}

TEST_F(AssetCatalogueTest, AnInstalledCatalogueNewerThanTheCachedOneWins) {
    // An earlier app version updated its cache to build 2000; the new app brings build 3000.
    Build(Description("old install"));
    Build(Description("cached"), ServerDir(), 2000);
    AssetCatalogue::Configure(Settings(FileServer()));
    auto check = AssetCatalogue::CheckForCatalogUpdates();
    ASSERT_TRUE(RunUntilDone(check));
    auto update = AssetCatalogue::UpdateCatalogs(check.Result());
    ASSERT_TRUE(RunUntilDone(update));
    ASSERT_EQ(update.Status(), OperationStatus::Succeeded) << update.OperationException().ToUtf8();
    EXPECT_EQ(LoadText(kCodeA), "cached");

    fs::remove_all(AppDir() / "content");
    Build(Description("installed with the app"), {}, 3000);
    AssetCatalogue::Configure(Settings(FileServer()));
    EXPECT_EQ(LoadText(kCodeA), "installed with the app");
}

TEST_F(AssetCatalogueTest, AnAssetWhoseBundleIsNotOnHandIsFetchedWhileTheLoadIsWaitedFor) {
    Build(Description("fetched on demand"));
    AssetCatalogue::Configure(Settings(FileServer()));
    EXPECT_EQ(LoadText(kCodeA), "fetched on demand");
    EXPECT_EQ(CachedBundles(), 1u);
}

TEST_F(AssetCatalogueTest, LoadsThatFindNoAssetFailWithATextAndCountAsDone) {
    Build(Description());
    AssetCatalogue::Configure(Settings(FileServer()));
    struct Case {
        Value key;
        const char* text = nullptr;
    } cases[] = {{Value("Assets/None.dll.bytes"), "no loaded catalogue lists the key"},
                 {Value(int32_t{7}), "the key is not a text"}};
    for (const auto& c : cases) {
        auto h = AssetCatalogue::LoadTextAssetAsync(c.key);
        h.WaitForCompletion();
        EXPECT_TRUE(h.IsDone());
        EXPECT_EQ(h.Status(), OperationStatus::Failed);
        EXPECT_NE(h.OperationException().ToUtf8().find(c.text), std::string::npos) << h.OperationException().ToUtf8();
        EXPECT_TRUE(h.Result().bytes.empty());
        AssetCatalogue::Release(h);
    }
}

TEST_F(AssetCatalogueTest, OpeningASceneByKeyRegistersItsDataAndLoadsItInSingleMode) {
    Build(Description());
    AssetCatalogue::Configure(Settings(FileServer()));
    SceneObject::Create("FromTheOldScene");
    auto h = AssetCatalogue::LoadSceneAsync(String("Login"), LoadSceneMode::Single, true, 100);
    EXPECT_THROW(h.WaitForCompletion(), InvalidOperationException);
    ASSERT_TRUE(RunUntilDone(h));
    ASSERT_EQ(h.Status(), OperationStatus::Succeeded) << h.OperationException().ToUtf8();
    EXPECT_EQ(h.Result().name.ToUtf8(), "Login");
    EXPECT_EQ(SceneManager::GetActiveScene().name().ToUtf8(), "Login");
    auto roots = SceneManager::GetActiveScene().GetRootGameObjects();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->GetName().ToUtf8(), "LoginRoot");
    auto options = AssetCatalogue::SceneOptionsOf(h);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->priority, 100);
    EXPECT_TRUE(options->activateOnLoad);
}

TEST_F(AssetCatalogueTest, ASceneAssetWithAnUnknownTypeFailsItsOperationNamingTheType) {
    auto d = Description();
    Source("login.json", R"({"objects":[{"name":"R","components":[{"type":"No.Such.Component"}]}]})");
    Build(d);
    AssetCatalogue::Configure(Settings(FileServer()));
    auto h = AssetCatalogue::LoadSceneAsync(String("Login"));
    ASSERT_TRUE(RunUntilDone(h));
    EXPECT_EQ(h.Status(), OperationStatus::Failed);
    EXPECT_NE(h.OperationException().ToUtf8().find("No.Such.Component"), std::string::npos)
        << h.OperationException().ToUtf8();
}

TEST_F(AssetCatalogueTest, HandlesArePlainValuesAndReleasingTwiceOrAnInvalidOneDoesNothing) {
    Build(Description());
    AssetCatalogue::Configure(Settings(FileServer()));
    OperationHandle none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(none.IsDone());
    EXPECT_EQ(none.Status(), OperationStatus::None);
    EXPECT_EQ(none.ToString().ToUtf8(), "invalid handle");
    AssetCatalogue::Release(none);

    auto init = AssetCatalogue::InitializeAsync();
    auto copy = init;
    EXPECT_EQ(copy.ToString().ToUtf8(), "InitializeAsync (Succeeded)");
    AssetCatalogue::Release(init);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_THROW(copy.Result(), InvalidOperationException);
    AssetCatalogue::Release(copy);
    AssetCatalogue::Release(init);
    // A new operation is not reached through a released handle.
    auto next = AssetCatalogue::InitializeAsync();
    EXPECT_TRUE(next.IsValid());
    EXPECT_FALSE(copy.IsValid());
}

TEST_F(AssetCatalogueTest, WithoutSettingsEveryOperationGivesAnInvalidHandle) {
    AssetCatalogue::Shutdown();
    EXPECT_FALSE(AssetCatalogue::InitializeAsync().IsValid());
    EXPECT_FALSE(AssetCatalogue::CheckForCatalogUpdates().IsValid());
    EXPECT_FALSE(AssetCatalogue::LoadTextAssetAsync(Value("x")).IsValid());
}

TEST_F(AssetCatalogueTest, ABadPublicKeySettingFailsInitialiseWithoutNamingTheKey) {
    Build(Description());
    auto s = Settings(FileServer());
    s.publicKeyPem = "not a key";
    AssetCatalogue::Configure(s);
    auto init = AssetCatalogue::InitializeAsync();
    EXPECT_EQ(init.Status(), OperationStatus::Failed);
    EXPECT_EQ(init.OperationException().ToUtf8(), "the content public key setting is not an Ed25519 public key");
}

TEST_F(AssetCatalogueTest, CleaningTheCacheKeepsReferencedBundlesAndDropsTheRestAFewFramesLater) {
    Build(Description());
    AssetCatalogue::Configure(Settings(FileServer()));
    EXPECT_EQ(LoadText(kCodeA), "A-1");
    const std::string stale = std::string(64, 'a') + ".bundle";
    WriteAll(BundleCache() / stale, "old");
    WriteAll(BundleCache() / (std::string(64, 'b') + ".bundle.part"), "half");
    WriteAll(BundleCache() / "notes.txt", "not ours");

    auto clean = AssetCatalogue::CleanBundleCache();
    EXPECT_FALSE(clean.IsDone());
    ASSERT_TRUE(RunUntilDone(clean));
    EXPECT_TRUE(clean.Result());
    EXPECT_FALSE(fs::exists(BundleCache() / stale));
    EXPECT_FALSE(fs::exists(BundleCache() / (std::string(64, 'b') + ".bundle.part")));
    EXPECT_TRUE(fs::exists(BundleCache() / "notes.txt"));
    EXPECT_EQ(CachedBundles(), 1u);
}

}  // namespace
