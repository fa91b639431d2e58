#pragma once
// Content tests: a fresh engine and folders per test, one key pair per process,
// content built by the content tool's code from a description the test writes,
// and a local HTTP server in the test process whose faults a test picks (a
// connection dropped part-way, a slow start, a stall).
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/content/AssetCatalogue.h"
#include "platform/content/Downloader.h"
#include "platform/content/Trust.h"
#include "platform/content/build/ContentBuilder.h"
#include "platform/content/build/Signing.h"
#include "platform/tests/EngineFixture.h"
#include "platform/tests/TempFolder.h"

namespace ContentTest {

namespace fs = std::filesystem;

inline const Platform::Content::KeyPair& TestKeys() {
    static const Platform::Content::KeyPair k = Platform::Content::GenerateKeyPair();
    return k;
}
inline const Platform::Content::KeyPair& OtherKeys() {
    static const Platform::Content::KeyPair k = Platform::Content::GenerateKeyPair();
    return k;
}

inline std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void WriteAll(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Deterministic bytes that do not compress.
inline std::string Noise(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    uint64_t x = 0x9E3779B97F4A7C15ull * (seed + 1);
    for (auto& c : s) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        c = static_cast<char>(x);
    }
    return s;
}

// Serves a folder. Faults apply per path: `dropAfter` closes the connection
// after that many bytes on the first `dropTimes` requests (having sent nothing
// for `stallMs` first), `delayMs` waits before the first byte, `chunkDelayMs`
// between chunks.
class TestServer {
public:
    struct Fault {
        std::size_t dropAfter = 0;
        int dropTimes = 0;
        int delayMs = 0;
        int chunkDelayMs = 0;
        bool ignoreRange = false;
        int stallMs = 0;
    };

    explicit TestServer(fs::path root) : root_(std::move(root)) {
        server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
        // One request per connection: an idle kept-alive connection would hold
        // the server thread (and its stop) for the keep-alive time-out.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void SetFault(const std::string& path, Fault f) {
        std::lock_guard lock(mutex_);
        faults_[path] = f;
    }
    // Answers requests of `path` with a redirect to `location`.
    void SetRedirect(const std::string& path, const std::string& location) {
        std::lock_guard lock(mutex_);
        redirects_[path] = location;
    }
    int Requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        return requests_[path];
    }
    std::vector<std::string> Ranges(const std::string& path) {
        std::lock_guard lock(mutex_);
        return ranges_[path];
    }

private:
    void Serve(const httplib::Request& req, httplib::Response& res) {
        std::string path = req.matches[1];
        Fault f;
        std::string redirect;
        {
            std::lock_guard lock(mutex_);
            if (redirects_.count(path)) redirect = redirects_[path];
            ++requests_[path];
            ranges_[path].push_back(req.get_header_value("Range"));
            auto it = faults_.find(path);
            if (it != faults_.end()) {
                f = it->second;
                if (it->second.dropTimes > 0) --it->second.dropTimes;
                else f.dropAfter = 0;
            }
        }
        if (!redirect.empty()) {
            res.set_redirect(redirect);
            return;
        }
        fs::path file = root_ / path;
        if (path.find("..") != std::string::npos || !fs::is_regular_file(file)) {
            res.status = 404;
            return;
        }
        auto body = std::make_shared<std::string>(ReadAll(file));
        if (f.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(f.delayMs));
        // The server library answers a range request itself (206, the asked
        // part of the content below) unless the status is set to 200 first.
        if (f.ignoreRange) res.status = 200;
        std::size_t start = 0, total = body->size();
        res.set_content_provider(total, "application/octet-stream",
                                 [body, start, f](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     std::size_t chunk = std::min<std::size_t>(length, std::size_t{64} * 1024);
                                     if (f.dropAfter) {
                                         if (offset >= f.dropAfter) {
                                             std::this_thread::sleep_for(std::chrono::milliseconds(f.stallMs));
                                             return false;
                                         }
                                         chunk = std::min(chunk, f.dropAfter - offset);
                                     }
                                     if (f.chunkDelayMs)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(f.chunkDelayMs));
                                     sink.write(body->data() + start + offset, chunk);
                                     return true;
                                 });
    }

    fs::path root_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Fault> faults_;
    std::map<std::string, std::string> redirects_;
    std::map<std::string, int> requests_;
    std::map<std::string, std::vector<std::string>> ranges_;
};

class ContentFixture : public PlatformTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        fs::create_directories(root_ / "src");
    }
    void TearDown() override {
        Platform::Content::AssetCatalogue::Shutdown();
        EngineFixture::TearDown();
    }

    fs::path Src() const { return root_ / "src"; }
    fs::path ServerDir() const { return root_ / "server"; }
    fs::path AppDir() const { return root_ / "app"; }
    fs::path CacheDir() const { return root_ / "persistent"; }
    fs::path BundleCache() const { return CacheDir() / "content" / "bundles"; }

    // Writes a source file for the description.
    void Source(const std::string& name, const std::string& bytes) { WriteAll(Src() / name, bytes); }

    // Builds `description` (a JSON object) into the server and app folders.
    Platform::Content::BuildReport Build(const nlohmann::json& description, const fs::path& server = {},
                                         int64_t built = 1000) {
        WriteAll(Src() / "content.json", description.dump());
        Platform::Content::BuildOptions o;
        o.descriptionPath = (Src() / "content.json").string();
        o.privateKeyPem = TestKeys().privatePem;
        o.serverOut = (server.empty() ? ServerDir() : server).string();
        o.appOut = server.empty() ? AppDir().string() : std::string();
        o.built = built;
        return Platform::Content::BuildContent(o);
    }

    Platform::Content::CatalogueSettings Settings(const std::string& serverAddress) const {
        Platform::Content::CatalogueSettings s;
        s.readOnlyFolder = AppDir().string();
        s.persistentFolder = CacheDir().string();
        s.serverAddress = serverAddress;
        s.publicKeyPem = TestKeys().publicPem;
        s.timeoutMs = 2000;
        s.stallMs = 2000;
        s.maxAttempts = 3;
        return s;
    }
    std::string FileServer() const { return Platform::Content::FileUrl(ServerDir().string()); }

    // Runs frames until the handle is done (at most `frames`).
    bool RunUntilDone(const Platform::Content::OperationHandle& h, int frames = 2000) {
        for (int i = 0; i < frames && !h.IsDone(); ++i) {
            Platform::Engine::Step(0.016f);
            if (!h.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return h.IsDone();
    }

    std::size_t CachedBundles() const {
        std::size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(BundleCache(), ec))
            if (e.path().extension() == ".bundle") ++n;
        return n;
    }

    const PlatformTest::TempFolder root_;
};

}  // namespace ContentTest
