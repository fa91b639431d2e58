// The boot scene's flow over the sample content of this build and the SDK's
// stand-ins: the exact log timeline of a boot that downloads, the splash
// timing, consent by message, and the failure screen with its clear button.
#include "platform/content/tests/ContentFixture.h"

#include <algorithm>
#include <sstream>

#include "AOT/AOTQelResponser.h"
#include "AOT/AotConstants.h"
#include "AOT/HotUpdateController.h"
#include "AOT/SceneCheck.h"
#include "QelBridge/tests/SdkFixture.h"
#include "platform/engine/Application.h"
#include "platform/ui/Widgets.h"

using namespace Platform;
using namespace Platform::Content;
using namespace ContentTest;
using nlohmann::json;

namespace {

std::vector<std::string> Split(const char* list) {
    std::vector<std::string> out;
    std::stringstream in(list);
    for (std::string s; std::getline(in, s, ',');) out.push_back(s);
    return out;
}

const std::string kCyan = "<b><color=cyan>[LOG]-->></color></b>";

class SceneCheckTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        QelTest::EnsureVm();
        Java::detail::ResetLookupLoader({QEL_SDK_STANDIN_JAR_PATH});
        standIn_ = Java::JavaClass::Find("com.felcor.qel.bridge.standin.StandIn");
        Qel::detail::ResetBridgeStateForTests();
        AotConstants::CatalogueVersion = nullptr;
        AotConstants::State = nullptr;
    }
    void TearDown() override {
        if (standIn_) standIn_->CallStatic("flush");
        Qel::detail::ResetBridgeStateForTests();
        ContentFixture::TearDown();
    }

    // The sample content: the app ships the login scene only, the server holds
    // the game code and the metadata too.
    void SampleContent(bool serverMovesOn = true, const std::string& stage = "dev") {
        const std::string dir = AOT_CONTENT_DIR;
        json hotfix = json::array(), aot = json::array();
        for (const auto& u : Split(AOT_GAME_UNITS))
            hotfix.push_back({{"path", "Assets/MainGame/Packs/HotfixDlls/Android/" + u + ".dll.bytes"},
                              {"file", std::string(dir).append("/HotfixDlls/").append(u).append(".dll.bytes")}});
        for (const auto& u : Split(AOT_METADATA_UNITS))
            aot.push_back({{"path", "Assets/MainGame/Packs/AotDlls/Android/" + u + ".dll.bytes"},
                           {"file", std::string(dir).append("/AotDlls/").append(u).append(".dll.bytes")}});
        for (auto& a : hotfix) Source(fs::path(a["file"].get<std::string>()).filename().string(), ReadAll(a["file"]));
        for (auto& a : aot) Source(fs::path(a["file"].get<std::string>()).filename().string(), ReadAll(a["file"]));
        for (auto* list : {&hotfix, &aot})
            for (auto& a : *list) a["file"] = fs::path(a["file"].get<std::string>()).filename().string();
        Source("login.json", ReadAll(dir + "/scenes/Login.json"));
        json scenes = {{"name", "scenes"}, {"scenes", {{{"name", "Login"}, {"file", "login.json"}}}}};
        json installed = {
            {"version", "1.0.0"}, {"stage", stage}, {"catalogues", {{{"id", "MainGame"}, {"bundles", {scenes}}}}}};
        json full = {
            {"version", "1.0.0"},
            {"stage", stage},
            {"catalogues",
             {{{"id", "MainGame"},
               {"bundles", {{{"name", "hotfix"}, {"assets", hotfix}}, {{"name", "aot"}, {"assets", aot}}, scenes}}}}}};
        Build(installed);
        if (serverMovesOn) Build(full, ServerDir(), 2000);
        Application::SetStreamingAssetsPath(AppDir().string());
        Application::SetPersistentDataPath(CacheDir().string());
        AssetCatalogue::Configure(Settings(FileServer()));
    }

    // The catalogue lacks the game code and the metadata: every unit reads as nothing.
    void ContentWithoutGameCode() {
        Source("login.json", R"({"objects":[]})");
        Build({{"version", "1.0.0"},
               {"catalogues",
                {{{"id", "MainGame"},
                  {"bundles", {{{"name", "scenes"}, {"scenes", {{{"name", "Login"}, {"file", "login.json"}}}}}}}}}}});
        Application::SetStreamingAssetsPath(AppDir().string());
        AssetCatalogue::Configure(Settings(FileServer()));
    }
    void ContentWithoutVersionFile() {
        ContentWithoutGameCode();
        fs::remove(AppDir() / "opv/catalogVerison.txt");
    }
    // The game code's bundle in the cache, of the right size, with one byte changed.
    void ContentWithASpoiledCache() {
        SampleContent();
        const json catalogue = json::parse(ReadAll(ServerDir() / "MainGame.json"));
        for (const auto& b : catalogue["bundles"])
            if (b["name"] == "hotfix") {
                std::string bytes = ReadAll(ServerDir() / b["address"].get<std::string>());
                bytes[bytes.size() / 2] ^= 0x5A;
                WriteAll(BundleCache() / (b["sha256"].get<std::string>() + ".bundle"), bytes);
            }
    }

    // The boot scene, made as the app's scene file makes it.
    void OpenBootScene(float splashTime = 2.0f) {
        auto canvas = SceneObject::Create("BootCanvas");
        auto child = [&](const char* name) {
            auto o = SceneObject::Create(name);
            o->transform()->SetParent(canvas->transform(), false);
            return o;
        };
        tip_ = child("TextTip")->AddComponent<Platform::UI::Label>();
        slider_ = child("SliderLoading")->AddComponent<Platform::UI::Slider>();
        auto splash = child("Splash")->AddComponent<Platform::UI::FadingGroup>();
        spine_ = child("Spine");
        spine_->SetActive(false);
        clear_ = child("BtnClear");
        auto bg = child("Bg")->AddComponent<Platform::UI::Image>();
        SceneObject::Create("QelSdkReceiver")->AddComponent<AOTQelResponser>();
        check_ = SceneObject::Create("SceneCheck")->AddComponent<SceneCheck>([&](SceneCheck& c) {
            c._btnClear = clear_;
            c._textTip = tip_;
            c.sliderLoading = slider_;
            c.splash = splash;
            c.splashDisplayTime = splashTime;
            c.spine = spine_;
            c.bg = bg;
        });
    }

    // Each case of a table on a fresh fixture: the first on this one, every
    // other after a tear-down and a set-up; a fatal failure ends the table.
    template <class Case, size_t N, class Run>
    void EachOnAFreshFixture(const Case (&cases)[N], Run run) {
        for (size_t i = 0; i < N && !HasFatalFailure(); ++i) {
            if (i > 0) {
                TearDown();
                SetUp();
                sink_->Clear();
            }
            run(cases[i]);
        }
    }

    bool RunUntil(const std::function<bool()>& done, int frames = 4000, float dt = 0.05f) {
        for (int i = 0; i < frames && !done(); ++i) {
            Engine::Step(dt);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    bool Logged(const std::string& text) const {
        for (const auto& e : sink_->Entries())
            if (e.message.ToUtf8() == text) return true;
        return false;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& e : sink_->Entries()) out.push_back(e.message.ToUtf8());
        return out;
    }

    std::shared_ptr<Java::JavaClass> standIn_;
    Ref<Platform::UI::Label> tip_;
    Ref<Platform::UI::Slider> slider_;
    Ref<SceneObject> spine_, clear_;
    Ref<SceneCheck> check_;
};

