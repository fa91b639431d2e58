// Utility::IO against bare system calls: ReadFile and WriteBinaryFile of one
// 1 MiB file and of many 4 KiB files against open/fstat/read/close and
// open/write/close, GetAllFiles of a tree against an nftw walk that collects the
// same paths. The files live in a fresh folder under the system's temporary
// folder, removed at exit.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Orvane.Core/utility/IO.h"
#include "platform/core/String.h"

using Orvane::Utility::IO;
using Platform::String;
namespace fs = std::filesystem;

namespace {

// The figures come from the release build; the sanitizer build runs each case
// once, on fewer files.
#ifdef NDEBUG
constexpr int kSmallFiles = 1'000;
constexpr int kTreeFiles = 10'000;
#else
constexpr int kSmallFiles = 50;
constexpr int kTreeFiles = 500;
#endif
constexpr size_t kSmall = 4 * 1024;
constexpr size_t kLarge = 1024 * 1024;

struct Folder {
    fs::path root = fs::temp_directory_path() / fmt::format("orvane-bench-io-{}", ::getpid());
    Folder() { fs::create_directories(root); }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

const fs::path& Root() {
    static Folder folder;
    return folder.root;
}

void PutFile(const fs::path& p, size_t size) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << std::string(size, 'x');
}

struct Files {
    std::vector<String> paths;
    std::vector<std::string> native;
};

// `count` files of `size` bytes in folder `name`, made once.
const Files& MadeFiles(const std::string& name, int count, size_t size) {
    static std::vector<std::pair<std::string, Files>> made;
    for (const auto& [n, f] : made)
        if (n == name) return f;
    Files f;
    for (int i = 0; i < count; ++i) {
        const fs::path p = Root() / name / fmt::format("f{:05}.bin", i);
        PutFile(p, size);
        f.paths.emplace_back(p.string());
        f.native.push_back(p.string());
    }
    made.emplace_back(name, std::move(f));
    return made.back().second;
}

std::vector<std::uint8_t> BareRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    std::vector<std::uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return bytes;
}

void BareWrite(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

void BM_ReadFile_OneMiB(benchmark::State& state) {
    const auto& f = MadeFiles("read-large", 1, kLarge);
    for (auto _ : state) benchmark::DoNotOptimize(IO::ReadFile(f.paths[0]));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLarge));
}
void BM_BareRead_OneMiB(benchmark::State& state) {
    const auto& f = MadeFiles("read-large", 1, kLarge);
    for (auto _ : state) benchmark::DoNotOptimize(BareRead(f.native[0]));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLarge));
}
void BM_ReadFile_ManySmall(benchmark::State& state) {
    const auto& f = MadeFiles("read-small", kSmallFiles, kSmall);
    for (auto _ : state)
        for (const auto& p : f.paths) benchmark::DoNotOptimize(IO::ReadFile(p));
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}
void BM_BareRead_ManySmall(benchmark::State& state) {
    const auto& f = MadeFiles("read-small", kSmallFiles, kSmall);
    for (auto _ : state)
        for (const auto& p : f.native) benchmark::DoNotOptimize(BareRead(p));
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

void BM_WriteBinaryFile_OneMiB(benchmark::State& state) {
    const auto& f = MadeFiles("write-large", 1, kLarge);
    const std::vector<std::uint8_t> bytes(kLarge, 'y');
    for (auto _ : state) IO::WriteBinaryFile(bytes, f.paths[0]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLarge));
}
void BM_BareWrite_OneMiB(benchmark::State& state) {
    const auto& f = MadeFiles("write-large", 1, kLarge);
    const std::vector<std::uint8_t> bytes(kLarge, 'y');
    for (auto _ : state) BareWrite(f.native[0], bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLarge));
}
void BM_WriteBinaryFile_ManySmall(benchmark::State& state) {
    const auto& f = MadeFiles("write-small", kSmallFiles, kSmall);
    const std::vector<std::uint8_t> bytes(kSmall, 'y');
    for (auto _ : state)
        for (const auto& p : f.paths) IO::WriteBinaryFile(bytes, p);
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}
void BM_BareWrite_ManySmall(benchmark::State& state) {
    const auto& f = MadeFiles("write-small", kSmallFiles, kSmall);
    const std::vector<std::uint8_t> bytes(kSmall, 'y');
    for (auto _ : state)
        for (const auto& p : f.native) BareWrite(p, bytes);
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

BENCHMARK(BM_ReadFile_OneMiB);
BENCHMARK(BM_BareRead_OneMiB);
BENCHMARK(BM_ReadFile_ManySmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRead_ManySmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBinaryFile_OneMiB);
BENCHMARK(BM_BareWrite_OneMiB);
BENCHMARK(BM_WriteBinaryFile_ManySmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWrite_ManySmall)->Unit(benchmark::kMillisecond);

// A tree of 100 folders in two levels (10 x 10), the files spread over them.
const fs::path& Tree() {
    static const fs::path root = [] {
        const fs::path r = Root() / "tree";
        for (int i = 0; i < kTreeFiles; ++i)
            PutFile(r / fmt::format("d{}", i % 10) / fmt::format("e{}", (i / 10) % 10) / fmt::format("f{}.dat", i), 0);
        return r;
    }();
    return root;
}

void BM_GetAllFiles_Tree(benchmark::State& state) {
    const String root(Tree().string());
    for (auto _ : state) benchmark::DoNotOptimize(IO::GetAllFiles(root));
    state.SetItemsProcessed(state.iterations() * kTreeFiles);
}

std::vector<std::string>* nftwOut = nullptr;
int Collect(const char* path, const struct stat* st, int type, struct FTW*) {
    if (type == FTW_F && S_ISREG(st->st_mode)) nftwOut->emplace_back(path);
    return 0;
}
void BM_Nftw_Tree(benchmark::State& state) {
    const std::string root = Tree().string();
    for (auto _ : state) {
        std::vector<std::string> out;
        nftwOut = &out;
        ::nftw(root.c_str(), Collect, 32, FTW_PHYS);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTreeFiles);
}

BENCHMARK(BM_GetAllFiles_Tree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nftw_Tree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
