// The content update controller over content the content tool's code built: the
// full update's timeline of log lines and events, the no-change and failure
// paths, the start and stop rules and the keyed selection.
#include "platform/content/tests/ContentFixture.h"

#include "AOT/HotUpdateController.h"

using namespace Platform;
using namespace Platform::Content;
using namespace ContentTest;
using nlohmann::json;

namespace {

class HotUpdateTest : public ContentFixture {
protected:
    // One catalogue "Game" with a downloadable bundle "code" and an installed one.
    json Description(const std::string& payload) {
        Source("a.bytes", payload);
        Source("base.txt", "base");
        return json{{"version", "1.0.0"},
                    {"stage", "dev"},
                    {"catalogues",
                     {{{"id", "Game"},
                       {"bundles",
                        {{{"name", "code"},
                          {"assets",
                           {{{"path", "Assets/MainGame/Packs/HotfixDlls/Android/MainGame.dll.bytes"},
                             {"file", "a.bytes"},
                             {"keys", {"maingame"}}}}}},
                         {{"name", "base"},
                          {"installed", true},
                          {"assets", {{{"path", "Assets/Base/base.txt"}, {"file", "base.txt"}}}}}}}}}}};
    }

    // Installed content at version 1; the server at version 2.
    void ServerMovesOn() {
        Build(Description("v1"));
        Build(Description(Noise(200000, 3)), ServerDir(), 2000);
        AssetCatalogue::Configure(Settings(FileServer()));
    }

    void Subscribe(const Ref<HotUpdateController>& c) {
        c->CatalogUpdateCompleteEvent += [this] { events_.push_back("complete"); };
        c->CatalogUpdateErrorEvent += [this](String m) { events_.push_back("error:" + m.ToUtf8()); };
        c->CatalogCheckSuccess += [this](String size, int64_t bytes) {
            events_.push_back("size:" + size.ToUtf8() + ":" + std::to_string(bytes));
        };
        c->CatalogAssetDownloadingEvent += [this](float f, String) { fractions_.push_back(f); };
    }

    bool RunUntil(const std::function<bool()>& done, int frames = 3000) {
        for (int i = 0; i < frames && !done(); ++i) {
            Engine::Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& e : sink_->Entries()) out.push_back(e.message.ToUtf8());
        return out;
    }

    std::vector<std::string> events_;
    std::vector<float> fractions_;
};

TEST_F(HotUpdateTest, TheFullUpdateDownloadsWhatChangedAndReportsInOrder) {
    ServerMovesOn();
    auto c = HotUpdateController::Instance();
    EXPECT_EQ(c->gameObject()->GetName().ToUtf8(), "HotUpdateController");
    Subscribe(c);
    c->StartCatalogAllUpdate();
    ASSERT_TRUE(RunUntil([&] { return !events_.empty() && events_.back() == "complete"; }))
        << ::testing::PrintToString(events_);

    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].rfind("size:0.", 0), 0u) << events_[0];
    EXPECT_TRUE(std::is_sorted(fractions_.begin(), fractions_.end()));
    for (float f : fractions_) EXPECT_LE(f, 1.0f);

    const auto lines = Lines();
    auto at = [&](const std::string& text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    const std::vector<std::string> order = {
        "[test] StartCatalogAllUpdate!!", "[test] StartCoroutine!!",
        "[test] on UpdateAllAsset!!!",    "checkForCatalogUpdatesHandle Result Count 1 - ",
        "Need Download Assets Size 0.",   "下载完成"};
    int last = -1;
    for (const auto& text : order) {
        int i = at(text);
        EXPECT_GT(i, last) << text;
        last = i;
    }
    // The status lines go through the coloured information log in cyan.
    EXPECT_NE(lines[static_cast<size_t>(at("Need Download"))].find("<color=cyan>"), std::string::npos);
}

TEST_F(HotUpdateTest, NoChangeCompletesInTheSameStepWithoutASizeQuery) {
    Build(Description("v1"));
    AssetCatalogue::Configure(Settings(FileServer()));
    auto c = HotUpdateController::Instance();
    Subscribe(c);
    c->StartCatalogAllUpdate();
    ASSERT_TRUE(RunUntil([&] { return !events_.empty(); }));
    EXPECT_EQ(events_, std::vector<std::string>{"complete"});
    const auto lines = Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("[test] UpdateAllAsset， 无资源更新") != std::string::npos;
    }));
}

TEST_F(HotUpdateTest, AFailedCheckRaisesOneErrorAndNoCompletion) {
    Build(Description("v1"));
    fs::remove_all(ServerDir());  // the server is gone
    AssetCatalogue::Configure(Settings(FileServer()));
    auto c = HotUpdateController::Instance();
    Subscribe(c);
    c->StartCatalogAllUpdate();
    ASSERT_TRUE(RunUntil([&] { return !events_.empty(); }));
    for (int i = 0; i < 5; ++i) Engine::Step(0.016f);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].rfind("error:CheckForCatalogUpdates Error: ", 0), 0u) << events_[0];
}

TEST_F(HotUpdateTest, WithoutACatalogueTheInitHandleIsInvalid) {
    AssetCatalogue::Shutdown();
    auto c = HotUpdateController::Instance();
    Subscribe(c);
    c->StartCatalogAllUpdate();
    ASSERT_TRUE(RunUntil([&] { return !events_.empty(); }, 10));
    EXPECT_EQ(events_, std::vector<std::string>{"error:Catalogues InitializeAsync Error: handle is invalid"});
}

TEST_F(HotUpdateTest, ASecondFullStartOnlyStopsAndAKeyedStartReplacesTheFullOne) {
    ServerMovesOn();
    auto c = HotUpdateController::Instance();
    Subscribe(c);
    c->StartCatalogAllUpdate();
    c->StartCatalogAllUpdate();  // stops the first, starts nothing
    for (int i = 0; i < 50; ++i) Engine::Step(0.016f);
    EXPECT_TRUE(events_.empty());
    auto lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[test] StopCoroutine!!"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[test] on UpdateAllAsset!!!"), 1);

    c->StartCatalogUpdate("MainGame", "nothing");
    ASSERT_TRUE(RunUntil([&] { return !events_.empty() && events_.back() == "complete"; }));
    lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[test] UpdateAsset"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[test] on UpdateAsset initHandle"), 1);
    EXPECT_EQ(events_.front().rfind("size:0.", 0), 0u);
}

TEST_F(HotUpdateTest, AKeyedUpdateThatSelectsNothingDownloadsNothing) {
    ServerMovesOn();
    auto c = HotUpdateController::Instance();
    Subscribe(c);
    c->StartCatalogUpdate("NoSuchAsset", "NoSuchBundle");
    ASSERT_TRUE(RunUntil([&] { return !events_.empty() && events_.back() == "complete"; }));
    EXPECT_EQ(events_, (std::vector<std::string>{"size:0.0:0", "complete"}));
    EXPECT_TRUE(fractions_.empty());
}

}  // namespace
