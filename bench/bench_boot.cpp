// The boot to "Login" as the app runs it, each run the app as its own process:
// the time from the start of the process that is work (the whole boot minus the
// splash sequence's fixed delays), against its budget. A cached boot finds the
// content that a first run downloaded (100 ms); a first boot downloads the
// sample content from a local HTTP server into an empty cache (150 ms). The
// boot makes the Java VM on a worker while the engine starts, and hashes and
// downloads on threads of its own: on one core none of that can overlap, so
// these rows run unpinned, on every core, as on a phone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/tests/AppProcess.h"
#include "app/tests/FolderServer.h"

namespace fs = std::filesystem;
using AppProcess::ReadAll;

namespace {

// Runs the app with its own settings and cache; the printed timings, or "".
std::string RunApp(const fs::path& settings, std::vector<std::string> extra = {}) {
    const fs::path out = settings.parent_path() / "out.txt";
    std::vector<std::string> args{ORVANE_APP, "--settings", settings.string(), "--timings", "--game-frames", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    const int status = AppProcess::Run(args, out);
    return status == 0 ? ReadAll(out) : std::string();
}

double WorkMs(const std::string& out) {
    auto at = out.find("; work ");
    return at == std::string::npos ? -1.0 : std::stod(out.substr(at + 7));
}

// The build's settings with a cache of their own in a fresh folder.
fs::path SettingsIn(const std::string& name) {
    // The app starts a Java VM, which uses SIGSEGV on purpose; a sanitizer
    // build of the app needs to let it (the variables mean nothing otherwise).
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set before the benchmark starts any thread
    ::setenv("ASAN_OPTIONS", "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0", 1);
    fs::path dir = fs::temp_directory_path() / ("orvane-bench-" + name + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto j = nlohmann::json::parse(ReadAll(ORVANE_APP_SETTINGS));
    j["persistentFolder"] = (dir / "persistent").string();
    std::ofstream(dir / "settings.json") << j.dump();
    return dir / "settings.json";
}

// False (the benchmark skipped with an error) when the app did not boot.
bool Measure(benchmark::State& state, const std::string& out) {
    const double ms = WorkMs(out);
    if (ms < 0) {
        state.SkipWithError("the app did not boot to Login");
        return false;
    }
    state.SetIterationTime(ms / 1000.0);
    return true;
}

void BM_BootCachedWork(benchmark::State& state) {
    static const fs::path settings = [] {
        fs::path s = SettingsIn("boot-cached");
        RunApp(s);  // downloads once; the measured runs find the cache
        return s;
    }();
    for (auto _ : state) {
        if (!Measure(state, RunApp(settings))) return;
    }
}
BENCHMARK(BM_BootCachedWork)
    ->Name("BM_BootCachedWork/unpinned")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_BootFirstDownloadWork(benchmark::State& state) {
    static const fs::path settings = SettingsIn("boot-first");
    const auto server = nlohmann::json::parse(ReadAll(ORVANE_APP_SETTINGS))["contentServer"].get<std::string>();
    FolderServer http(server.substr(std::string("file://").size()));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(settings.parent_path() / "persistent");
        state.ResumeTiming();
        if (!Measure(state, RunApp(settings, {"--server", http.Url(), "--allow-http"}))) return;
    }
}
BENCHMARK(BM_BootFirstDownloadWork)
    ->Name("BM_BootFirstDownloadWork/unpinned")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_BootBudget100ms(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(0.1);
}
BENCHMARK(BM_BootBudget100ms)
    ->Name("BM_BootBudget100ms/unpinned")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_BootBudget150ms(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(0.15);
}
BENCHMARK(BM_BootBudget150ms)
    ->Name("BM_BootBudget150ms/unpinned")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
