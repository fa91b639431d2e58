// The boot to "Login" with the content cached, as the app runs it: the time that
// is work (the whole boot minus the splash sequence's fixed delays), against the
// budget of 100 ms. Each run is the app as its own process, with a cache that a
// first run filled.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/tests/AppProcess.h"

namespace fs = std::filesystem;
using AppProcess::ReadAll;

namespace {

// Runs the app with its own settings and cache; the printed timings, or "".
std::string RunApp(const fs::path& settings) {
    const fs::path out = settings.parent_path() / "out.txt";
    const int status =
        AppProcess::Run({ORVANE_APP, "--settings", settings.string(), "--timings", "--game-frames", "1"}, out);
    return status == 0 ? ReadAll(out) : std::string();
}

double WorkMs(const std::string& out) {
    auto at = out.find("; work ");
    return at == std::string::npos ? -1.0 : std::stod(out.substr(at + 7));
}

fs::path PrimedSettings() {
    static const fs::path settings = [] {
        // The app starts a Java VM, which uses SIGSEGV on purpose; a sanitizer
        // build of the app needs to let it (the variables mean nothing otherwise).
        // NOLINTNEXTLINE(concurrency-mt-unsafe): set once, before the benchmark has started any thread
        ::setenv("ASAN_OPTIONS", "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0", 1);
        fs::path dir = fs::temp_directory_path() / ("orvane-bench-boot-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        auto j = nlohmann::json::parse(ReadAll(ORVANE_APP_SETTINGS));
        j["persistentFolder"] = (dir / "persistent").string();
        std::ofstream(dir / "settings.json") << j.dump();
        RunApp(dir / "settings.json");  // downloads once; the measured runs find the cache
        return dir / "settings.json";
    }();
    return settings;
}

void BM_BootCachedWork(benchmark::State& state) {
    const fs::path settings = PrimedSettings();
    for (auto _ : state) {
        const double ms = WorkMs(RunApp(settings));
        if (ms < 0) {
            state.SkipWithError("the app did not boot to Login");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_BootCachedWork)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BootBudget100ms(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(0.1);
}
BENCHMARK(BM_BootBudget100ms)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
