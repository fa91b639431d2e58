// Downloads over HTTP from a server in the test process: resumes after a cut,
// time-outs and bounded retries, several bundles at once; and the web request.
#include "ContentFixture.h"

#include "platform/content/WebRequest.h"
#include "platform/engine/Engine.h"

using namespace Platform;
using namespace Platform::Content;
using namespace ContentTest;
using nlohmann::json;

namespace {

class ContentDownloadTest : public ContentFixture {
protected:
    // Server-only content: `count` bundles of `size` bytes each, one asset per bundle.
    void Publish(int count, std::size_t size) {
        json bundles = json::array();
        for (int i = 0; i < count; ++i) {
            Source("p" + std::to_string(i), Noise(size, static_cast<unsigned>(i)));
            bundles.push_back(
                {{"name", "pack" + std::to_string(i)},
                 {"assets", {{{"path", Asset(i)}, {"file", "p" + std::to_string(i)}, {"compress", false}}}}});
        }
        Build(json{{"catalogues", {{{"id", "Game"}, {"bundles", bundles}}}}});
    }
    static std::string Asset(int i) { return "Assets/Packs/pack" + std::to_string(i) + ".bytes"; }
    std::string BundlePath(int i) {
        json cat = json::parse(ReadAll(ServerDir() / "Game.json"));
        for (const auto& b : cat["bundles"])
            if (b["name"] == "pack" + std::to_string(i)) return b["address"];
        return {};
    }
    void Configure(TestServer& server, int attempts = 3, long stallMs = 2000) {
        auto s = Settings(server.Url());
        s.allowPlainHttp = true;
        s.maxAttempts = attempts;
        s.stallMs = stallMs;
        AssetCatalogue::Configure(s);
    }
    OperationHandle Download(const std::vector<int>& which) {
        std::vector<Value> keys;
        keys.reserve(which.size());
        for (int i : which) keys.emplace_back(String(Asset(i)));
        return AssetCatalogue::DownloadDependenciesAsync(keys);
    }
    std::string Loaded(int i) {
        auto h = AssetCatalogue::LoadTextAssetAsync(Value(String(Asset(i))));
        h.WaitForCompletion();
        auto b = h.Result().bytes;
        return std::string(b.begin(), b.end());
    }
};

TEST_F(ContentDownloadTest, ACutDownloadResumesWithARangeRequestAndEndsWithTheRightBytes) {
    Publish(1, 300'000);
    TestServer server(ServerDir());
    server.SetFault(BundlePath(0), {.dropAfter = 120'000, .dropTimes = 1});
    Configure(server);
    auto h = Download({0});
    ASSERT_TRUE(RunUntilDone(h));
    ASSERT_EQ(h.Status(), OperationStatus::Succeeded) << h.OperationException().ToUtf8();
    auto ranges = server.Ranges(BundlePath(0));
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], "");
    EXPECT_EQ(ranges[1].rfind("bytes=", 0), 0u);
    EXPECT_GE(std::stoull(ranges[1].substr(6)), 60000u);  // went on from what it had
    EXPECT_EQ(Loaded(0), Noise(300'000, 0));
}

TEST_F(ContentDownloadTest, AFailedDownloadLeavesNoBundleAndTheNextOperationResumesFromItsPart) {
    Publish(1, 300'000);
    TestServer server(ServerDir());
    server.SetFault(BundlePath(0), {.dropAfter = 100'000, .dropTimes = 1});
    Configure(server, 1);
    auto first = Download({0});
    ASSERT_TRUE(RunUntilDone(first));
    EXPECT_EQ(first.Status(), OperationStatus::Failed);
    EXPECT_NE(first.OperationException().ToUtf8().find("bundle 'pack0' of catalogue 'Game'"), std::string::npos);
    EXPECT_EQ(CachedBundles(), 0u);
    auto second = Download({0});
    ASSERT_TRUE(RunUntilDone(second));
    ASSERT_EQ(second.Status(), OperationStatus::Succeeded) << second.OperationException().ToUtf8();
    EXPECT_EQ(server.Ranges(BundlePath(0)).back().rfind("bytes=", 0), 0u);
    EXPECT_EQ(Loaded(0), Noise(300'000, 0));
}

TEST_F(ContentDownloadTest, AServerThatAlwaysCutsFailsAfterTheBoundedRetries) {
    Publish(1, 200'000);
    TestServer server(ServerDir());
    server.SetFault(BundlePath(0), {.dropAfter = 50'000, .dropTimes = 100});
    Configure(server, 3);
    auto h = Download({0});
    ASSERT_TRUE(RunUntilDone(h));
    EXPECT_EQ(h.Status(), OperationStatus::Failed);
    EXPECT_EQ(server.Requests(BundlePath(0)), 3);
    EXPECT_EQ(CachedBundles(), 0u);
}

TEST_F(ContentDownloadTest, AServerThatIgnoresTheRangeIsReadAgainFromTheStart) {
    Publish(1, 300'000);
    TestServer server(ServerDir());
    server.SetFault(BundlePath(0), {.dropAfter = 100'000, .dropTimes = 1, .ignoreRange = true});
    Configure(server);
    auto h = Download({0});
    ASSERT_TRUE(RunUntilDone(h));
    ASSERT_EQ(h.Status(), OperationStatus::Succeeded) << h.OperationException().ToUtf8();
    EXPECT_EQ(Loaded(0), Noise(300'000, 0));
}

TEST_F(ContentDownloadTest, ASlowServerWithinTheTimeOutSucceedsAndAStalledOneTimesOut) {
    Publish(2, 100'000);
    TestServer server(ServerDir());
    server.SetFault(BundlePath(0), {.chunkDelayMs = 30});
    server.SetFault(BundlePath(1), {.delayMs = 2500});
    Configure(server, 1, 1000);
    auto slow = Download({0});
    auto stalled = Download({1});
    ASSERT_TRUE(RunUntilDone(slow, 5000));
    EXPECT_EQ(slow.Status(), OperationStatus::Succeeded) << slow.OperationException().ToUtf8();
    ASSERT_TRUE(RunUntilDone(stalled, 5000));
    EXPECT_EQ(stalled.Status(), OperationStatus::Failed);
    EXPECT_NE(stalled.OperationException().ToUtf8().find("download failed"), std::string::npos)
        << stalled.OperationException().ToUtf8();
    EXPECT_EQ(CachedBundles(), 1u);
}

// A stall is cut after the stall time (not when the server gives up), and every
// new attempt is a warning naming the bundle, what failed and the attempt.
TEST_F(ContentDownloadTest, EachRetryIsAWarningAndAStallIsCutAfterTheStallTime) {
    struct Case {
        const char* name;
        TestServer::Fault fault;
        OperationStatus status;
        std::vector<std::string> warnings;
    };
    const std::string bundle = "Asset catalogue: bundle 'pack0' of catalogue 'Game' ";
    const std::string stall = bundle + "download failed (stalled: no bytes for 300 ms); retrying, attempt ";
    const Case cases[] = {
        {"a stall once",
         {.dropAfter = 100'000, .dropTimes = 1, .stallMs = 1500},
         OperationStatus::Succeeded,
         {stall + "2 of 3"}},
        {"a stall every time",
         {.dropAfter = 100'000, .dropTimes = 3, .stallMs = 1500},
         OperationStatus::Failed,
         {stall + "2 of 3", stall + "3 of 3"}},
        {"a cut once",
         {.dropAfter = 100'000, .dropTimes = 1},
         OperationStatus::Succeeded,
         {bundle + "download failed (*); retrying, attempt 2 of 3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(CacheDir());
        sink_->Clear();
        Publish(1, 300'000);
        TestServer server(ServerDir());
        server.SetFault(BundlePath(0), c.fault);
        auto s = Settings(server.Url());
        s.allowPlainHttp = true;
        s.timeoutMs = 30'000;  // a stall is no connect time-out
        s.stallMs = 300;
        AssetCatalogue::Configure(s);
        auto h = Download({0});
        ASSERT_TRUE(RunUntilDone(h, 6000));
        EXPECT_EQ(h.Status(), c.status) << h.OperationException().ToUtf8();
        const auto warnings = EntriesOf(LogType::Warning);
        ASSERT_EQ(warnings.size(), c.warnings.size());
        for (size_t i = 0; i < warnings.size(); ++i) {
            // "*" stands for curl's own words.
            const std::string& want = c.warnings[i];
            const std::string got = warnings[i].message.ToUtf8();
            const auto star = want.find('*');
            if (star == std::string::npos) {
                EXPECT_EQ(got, want);
                continue;
            }
            EXPECT_TRUE(got.starts_with(want.substr(0, star)) && got.ends_with(want.substr(star + 1))) << got;
        }
    }
}

TEST_F(ContentDownloadTest, SeveralBundlesDownloadAtOnceAndTheStatusCountsTheirBytes) {
    Publish(5, 150'000);
    TestServer server(ServerDir());
    for (int i = 0; i < 5; ++i) server.SetFault(BundlePath(i), {.chunkDelayMs = 20});
    Configure(server);
    auto h = Download({0, 1, 2, 3, 4, 0});
    DownloadStatus s = h.GetDownloadStatus();
    EXPECT_FALSE(s.IsDone);
    int64_t total = s.TotalBytes;
    EXPECT_GT(total, 5 * 150'000);
    float last = 0;
    auto start = std::chrono::steady_clock::now();
    while (!h.IsDone() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        Engine::Step(0.016f);
        EXPECT_GE(h.PercentComplete(), last);
        last = h.PercentComplete();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(h.Status(), OperationStatus::Succeeded) << h.OperationException().ToUtf8();
    EXPECT_EQ(h.GetDownloadStatus().DownloadedBytes, total);
    EXPECT_EQ(CachedBundles(), 5u);
    // Parallel: five transfers of ~8 chunk delays each finish well within their serial time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5 * 3 * 20 * 8));
}

TEST_F(ContentDownloadTest, AMissingBundleOnTheServerFailsWithoutRetrying) {
    Publish(1, 1000);
    fs::remove(ServerDir() / BundlePath(0));
    TestServer server(ServerDir());
    Configure(server, 3);
    auto h = Download({0});
    ASSERT_TRUE(RunUntilDone(h));
    EXPECT_EQ(h.Status(), OperationStatus::Failed);
    EXPECT_EQ(server.Requests(BundlePath(0)), 1);
}

TEST_F(ContentDownloadTest, ARedirectToALocalFileIsNotFollowed) {
    Publish(1, 1000);
    TestServer server(ServerDir());
    server.SetRedirect(BundlePath(0), FileUrl((ServerDir() / BundlePath(0)).string()));
    Configure(server, 1);
    auto h = Download({0});
    ASSERT_TRUE(RunUntilDone(h));
    EXPECT_EQ(h.Status(), OperationStatus::Failed);
    EXPECT_EQ(CachedBundles(), 0u);
}

class WebRequestTest : public ContentFixture {
protected:
    std::vector<WebResponse> Fetch(const String& address, const WebRequestOptions& options = {}) {
        std::vector<WebResponse> got;
        int32_t frame = Time::frameCount();
        int32_t deliveredAt = -1;
        WebRequest::GetText(
            address,
            [&](const WebResponse& r) {
                got.push_back(r);
                deliveredAt = Time::frameCount();
            },
            options);
        EXPECT_TRUE(got.empty());  // never inside the call
        for (int i = 0; i < 500 && got.empty(); ++i) {
            Engine::Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 3; ++i) Engine::Step(0.016f);  // and only once
        if (!got.empty()) {
            EXPECT_GT(deliveredAt, frame);
        }
        return got;
    }
};

TEST(FileUrl, EachSegmentKeepsTheUnreservedCharactersAndEncodesEveryOtherByte) {
    const struct {
        std::string path, url;
    } cases[] = {
        {"/a/b.txt", "file:///a/b.txt"},
        {"/with space/50%#?.txt", "file:///with%20space/50%25%23%3F.txt"},
        {"/keep-._~/AZaz09", "file:///keep-._~/AZaz09"},
        {"/\xc3\xa9t\xc3\xa9/x+y=z", "file:///%C3%A9t%C3%A9/x%2By%3Dz"},
        {"//double//slash/", "file:////double//slash/"},
        {"relative/name", "file:///relative/name"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileUrl(c.path), c.url) << c.path;
}

TEST_F(WebRequestTest, AFileIsDeliveredOnceAFrameLaterAsText) {
    WriteAll(root_ / "opv" / "catalogVerison.txt", R"({"Version":"1.2","Stage":"dev"})");
    for (const auto& address :
         {(root_ / "opv" / "catalogVerison.txt").string(), FileUrl((root_ / "opv" / "catalogVerison.txt").string())}) {
        auto got = Fetch(String(address));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_TRUE(got[0].ok);
        EXPECT_EQ(got[0].text.ToUtf8(), R"({"Version":"1.2","Stage":"dev"})");
        EXPECT_TRUE(got[0].error.IsNull());
    }
}

TEST_F(WebRequestTest, APlainPathIsReadAtTheCallAndDeliveredInTheNextFrame) {
    WriteAll(root_ / "v.txt", "0123456789");
    fs::create_directories(root_ / "folder");
    const struct {
        fs::path path;
        std::size_t maxBytes;
        std::string text;  // empty: an error naming the reason
        std::string reason;
    } cases[] = {
        {root_ / "v.txt", 10, "0123456789", ""},
        {root_ / "v.txt", 9, "", "is too large"},
        {root_ / "missing.txt", 10, "", "cannot be read: No such file or directory"},
        {root_ / "folder", 10, "", "cannot be read: not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::vector<WebResponse> got;
        WebRequestOptions o;
        o.maxBytes = c.maxBytes;
        WebRequest::GetText(
            String(c.path.string()), [&](const WebResponse& r) { got.push_back(r); }, o);
        EXPECT_TRUE(got.empty());
        Engine::Step(0.016f);
        ASSERT_EQ(got.size(), 1u);
        Engine::Step(0.016f);
        EXPECT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].ok, c.reason.empty());
        if (c.reason.empty()) {
            EXPECT_EQ(got[0].text.ToUtf8(), c.text);
        } else {
            EXPECT_EQ(got[0].error.ToUtf8(), "web request " + c.reason);
        }
    }
}

TEST_F(WebRequestTest, FailuresAreDeliveredOnceAsAnErrorText) {
    WriteAll(ServerDir() / "v.txt", "served");
    TestServer server(ServerDir());
    struct Case {
        std::string address;
        bool allowHttp;
        bool ok;
    } cases[] = {
        {(root_ / "missing.txt").string(), false, false},
        {server.Url() + "/v.txt", false, false},
        {server.Url() + "/v.txt", true, true},
        {server.Url() + "/none.txt", true, false},
        {"ftp://example.invalid/x", true, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        WebRequestOptions o;
        o.allowPlainHttp = c.allowHttp;
        o.maxAttempts = 1;
        auto got = Fetch(String(c.address), o);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].ok, c.ok);
        EXPECT_EQ(got[0].error.IsNull(), c.ok);
        if (c.ok) {
            EXPECT_EQ(got[0].text.ToUtf8(), "served");
        }
    }
}

}  // namespace
