// Content delivery against the plain tools on the same files: downloading a set
// of bundles (200 MiB in optimised builds) from a local HTTP server through the
// asset catalogue (transfer, SHA-256 check, rename into the cache) against curl
// fetching the same files in parallel followed by the openssl program checking
// their SHA-256 (the same work), and against curl alone; and reading an asset
// from a bundle (read, SHA-256 check, archive read) against sha256sum on the
// same bundle file.
//
// On one core a download cannot hash while it transfers; the "/unpinned" pair
// (run on every core) measures the download with its hashing overlapped on
// other cores against curl alone.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/content/AssetCatalogue.h"
#include "platform/content/build/ContentBuilder.h"
#include "platform/content/build/Signing.h"
#include "platform/engine/Engine.h"

namespace fs = std::filesystem;
using namespace Platform;
using namespace Platform::Content;

namespace {

#ifdef NDEBUG
constexpr std::size_t kBundles = 8;
constexpr std::size_t kBundleBytes = 25u << 20;  // 200 MiB in all
constexpr std::size_t kAssetBytes = 16u << 20;   // a large code unit
#else
constexpr std::size_t kBundles = 4;
constexpr std::size_t kBundleBytes = 1u << 20;
constexpr std::size_t kAssetBytes = 2u << 20;
#endif

std::string Noise(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    uint64_t x = 0x9E3779B97F4A7C15ull * (seed + 1);
    auto* w = reinterpret_cast<uint64_t*>(s.data());
    for (std::size_t i = 0; i < n / 8; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        w[i] = x;
    }
    return s;
}

void Write(const fs::path& p, const std::string& s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(s.data(), static_cast<std::streamsize>(s.size()));
}

// Content built once per process: the server side in memory behind a local
// HTTP server, and one big asset installed with the app.
struct Content {
    fs::path root = fs::temp_directory_path() / ("orvane-bench-content-" + std::to_string(::getpid()));
    KeyPair keys = GenerateKeyPair();
    std::map<std::string, std::shared_ptr<const std::string>> files;  // server path -> bytes
    std::vector<std::string> bundleUrls;
    std::vector<Value> downloadKeys;
    std::string installedBundle;
    pid_t child = -1;
    int port = 0;

    Content() {
        nlohmann::json bundles = nlohmann::json::array();
        for (std::size_t i = 0; i < kBundles; ++i) {
            std::string name = "pack" + std::to_string(i);
            Write(root / "src" / name, Noise(kBundleBytes, static_cast<unsigned>(i)));
            std::string asset = "Assets/Packs/" + name + ".bytes";
            bundles.push_back({{"name", name}, {"assets", {{{"path", asset}, {"file", name}, {"compress", false}}}}});
            downloadKeys.emplace_back(String(asset));
        }
        Write(root / "src" / "big", Noise(kAssetBytes, 99));
        bundles.push_back({{"name", "big"},
                           {"installed", true},
                           {"assets", {{{"path", "Assets/Big/big.bytes"}, {"file", "big"}, {"compress", false}}}}});
        nlohmann::json desc = {{"catalogues", {{{"id", "Bench"}, {"bundles", bundles}}}}};
        Write(root / "src" / "content.json", desc.dump());
        BuildOptions o;
        o.descriptionPath = (root / "src" / "content.json").string();
        o.privateKeyPem = keys.privatePem;
        o.serverOut = (root / "server").string();
        o.appOut = (root / "app").string();
        BuildReport report = BuildContent(o);
        for (const auto& e : fs::recursive_directory_iterator(root / "server")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::string rel = fs::relative(e.path(), root / "server").string();
            files[rel] =
                std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        for (const auto& b : report.bundles)
            if (b.find("/big_") != std::string::npos) installedBundle = (root / "app" / "content" / b).string();
            else bundleUrls.push_back(b);
        fs::remove_all(root / "src");

        // The server runs in a child process, forked before this process starts
        // any thread, so both clients meet the same server and neither shares
        // its address space with it.
        int fds[2];
        if (::pipe(fds) != 0) std::abort();
        child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            Serve(fds[1]);
            std::_Exit(0);
        }
        ::close(fds[1]);
        if (::read(fds[0], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) std::abort();
        ::close(fds[0]);
    }
    void Serve(int portPipe) {
        httplib::Server server;
        server.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            auto it = files.find(req.matches[1]);
            if (it == files.end()) {
                res.status = 404;
                return;
            }
            auto body = it->second;
            res.set_content_provider(body->size(), "application/octet-stream",
                                     [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         sink.write(body->data() + offset, std::min<std::size_t>(length, 1u << 20));
                                         return true;
                                     });
        });
        int p = server.bind_to_any_port("127.0.0.1");
        if (::write(portPipe, &p, sizeof p) != static_cast<ssize_t>(sizeof p)) return;
        ::close(portPipe);
        server.listen_after_bind();
    }
    ~Content() {
        AssetCatalogue::Shutdown();
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        fs::remove_all(root);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }
    fs::path Cache() const { return root / "cache"; }