// The whole boot of a first start, line by line; "*" ends a line known only by its start.
TEST_F(SceneCheckTest, AFirstBootDownloadsLoadsTheGameAndOpensLogin) {
    SampleContent();
    OpenBootScene();
    std::vector<std::string> expected = {
        "[test] scene check 开始！",
        "[test] 合规情况 complianceDone: True",
        "[test] 用户已同意合规 直接 LoadVersion",
        "[test] LoadVersion, filePath: " + (AppDir() / "opv/catalogVerison.txt").string(),
        "[test] StartTask",
        kCyan + "Catalogue版本号: 1.0.0",
        "[test] StartUpdateAsset!!",
        "[test] StartCatalogAllUpdate!!",
        "[test] StartCoroutine!!",
        "[test] on UpdateAllAsset!!!",
        kCyan + "checkForCatalogUpdatesHandle Result Count 1 - CheckForCatalogUpdates (Succeeded)",
        "[test] CatalogCheckSuccess!!!",
        kCyan + "Need Download Assets Size *",
        kCyan + "下载完成",
        "[test] CatalogUpdateCompleteEvent!!!",
        "[test] LoadMetadataForAOTAssemblies",
    };
    for (const auto& u : AotConstants::AotMetaAssemblyFiles())
        expected.push_back("LoadMetadataForAOTAssembly:" + u + ". mode:SuperSet ret:Ok");
    expected.push_back("[test] StartGame!!!");

    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name() == String("Login"); }));
    const auto lines = Lines();
    ASSERT_GE(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const std::string& e = expected[i];
        if (e.ends_with("*")) EXPECT_EQ(lines[i].rfind(e.substr(0, e.size() - 1), 0), 0u) << i << ": " << lines[i];
        else EXPECT_EQ(lines[i], e) << i;
    }
    EXPECT_EQ(AotConstants::CatalogueVersion.ToUtf8(), "1.0.0");
    EXPECT_TRUE(slider_.IsMissing());  // the boot scene is gone with the swap
    // The controller and the scheduler's object outlive the boot scene.
    EXPECT_TRUE(SceneObject::Find("HotUpdateController"));
    EXPECT_TRUE(SceneObject::Find("CoroutineHelper"));
}

