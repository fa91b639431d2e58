// A code unit opened from its bytes (checked, put in a sealed memory file, then
// opened by the dynamic loader through /proc/self/fd) against the same steps
// done by hand with the system calls, and against the dynamic loader opening
// the library from its file (which needs no memory file). Each closes it again,
// so each round is a full load. The library is the small benchmark unit built
// beside this binary.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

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

// The loading from bytes by hand: memory file, write, seals, loader, symbol, close.
void BM_SealedMemoryFileDlopen(benchmark::State& state) {
    const std::vector<uint8_t> bytes = ReadAll(BenchUnitPath());
    if (bytes.empty() || !frameworkLoaded) {
        state.SkipWithError("libinterp_bench_unit.so is not built");
        return;
    }
    for (auto _ : state) {
        const int fd = ::memfd_create("bench-unit", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
            ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
            state.SkipWithError("the memory file could not be written");
            break;
        }
        void* handle = ::dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            state.SkipWithError("the loader refused the memory file");
            break;
        }
        benchmark::DoNotOptimize(::dlsym(handle, Platform::Interp::kCodeUnitEntrySymbol));
        ::dlclose(handle);
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SealedMemoryFileDlopen);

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
