// The object-graph format over a graph of 100,000 small objects with shared
// references (each node holds its parent in a binary tree and one of a thousand
// hubs, and one of sixteen shared texts), written and read, against writing the
// same fields with memcpy into a byte vector and reading them back into nodes.
// Counters: objects per second, bytes per object, and the reader's peak heap
// against the size of the stream it reads.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/ReflectionMembers.h"
#include "platform/serialization/BinaryFormatter.h"
#include "platform/serialization/Serializable.h"

// Heap in use and its peak, counted for the whole binary.
namespace {
std::atomic<int64_t> gHeap{0};
std::atomic<int64_t> gPeak{0};
void* Counted(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    int64_t now = gHeap += static_cast<int64_t>(malloc_usable_size(p));
    for (int64_t peak = gPeak.load(); now > peak && !gPeak.compare_exchange_weak(peak, now);) {
    }
    return p;
}
void Uncounted(void* p) noexcept {
    if (!p) return;
    gHeap -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}
}  // namespace

void* operator new(size_t n) { return Counted(n); }
void* operator new[](size_t n) { return Counted(n); }
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete[](void* p) noexcept { Uncounted(p); }
void operator delete(void* p, size_t) noexcept { Uncounted(p); }
void operator delete[](void* p, size_t) noexcept { Uncounted(p); }

namespace BenchSerialization {

using namespace Platform;
using Platform::Serialization::Array;

struct Node : Object {
    int32_t id = 0;
    float weight = 0;
    String tag;
    std::shared_ptr<Node> parent;
    std::shared_ptr<Node> hub;
};

constexpr int32_t kObjects = 100000;
constexpr int32_t kHubs = 1000;
constexpr int32_t kTags = 16;

void RegisterOnce() {
    static const bool done = [] {
        CodeUnit& unit = TypeRegistry::LoadUnit("Bench.Serialization");
        Serialization::MarkSerializable(TypeRegistry::Register<Node>(unit, "Bench", "Node"))
            .REFLECT_FIELD(Node, id)
            .REFLECT_FIELD(Node, weight)
            .REFLECT_FIELD(Node, tag)
            .REFLECT_FIELD(Node, parent)
            .REFLECT_FIELD(Node, hub);
        Serialization::RegisterArrayOf<Node>();
        return true;
    }();
    (void)done;
}

using Graph = Array<std::shared_ptr<Node>>;

std::shared_ptr<Graph> MakeGraph() {
    RegisterOnce();
    std::vector<String> tags;
    tags.reserve(kTags);
    for (int i = 0; i < kTags; ++i) tags.push_back(String("tag" + std::to_string(i)));
    auto g = std::make_shared<Graph>();
    g->Items.reserve(kObjects);
    for (int32_t i = 0; i < kObjects; ++i) {
        auto n = std::make_shared<Node>();
        n->id = i;
        n->weight = static_cast<float>(i) * 0.5f;
        n->tag = tags[static_cast<size_t>(i % kTags)];
        if (i > 0) n->parent = g->Items[static_cast<size_t>((i - 1) / 2)];
        if (i >= kHubs) n->hub = g->Items[static_cast<size_t>(i % kHubs)];
        g->Items.push_back(std::move(n));
    }
    return g;
}

const std::shared_ptr<Graph>& SharedGraph() {
    static const auto g = MakeGraph();
    return g;
}

void Report(benchmark::State& state, size_t bytes) {
    state.counters["objects_per_s"] =
        benchmark::Counter(static_cast<double>(kObjects), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes_per_object"] = static_cast<double>(bytes) / kObjects;
}

void BM_SerializeGraph(benchmark::State& state) {
    Value root(SharedGraph());
    size_t bytes = 0;
    for (auto _ : state) {
        auto out = Serialization::Serialize(root);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, bytes);
}
BENCHMARK(BM_SerializeGraph)->Unit(benchmark::kMillisecond);

void BM_DeserializeGraph(benchmark::State& state) {
    const auto bytes = Serialization::Serialize(Value(SharedGraph()));
    double peakRatio = 0;
    for (auto _ : state) {
        int64_t before = gHeap.load();
        gPeak = before;
        Value v = Serialization::Deserialize(bytes);
        int64_t peak = gPeak.load() - before;
        peakRatio = static_cast<double>(peak) / static_cast<double>(bytes.size());
        benchmark::DoNotOptimize(v);
    }
    Report(state, bytes.size());
    state.counters["peak_heap_per_stream_byte"] = peakRatio;
}
BENCHMARK(BM_DeserializeGraph)->Unit(benchmark::kMillisecond);

// The reference: the same fields, the references as indices, memcpy into bytes.
std::vector<uint8_t> PlainWrite(const Graph& g) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(kObjects) * 32);
    auto put = [&out](const void* p, size_t n) {
        size_t at = out.size();
        out.resize(at + n);
        std::memcpy(out.data() + at, p, n);
    };
    for (const auto& n : g.Items) {
        int32_t parent = n->parent ? n->parent->id : -1;
        int32_t hub = n->hub ? n->hub->id : -1;
        auto tag = n->tag.View();
        auto len = static_cast<int32_t>(tag.size());
        put(&n->id, 4);
        put(&n->weight, 4);
        put(&parent, 4);
        put(&hub, 4);
        put(&len, 4);
        put(tag.data(), tag.size() * 2);
    }
    return out;
}

void BM_PlainWriteGraph(benchmark::State& state) {
    const auto& g = *SharedGraph();
    size_t bytes = 0;
    for (auto _ : state) {
        auto out = PlainWrite(g);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, bytes);
}
BENCHMARK(BM_PlainWriteGraph)->Unit(benchmark::kMillisecond);

void BM_PlainReadGraph(benchmark::State& state) {
    const auto bytes = PlainWrite(*SharedGraph());
    for (auto _ : state) {
        auto g = std::make_shared<Graph>();
        g->Items.reserve(kObjects);
        const uint8_t* p = bytes.data();
        auto get = [&p](void* to, size_t n) {
            std::memcpy(to, p, n);
            p += n;
        };
        while (p < bytes.data() + bytes.size()) {
            auto n = std::make_shared<Node>();
            int32_t parent, hub, len;
            get(&n->id, 4);
            get(&n->weight, 4);
            get(&parent, 4);
            get(&hub, 4);
            get(&len, 4);
            std::u16string text(static_cast<size_t>(len), u'\0');
            get(text.data(), static_cast<size_t>(len) * 2);
            n->tag = String(std::move(text));
            if (parent >= 0) n->parent = g->Items[static_cast<size_t>(parent)];
            if (hub >= 0) n->hub = g->Items[static_cast<size_t>(hub)];
            g->Items.push_back(std::move(n));
        }
        benchmark::DoNotOptimize(g);
    }
    Report(state, bytes.size());
}
BENCHMARK(BM_PlainReadGraph)->Unit(benchmark::kMillisecond);

}  // namespace BenchSerialization

BENCHMARK_MAIN();