TEST_F(SceneCheckTest, TheSplashShowsAfterAPauseThenFadesBeforeTheUpdate) {
    SampleContent(false, "prod");
    OpenBootScene(1.0f);
    float shown = -1, hidden = -1, update = -1, start = -1;
    RunUntil(
        [&] {
            const float t = Time::time();
            if (start < 0 && Logged("[test] StartTask")) start = t;
            if (shown < 0 && spine_->activeSelf()) shown = t;
            if (shown >= 0 && hidden < 0 && !spine_->activeSelf()) hidden = t;
            if (update < 0 && Logged("[test] StartUpdateAsset!!")) update = t;
            return update >= 0;
        },
        400, 0.05f);
    ASSERT_GE(start, 0);
    EXPECT_NEAR(shown - start, 0.3f, 0.11f);
    EXPECT_NEAR(hidden - shown, 1.0f, 0.11f);
    EXPECT_NEAR(update - hidden, 0.3f, 0.11f);
    // A stage other than "dev" in any case writes no version line.
    for (const auto& l : Lines()) EXPECT_EQ(l.find("Catalogue版本号"), std::string::npos);
}

TEST_F(SceneCheckTest, WithoutConsentTheBootWaitsAndOnlyTheFirstMessageStartsIt) {
    SampleContent(false);
    standIn_->CallStatic("scriptReturn",
                         {String("ComplianceBridgeHelper"), String("getComplianceState"), String("false")});
    OpenBootScene();
    EXPECT_TRUE(Logged("[test] 合规情况 complianceDone: False"));
    EXPECT_TRUE(Logged("[test] 等待合规结果回调!"));
    for (int i = 0; i < 20; ++i) Engine::Step(0.05f);
    EXPECT_FALSE(Logged("[test] StartTask"));
    EXPECT_EQ(tip_->text().ToUtf8(), "正在检测更新...");
    Engine::SendMessage("QelSdkReceiver", "OnComplianceCallback", "");
    Engine::SendMessage("QelSdkReceiver", "OnComplianceCallback", "{\"again\":1}");
    ASSERT_TRUE(RunUntil([&] { return Logged("[test] StartTask"); }));
    const auto lines = Lines();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "[test] qel回调 OnQELComplianceEvent 用户同意合规， 开始 LoadVersion"),
        1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[test] qel回调 OnQELComplianceEvent 已合规，直接return"), 1);
}

TEST_F(SceneCheckTest, AFailedUpdateShowsTheFailureScreenAndTheClearButtonQuits) {
    SampleContent(false);
    AssetCatalogue::Configure(Settings(Content::FileUrl((root_ / "no-server").string())));
    OpenBootScene(0.1f);
    ASSERT_TRUE(RunUntil([&] { return clear_->activeSelf(); }, 400));
    EXPECT_EQ(tip_->text().ToUtf8(), "更新失败，请检查网络或修复后重启");
    EXPECT_FALSE(slider_->gameObject()->activeSelf());
    auto errors = EntriesOf(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message.ToUtf8().rfind("[CatalogUpdateErrorEvent]CheckForCatalogUpdates Error: ", 0), 0u);
    for (int i = 0; i < 10; ++i) Engine::Step(0.05f);
    EXPECT_FALSE(Logged("[test] StartGame!!!"));
    EXPECT_FALSE(Application::IsQuitRequested());
    check_->OnBtnClear();
    EXPECT_TRUE(Application::IsQuitRequested());
}

TEST_F(SceneCheckTest, AResourceKeyNamesAFileOfTheResourceFolderOnly) {
    const fs::path resources = AppDir() / "Resources" / "AotDlls" / "Android";
    fs::create_directories(resources / "sub");
    std::ofstream(resources / "unit.dll", std::ios::binary) << "unit";
    std::ofstream(resources / "sub" / "inner.dll", std::ios::binary) << "inner";
    std::ofstream(AppDir() / "secret.dll", std::ios::binary) << "secret";
    std::ofstream(AppDir().parent_path() / "outside.dll", std::ios::binary) << "outside";
    Application::SetStreamingAssetsPath(AppDir().string());
    auto text = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
    EXPECT_EQ(text(SceneCheck::ReadBytesFromResource("unit")), "unit");
    EXPECT_EQ(text(SceneCheck::ReadBytesFromResource("sub/inner")), "inner");
    EXPECT_EQ(text(SceneCheck::ReadBytesFromResource("sub/../unit")), "unit");
    EXPECT_TRUE(SceneCheck::ReadBytesFromResource("missing").empty());
    const std::string refused[] = {
        "../../../secret",
        "../../../../outside",
        "sub/../../Android/unit",
        (AppDir() / "secret").string(),
        (AppDir().parent_path() / "outside").string(),
    };
    for (const std::string& key : refused)
        EXPECT_THROW(SceneCheck::ReadBytesFromResource(key), ArgumentException) << key;
}

