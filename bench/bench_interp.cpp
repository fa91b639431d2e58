// A code unit opened from its bytes (sealed memory file, then the dynamic
// loader through /proc/self/fd) against the dynamic loader opening the same
// library from its file. Both close it again, so each round is a full load.
// The library is the small benchmark unit built beside this binary.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Orvane.Core/utility/Assembly.h"
#include "platform/interp/CodeUnitEntry.h"
#include "platform/interp/SharedLibrary.h"

using Platform::Interp::SharedLibrary;

namespace {

std::string BenchUnitPath() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (exe.parent_path() / "libinterp_bench_unit.so").string();
}

// The framework is loaded before any game unit, as in the app: the unit then
// binds to it, and never it to the unit (which would pin the unit in memory).
const bool frameworkLoaded = !Orvane::Utility::Assembly::DomainAssemblies().empty();

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_UnitFromBytes(benchmark::State& state) {
    const std::vector<uint8_t> bytes = ReadAll(BenchUnitPath());
    if (bytes.empty() || !frameworkLoaded) {
        state.SkipWithError("libinterp_bench_unit.so is not built");
        return;
    }
    for (auto _ : state) {
        SharedLibrary lib = SharedLibrary::FromBytes(bytes);
        benchmark::DoNotOptimize(lib.Symbol(Platform::Interp::kCodeUnitEntrySymbol));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_UnitFromBytes);

void BM_UnitFromFile(benchmark::State& state) {
    const std::string path = BenchUnitPath();
    if (!std::filesystem::exists(path) || !frameworkLoaded) {
        state.SkipWithError("libinterp_bench_unit.so is not built");
        return;
    }
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        SharedLibrary lib = SharedLibrary::FromFile(path);
        benchmark::DoNotOptimize(lib.Symbol(Platform::Interp::kCodeUnitEntrySymbol));
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_UnitFromFile);

}  // namespace

BENCHMARK_MAIN();
