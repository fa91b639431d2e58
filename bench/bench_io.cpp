// Utility::IO against bare system calls: ReadFile and WriteBinaryFile of one
// 1 MiB file and of many 4 KiB files against open/fstat/read/close and
// open/write/close, GetAllFiles of a tree against an nftw walk that collects the
// same paths. CopyDirectory and DeleteFolder of a folder of many small files
// against `cp -r` and `rm -rf` run in the same process (wall-clock time, as the
// tools run in children), and CopyDirectory of chains of folders 100 and 400
// deep against `cp -r` of the same chains: a cost per folder that grew with its
// depth would leave the tool behind at 400. Object graphs (100,000 small objects sharing items) are reported
// beside the byte reads and writes of the same file: objects per second, bytes
// per object, and the reader's peak allocation against the file's size.
// The files live in a fresh folder under the system's temporary folder, removed
// at exit.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Orvane.Core/utility/IO.h"
#include "platform/core/Reflection.h"
#include "platform/core/ReflectionMembers.h"
#include "platform/core/String.h"
#include "platform/serialization/Serializable.h"

// Every allocation is counted while `counting` is on, for the reader's peak.
// The replacement new and delete are malloc and free; the compiler, seeing them
// inlined, takes the pair for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace alloc_count {
std::atomic<bool> counting{false};
std::atomic<int64_t> current{0};
std::atomic<int64_t> peak{0};
inline void Add(void* p) {
    if (!counting.load(std::memory_order_relaxed) || !p) return;
    const int64_t now =
        current.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) + static_cast<int64_t>(malloc_usable_size(p));
    int64_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}
inline void Remove(void* p) {
    if (counting.load(std::memory_order_relaxed) && p) current.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
}
}  // namespace alloc_count

void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    alloc_count::Add(p);
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
    alloc_count::Remove(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

using Orvane::Utility::IO;
using Platform::String;
namespace fs = std::filesystem;

namespace {

// The figures come from the release build; the sanitizer build runs each case
// once, on fewer files.
#ifdef NDEBUG
constexpr int kSmallFiles = 1'000;
constexpr int kTreeFiles = 10'000;
constexpr int kGraphObjects = 100'000;
constexpr int kFlatFiles = 20'000;
#else
constexpr int kGraphObjects = 2'000;
constexpr int kSmallFiles = 50;
constexpr int kTreeFiles = 500;
constexpr int kFlatFiles = 200;
#endif
constexpr size_t kFlatFile = 1024;
constexpr int kChainDepths[] = {100, 200, 400};
constexpr size_t kSmall = size_t{4} * 1024;
constexpr size_t kLarge = size_t{1024} * 1024;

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

const fs::path& Tree();
fs::path Chain(int depth);

// Every file set is made before the first measurement, so no benchmark's timing
// holds the making of files. (No sync: files that reach the disk make every
// later cut-and-rewrite wait for the disk, which only measures the disk.)
void Prepare() {
    static const bool done = [] {
        MadeFiles("read-large", 1, kLarge);
        MadeFiles("read-small", kSmallFiles, kSmall);
        MadeFiles("write-large", 1, kLarge);
        MadeFiles("write-small", kSmallFiles, kSmall);
        MadeFiles("flat", kFlatFiles, kFlatFile);
        Tree();
        for (int depth : kChainDepths) Chain(depth);
        return true;
    }();
    (void)done;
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
    Prepare();
    const auto& f = MadeFiles("read-large", 1, kLarge);
    for (auto _ : state) benchmark::DoNotOptimize(IO::ReadFile(f.paths[0]));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLarge));
}
void BM_BareRead_OneMiB(benchmark::State& state) {
    Prepare();
    const auto& f = MadeFiles("read-large", 1, kLarge);
    for (auto _ : state) benchmark::DoNotOptimize(BareRead(f.native[0]));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLarge));
}
void BM_ReadFile_ManySmall(benchmark::State& state) {
    Prepare();
    const auto& f = MadeFiles("read-small", kSmallFiles, kSmall);
    for (auto _ : state)
        for (const auto& p : f.paths) benchmark::DoNotOptimize(IO::ReadFile(p));
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}
void BM_BareRead_ManySmall(benchmark::State& state) {
    Prepare();
    const auto& f = MadeFiles("read-small", kSmallFiles, kSmall);
    for (auto _ : state)
        for (const auto& p : f.native) benchmark::DoNotOptimize(BareRead(p));
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

void BM_WriteBinaryFile_OneMiB(benchmark::State& state) {
    Prepare();
    const auto& f = MadeFiles("write-large", 1, kLarge);
    const std::vector<std::uint8_t> bytes(kLarge, 'y');
    for (auto _ : state) IO::WriteBinaryFile(bytes, f.paths[0]);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLarge));
}
void BM_BareWrite_OneMiB(benchmark::State& state) {
    Prepare();
    const auto& f = MadeFiles("write-large", 1, kLarge);
    const std::vector<std::uint8_t> bytes(kLarge, 'y');
    for (auto _ : state) BareWrite(f.native[0], bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLarge));
}
void BM_WriteBinaryFile_ManySmall(benchmark::State& state) {
    Prepare();
    const auto& f = MadeFiles("write-small", kSmallFiles, kSmall);
    const std::vector<std::uint8_t> bytes(kSmall, 'y');
    for (auto _ : state)
        for (const auto& p : f.paths) IO::WriteBinaryFile(bytes, p);
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}
void BM_BareWrite_ManySmall(benchmark::State& state) {
    Prepare();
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
        fs::path r = Root() / "tree";
        for (int i = 0; i < kTreeFiles; ++i)
            PutFile(r / fmt::format("d{}", i % 10) / fmt::format("e{}", (i / 10) % 10) / fmt::format("f{}.dat", i), 0);
        return r;
    }();
    return root;
}