TEST_F(SceneCheckTest, TheBytesOfAKeyWithNoAssetAreAnEmptyBlockNotAnError) {
    ContentWithoutGameCode();
    EXPECT_TRUE(SceneCheck::ReadBytesFromCatalogue("MainGame").empty());
    EXPECT_TRUE(SceneCheck::ReadAotFromCatalogue("Platform.Protobuf").empty());
    EXPECT_TRUE(EntriesOf(LogType::Error).empty());
}

// The version file is read as a plain record: its two text keys fill the
// version and the state, anything else leaves them absent, and a text that is
// no JSON object is a warning the boot goes on after.
TEST_F(SceneCheckTest, TheVersionFileFillsTheVersionAndStateFromItsTextKeysOnly) {
    struct Case {
        const char* text;
        const char* version;  // nullptr: absent
        const char* state;
        bool warned;
    };
    const Case cases[] = {
        {R"({"Version":"2.0","Stage":"DEV","Other":[1,{"Version":"x"}]})", "2.0", "DEV", false},
        {R"({"Stage":"release"})", nullptr, "release", false},
        {R"({"Version":3,"Stage":null})", nullptr, nullptr, false},
        {R"(["1.0"])", nullptr, nullptr, true},
        {"", nullptr, nullptr, true},
        {R"({"Version":"2.0")", nullptr, nullptr, true},
    };
    EachOnAFreshFixture(cases, [&](const Case& c) {
        SCOPED_TRACE(c.text);
        ContentWithoutGameCode();
        WriteAll(AppDir() / "opv/catalogVerison.txt", c.text);
        OpenBootScene(0.1f);
        ASSERT_TRUE(RunUntil([&] { return Logged("[test] StartTask"); }, 400));
        EXPECT_EQ(AotConstants::CatalogueVersion, c.version ? String(c.version) : String());
        EXPECT_EQ(AotConstants::State, c.state ? String(c.state) : String());
        EXPECT_EQ(Logged("[test] LoadVersion: the version file is not a JSON object"), c.warned);
    });
}

// What the boot could not do is an entry that says why: the game code it could
// not load an error (and the failure screen, not a silent stop), a version file
// or a metadata blob it goes on without a warning.
TEST_F(SceneCheckTest, WhatTheBootCannotDoIsLoggedWithTheReason) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string error;    // the one error entry
        std::string warning;  // the start of a warning among them, if any
    };
    const std::string hotfixKey = "Assets/MainGame/Packs/HotfixDlls/Android/appcontent.dll.bytes";
    const std::string aotKey = "Assets/MainGame/Packs/AotDlls/Android/Platform.Protobuf.dll.bytes";
    const std::string noUnit =
        "[test] StartGame: code unit appcontent could not be loaded: no loaded catalogue lists the key '" + hotfixKey +
        "'";
    const Case cases[] = {
        {"a catalogue without the game code", [this] { ContentWithoutGameCode(); }, noUnit,
         "LoadMetadataForAOTAssembly:Platform.Protobuf cannot be read: no loaded catalogue lists the key '" + aotKey +
             "'"},
        {"no version file", [this] { ContentWithoutVersionFile(); }, noUnit,
         "[test] LoadVersion: the version file cannot be read: "},
        {"a spoiled cached bundle", [this] { ContentWithASpoiledCache(); },
         "[test] StartGame: code unit appcontent could not be loaded: bundle 'hotfix' does not match its SHA-256 "
         "(catalogue 'MainGame')",
         ""},
    };
    EachOnAFreshFixture(cases, [&](const Case& c) {
        SCOPED_TRACE(c.name);
        c.prepare();
        OpenBootScene(0.1f);
        ASSERT_TRUE(RunUntil([&] { return clear_->activeSelf(); }, 400));
        const auto errors = EntriesOf(LogType::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].message.ToUtf8(), c.error);
        if (!c.warning.empty()) {
            const auto warnings = EntriesOf(LogType::Warning);
            EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                                    [&](const LogEntry& w) { return w.message.ToUtf8().starts_with(c.warning); }));
        }
        for (int i = 0; i < 10; ++i) Engine::Step(0.05f);
        EXPECT_NE(SceneManager::GetActiveScene().name(), String("Login"));
    });
}

}  // namespace