    void Configure() {
        CatalogueSettings s;
        s.readOnlyFolder = (root / "app").string();
        s.persistentFolder = Cache().string();
        s.serverAddress = Url();
        s.publicKeyPem = keys.publicPem;
        s.allowPlainHttp = true;
        AssetCatalogue::Configure(s);
    }
};

Content& Shared() {
    static Content c;
    return c;
}

void BM_DownloadBundles(benchmark::State& state) {
    Content& c = Shared();
    Engine::Reset();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(c.Cache());
        c.Configure();
        state.ResumeTiming();
        auto h = AssetCatalogue::DownloadDependenciesAsync(c.downloadKeys);
        h.WaitForCompletion();
        if (h.Status() != OperationStatus::Succeeded) state.SkipWithError(h.OperationException().ToUtf8().c_str());
        AssetCatalogue::Release(h);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBundles * kBundleBytes));
}
BENCHMARK(BM_DownloadBundles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadBundles)->Name("BM_DownloadBundles/unpinned")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlDownloadBundles(benchmark::State& state) {
    Content& c = Shared();
    fs::path out = c.root / "curl";
    std::string cmd = "curl -s -f --no-progress-meter --parallel --parallel-max 6";
    for (std::size_t i = 0; i < c.bundleUrls.size(); ++i)
        cmd += " -o " + (out / std::to_string(i)).string() + " " + c.Url() + "/" + c.bundleUrls[i];
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        if (std::system((cmd + " > /dev/null 2>&1").c_str()) != 0) state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBundles * kBundleBytes));
}
BENCHMARK(BM_CurlDownloadBundles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlDownloadBundles)
    ->Name("BM_CurlDownloadBundles/unpinned")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same work done by the plain tools: fetch with curl, then check each file's
// SHA-256 with the openssl program (the same hash code the catalogue uses).
void BM_CurlDownloadThenOpensslSha256(benchmark::State& state) {
    Content& c = Shared();
    fs::path out = c.root / "curl";
    std::string fetch = "curl -s -f --no-progress-meter --parallel --parallel-max 6";
    std::string check = "openssl dgst -sha256";
    for (std::size_t i = 0; i < c.bundleUrls.size(); ++i) {
        fetch += " -o " + (out / std::to_string(i)).string() + " " + c.Url() + "/" + c.bundleUrls[i];
        check += " " + (out / std::to_string(i)).string();
    }
    std::string cmd = "(" + fetch + " && " + check + ") > /dev/null 2>&1";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl or openssl failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBundles * kBundleBytes));
}
BENCHMARK(BM_CurlDownloadThenOpensslSha256)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VerifyAndReadAsset(benchmark::State& state) {
    Content& c = Shared();
    Engine::Reset();
    c.Configure();
    for (auto _ : state) {
        auto h = AssetCatalogue::LoadTextAssetAsync(Value("Assets/Big/big.bytes"));
        if (h.Status() != OperationStatus::Succeeded || h.Result().bytes.size() != kAssetBytes)
            state.SkipWithError("the asset did not load");
        AssetCatalogue::Release(h);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(c.installedBundle)));
}
BENCHMARK(BM_VerifyAndReadAsset)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha256sumBundle(benchmark::State& state) {
    Content& c = Shared();
    std::string cmd = "sha256sum " + c.installedBundle + " > /dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("sha256sum failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(c.installedBundle)));
}
BENCHMARK(BM_Sha256sumBundle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