void BM_GetAllFiles_Tree(benchmark::State& state) {
    Prepare();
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
    Prepare();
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

// ---- folder copies and deletes ----

// `depth` folders each inside the one before, each holding one small file.
// Made once; its path after.
fs::path Chain(int depth) {
    static std::set<int> made;
    fs::path root = Root() / fmt::format("chain{}", depth);
    if (!made.insert(depth).second) return root;
    fs::path at = root;
    for (int i = 0; i < depth; ++i) {
        at /= "d";
        PutFile(at / "f.bin", kFlatFile);
    }
    return root;
}

void RunTool(benchmark::State& state, const std::string& command) {
    if (std::system((command + " > /dev/null 2>&1").c_str()) != 0) state.SkipWithError(command.c_str());
}

// Each copy goes to a fresh target, removed outside the timing.
template <class Copy>
void CopyEach(benchmark::State& state, const fs::path& source, int files, Copy copy) {
    Prepare();
    const fs::path target = Root() / "copy-target";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
        copy(source, target);
    }
    fs::remove_all(target);
    state.SetItemsProcessed(state.iterations() * files);
}

// Each delete takes a fresh copy of the folder, made outside the timing.
template <class Delete>
void DeleteEach(benchmark::State& state, Delete remove) {
    Prepare();
    const fs::path source = Root() / "flat";
    const fs::path victim = Root() / "delete-victim";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(victim);
        RunTool(state, "cp -r " + source.string() + " " + victim.string());
        state.ResumeTiming();
        remove(victim);
    }
    fs::remove_all(victim);
    state.SetItemsProcessed(state.iterations() * kFlatFiles);
}

void BM_CopyDirectory_Flat(benchmark::State& state) {
    CopyEach(state, Root() / "flat", kFlatFiles,
             [](const fs::path& s, const fs::path& t) { IO::CopyDirectory(String(s.string()), String(t.string())); });
}
void BM_CpR_Flat(benchmark::State& state) {
    CopyEach(state, Root() / "flat", kFlatFiles,
             [&](const fs::path& s, const fs::path& t) { RunTool(state, "cp -r " + s.string() + " " + t.string()); });
}
void BM_DeleteFolder_Flat(benchmark::State& state) {
    DeleteEach(state, [](const fs::path& v) { IO::DeleteFolder(String(v.string())); });
}
void BM_RmRf_Flat(benchmark::State& state) {
    DeleteEach(state, [&](const fs::path& v) { RunTool(state, "rm -rf " + v.string()); });
}
void BM_CopyDirectory_Chain(benchmark::State& state) {
    const auto depth = static_cast<int>(state.range(0));
    CopyEach(state, Chain(depth), depth,
             [](const fs::path& s, const fs::path& t) { IO::CopyDirectory(String(s.string()), String(t.string())); });
}
void BM_CpR_Chain(benchmark::State& state) {
    const auto depth = static_cast<int>(state.range(0));
    CopyEach(state, Chain(depth), depth,
             [&](const fs::path& s, const fs::path& t) { RunTool(state, "cp -r " + s.string() + " " + t.string()); });
}

