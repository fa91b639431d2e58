// Foundation costs: event raising, the driver's monitor tick and the log paths,
// each beside the plain code it is measured against.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "Orvane.Core/runtime/AsyncOperationMonitor.h"
#include "Orvane.Core/runtime/Logger.h"
#include "Orvane.Core/utility/Debug.h"
#include "platform/core/Delegate.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace Platform;

namespace {

int g_sink = 0;
void Handler() { benchmark::DoNotOptimize(++g_sink); }

void BM_EventRaise(benchmark::State& state) {
    // On the heap, as an event member of a live object is, and reachable from
    // its handlers: the compiler may not assume that a raise's own stores go unseen.
    auto owner = std::make_unique<Event<void()>>();
    Event<void()>& e = *owner;
    for (int64_t i = 0; i < state.range(0); ++i) e += [] { Handler(); };
    benchmark::DoNotOptimize(&e);
    for (auto _ : state) e.Invoke();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventRaise)->Arg(1)->Arg(16)->Arg(1000);

void BM_PlainFunctionLoop(benchmark::State& state) {
    std::vector<std::function<void()>> v;
    for (int64_t i = 0; i < state.range(0); ++i) v.emplace_back([] { Handler(); });
    for (auto _ : state)
        for (auto& f : v) f();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainFunctionLoop)->Arg(1)->Arg(16)->Arg(1000);

void BM_EventAddRemove1000(benchmark::State& state) {
    std::vector<Action> handlers;
    handlers.reserve(1000);
    for (int i = 0; i < 1000; ++i) handlers.emplace_back([] { Handler(); });
    for (auto _ : state) {
        Event<void()> e;
        for (auto& h : handlers) e += h;
        for (auto& h : handlers) e -= h;
        benchmark::DoNotOptimize(e.Count());
    }
}
BENCHMARK(BM_EventAddRemove1000);

class NopOperation : public Orvane::AsyncOperation::IAsyncOperation {
public:
    uint32_t Priority() const override { return 0; }
    bool IsFinish() const override { return false; }
    bool IsDone() const override { return false; }
    void SetFinish() override {}
    void OnUpdate() override { benchmark::DoNotOptimize(++ticks_); }
    int ticks_ = 0;
};

void BM_MonitorTick(benchmark::State& state) {
    using Orvane::AsyncOperation::AsyncOperationMonitor;
    Engine::Reset();
    AsyncOperationMonitor::operationList().clear();
    AsyncOperationMonitor::newList().clear();
    for (int64_t i = 0; i < state.range(0); ++i) AsyncOperationMonitor::Register(std::make_shared<NopOperation>());
    AsyncOperationMonitor::Update();
    for (auto _ : state) AsyncOperationMonitor::Update();
    AsyncOperationMonitor::operationList().clear();
}
BENCHMARK(BM_MonitorTick)->Arg(0)->Arg(512)->Arg(10000);

void BM_LogInfoToCapture(benchmark::State& state) {
    Engine::Reset();
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    const String msg = "player 42 reached checkpoint 7";
    int n = 0;
    for (auto _ : state) {
        Orvane::Utility::Debug::LogInfo(msg);
        if (++n == 4096) {
            state.PauseTiming();
            sink->Clear();
            n = 0;
            state.ResumeTiming();
        }
    }
    Log::RemoveSink(sink);
}
BENCHMARK(BM_LogInfoToCapture);

void BM_FmtFormatSameLine(benchmark::State& state) {
    const std::string msg = "player 42 reached checkpoint 7";
    for (auto _ : state) {
        std::string line = fmt::format("<b><color={0}>{1}</color></b>{2}", "cyan", "[LOG]-->>", msg);
        benchmark::DoNotOptimize(line);
    }
}
BENCHMARK(BM_FmtFormatSameLine);

std::filesystem::path BenchFolder() {
    auto p = std::filesystem::temp_directory_path() / "orvane-bench";
    std::filesystem::create_directories(p);
    return p;
}

void BM_LogFilePerMessage(benchmark::State& state) {
    Engine::Reset();
    const auto root = BenchFolder();
    std::filesystem::remove_all(root / "Logs");
    Application::SetPersistentDataPath(String(root.string()));
    auto go = SceneObject::Create("logger");
    go->AddComponent<Orvane::Logger>(
        [](Orvane::Logger& l) { l.logFilePathType = Orvane::LogFilePathType::PersistentPath; });
    const String msg = "player 42 reached checkpoint 7";
    for (auto _ : state) Log::Write(LogType::Log, msg);
    Engine::Reset();
    std::filesystem::remove_all(root / "Logs");
}
BENCHMARK(BM_LogFilePerMessage);

void BM_BareOpenWriteClose(benchmark::State& state) {
    // The same folder depth as the log file, so path lookup costs the same.
    std::filesystem::create_directories(BenchFolder() / "Logs");
    const auto file = BenchFolder() / "Logs" / "Bare.log";
    std::filesystem::remove(file);
    const std::string entry = "2026-03-04 13:06:07 EngineLog [ - ] player 42 reached checkpoint 7 \nstackTrace At:\n\n";
    for (auto _ : state) {
        int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, entry.data(), entry.size()));
        ::close(fd);
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_BareOpenWriteClose);

}  // namespace

BENCHMARK_MAIN();