BENCHMARK(BM_CopyDirectory_Flat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpR_Flat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteFolder_Flat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RmRf_Flat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyDirectory_Chain)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpR_Chain)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- object graphs ----

struct BenchItem : Platform::Object {
    String name;
    int32_t count = 0;
};
struct BenchSave : Platform::Object {
    int32_t level = 0;
    String name;
    double score = 0;
    std::shared_ptr<BenchItem> item;
};
using Saves = Platform::Serialization::Array<std::shared_ptr<BenchSave>>;

// The root: an array of saves, every hundredth sharing one item.
std::shared_ptr<Saves> Graph() {
    static const std::shared_ptr<Saves> graph = [] {
        using Platform::TypeRegistry;
        using Platform::Serialization::MarkSerializable;
        Platform::CodeUnit& u = TypeRegistry::LoadUnit("Bench.IO");
        MarkSerializable(TypeRegistry::Register<BenchItem>(u, "Bench", "Item"))
            .REFLECT_FIELD(BenchItem, name)
            .REFLECT_FIELD(BenchItem, count);
        MarkSerializable(TypeRegistry::Register<BenchSave>(u, "Bench", "Save"))
            .REFLECT_FIELD(BenchSave, level)
            .REFLECT_FIELD(BenchSave, name)
            .REFLECT_FIELD(BenchSave, score)
            .REFLECT_FIELD(BenchSave, item);
        Platform::Serialization::RegisterArrayOf<BenchSave>();
        std::vector<std::shared_ptr<BenchItem>> items;
        for (int i = 0; i < 100; ++i) {
            auto it = std::make_shared<BenchItem>();
            it->name = String(fmt::format("item{}", i));
            it->count = i;
            items.push_back(it);
        }
        auto saves = std::make_shared<Saves>();
        for (int i = 0; i < kGraphObjects; ++i) {
            auto s = std::make_shared<BenchSave>();
            s->level = i;
            s->name = String(fmt::format("s{}", i % 1000));
            s->score = i * 0.5;
            s->item = items[static_cast<size_t>(i % 100)];
            saves->Items.push_back(s);
        }
        return saves;
    }();
    return graph;
}

String GraphFile() {
    static const String path = [] {
        String p((Root() / "graph.dat").string());
        IO::WriterFormattedBinary(p, Platform::Value(Graph()));
        return p;
    }();
    return path;
}

void GraphCounters(benchmark::State& state) {
    const auto size = static_cast<double>(fs::file_size(GraphFile().ToUtf8()));
    state.SetItemsProcessed(state.iterations() * kGraphObjects);
    state.counters["bytes_per_object"] = size / kGraphObjects;
}

void BM_WriterFormattedBinary_Graph(benchmark::State& state) {
    Prepare();
    const Platform::Value root(Graph());
    const String path = GraphFile();
    for (auto _ : state) IO::WriterFormattedBinary(path, root);
    GraphCounters(state);
}
void BM_WriteBinaryFile_GraphBytes(benchmark::State& state) {
    Prepare();
    const String path = GraphFile();
    const auto bytes = IO::ReadFile(path);
    const String copy((Root() / "graph-bytes.dat").string());
    for (auto _ : state) IO::WriteBinaryFile(bytes, copy);
    GraphCounters(state);
}
void BM_ReadFormattedBinary_Graph(benchmark::State& state) {
    Prepare();
    const String path = GraphFile();
    int64_t peak = 0;
    for (auto _ : state) {
        alloc_count::current = 0;
        alloc_count::peak = 0;
        alloc_count::counting = true;
        {
            Platform::Value back = IO::ReadFormattedBinary(path);
            benchmark::DoNotOptimize(back);
        }
        alloc_count::counting = false;
        peak = std::max(peak, alloc_count::peak.load());
    }
    GraphCounters(state);
    state.counters["peak_alloc_per_file_byte"] =
        static_cast<double>(peak) / static_cast<double>(fs::file_size(path.ToUtf8()));
}
void BM_ReadFile_GraphBytes(benchmark::State& state) {
    Prepare();
    const String path = GraphFile();
    for (auto _ : state) benchmark::DoNotOptimize(IO::ReadFile(path));
    GraphCounters(state);
}

BENCHMARK(BM_WriterFormattedBinary_Graph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBinaryFile_GraphBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFormattedBinary_Graph)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile_GraphBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
