// The texture and mesh helpers against plain loops of the same arithmetic:
// ScaleTextureBilinear of a 1024 x 1024 texture by 0.5 and by 2 against the
// bilinear kernel over a std::vector of colours, and the mesh deformer's
// per-frame step over a 10,000-vertex mesh against the same step over plain
// vectors (integration, write-back, normals). The deformer's step must not
// allocate: every operator new in its timed loop is counted and reported as
// the label "allocs_per_frame"; any allocation fails the benchmark.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Orvane.Core/runtime/MeshDeformer.h"
#include "Orvane.Core/utility/EngineTexture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/Texture2D.h"

namespace {
std::atomic<int64_t> g_allocations{0};
}  // namespace

// These replace the global forms; the pair below matches them, which the
// compiler cannot see once it inlines them into their callers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace Platform;
using Orvane::Utility::EngineTexture;

namespace {

#ifdef NDEBUG
constexpr int32_t kSide = 1024;
constexpr int32_t kGrid = 100;  // 10,000 vertices
#else
constexpr int32_t kSide = 128;  // the sanitizer build runs each benchmark once
constexpr int32_t kGrid = 100;
#endif

// ---- bilinear scaling

std::vector<Color> Picture(int32_t side) {
    std::vector<Color> px(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (size_t i = 0; i < px.size(); ++i)
        px[i] =
            Color32(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i * 7), 255).ToColor();
    return px;
}

void BM_ScaleTextureBilinear(benchmark::State& state, float factor) {
    Engine::Reset();
    Ref<Texture2D> src = Texture2D::Create(kSide, kSide, TextureFormat::RGBA32, false);
    src->SetPixels(Picture(kSide));
    for (auto _ : state) {
        Ref<Texture2D> out = EngineTexture::ScaleTextureBilinear(src, factor);
        benchmark::DoNotOptimize(out.get());
        state.PauseTiming();
        EngineObject::DestroyImmediate(out);
        Engine::Step(0.f);  // releases the destroyed texture's memory
        state.ResumeTiming();
    }
}

inline float Clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

void BM_PlainBilinearLoop(benchmark::State& state, float factor) {
    const std::vector<Color> src = Picture(kSide);
    const int32_t w = kSide, h = kSide;
    const int32_t W = static_cast<int32_t>(std::ceil(static_cast<float>(w) * factor));
    const int32_t H = static_cast<int32_t>(std::ceil(static_cast<float>(h) * factor));
    const float s = 1.f / factor;
    for (auto _ : state) {
        std::vector<Color> out(static_cast<size_t>(W) * static_cast<size_t>(H));
        for (int32_t y = 0; y < H; ++y) {
            const float sy = s * static_cast<float>(y);
            const int32_t y0 = std::min(static_cast<int32_t>(std::floor(sy)), h - 1), y1 = std::min(y0 + 1, h - 1);
            const float fy = sy - static_cast<float>(y0);
            for (int32_t x = 0; x < W; ++x) {
                const float sx = s * static_cast<float>(x);
                const int32_t x0 = std::min(static_cast<int32_t>(std::floor(sx)), w - 1), x1 = std::min(x0 + 1, w - 1);
                const float fx = sx - static_cast<float>(x0);
                const Color a = src[static_cast<size_t>(y0) * static_cast<size_t>(w) + static_cast<size_t>(x0)],
                            b = src[static_cast<size_t>(y0) * static_cast<size_t>(w) + static_cast<size_t>(x1)];
                const Color c = src[static_cast<size_t>(y1) * static_cast<size_t>(w) + static_cast<size_t>(x0)],
                            d = src[static_cast<size_t>(y1) * static_cast<size_t>(w) + static_cast<size_t>(x1)];
                const float w00 = (1.f - fy) * (1.f - fx), w10 = (1.f - fy) * fx, w01 = fy * (1.f - fx), w11 = fy * fx;
                out[static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)] = {
                    Clamp01(w00 * a.r + w10 * b.r + w01 * c.r + w11 * d.r),
                    Clamp01(w00 * a.g + w10 * b.g + w01 * c.g + w11 * d.g),
                    Clamp01(w00 * a.b + w10 * b.b + w01 * c.b + w11 * d.b),
                    Clamp01(w00 * a.a + w10 * b.a + w01 * c.a + w11 * d.a)};
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}

BENCHMARK_CAPTURE(BM_ScaleTextureBilinear, half, 0.5f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainBilinearLoop, half, 0.5f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScaleTextureBilinear, double, 2.f)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlainBilinearLoop, double, 2.f)->Unit(benchmark::kMillisecond);

// ---- mesh deformer

struct Grid {
    std::vector<Vector3> vertices;
    std::vector<int32_t> triangles;
};

Grid MakeGrid() {
    Grid g;
    for (int32_t y = 0; y < kGrid; ++y)
        for (int32_t x = 0; x < kGrid; ++x)
            g.vertices.push_back({static_cast<float>(x) * 0.1f, static_cast<float>(y) * 0.1f, 0.f});
    for (int32_t y = 0; y + 1 < kGrid; ++y)
        for (int32_t x = 0; x + 1 < kGrid; ++x) {
            const int32_t i = y * kGrid + x;
            g.triangles.insert(g.triangles.end(), {i, i + kGrid, i + 1, i + 1, i + kGrid, i + kGrid + 1});
        }
    return g;
}

// The deformer with its per-frame step callable from here.
class SteppedDeformer : public MeshDeformer {
public:
    void Frame() { Update(); }
};

void BM_MeshDeformerFrame(benchmark::State& state) {
    Engine::Reset();
    const Grid g = MakeGrid();
    Ref<Mesh> mesh = Mesh::Create();
    mesh->SetVertices(g.vertices);
    mesh->SetTriangles(g.triangles);
    auto go = SceneObject::Create("Blob");
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    Ref<SteppedDeformer> d = go->AddComponent<SteppedDeformer>();
    Engine::Step(0.016f);  // the frame time the steps below use
    d->AddDeformingForce({5.f, 5.f, -1.f}, 50.f);
    SteppedDeformer& deformer = *d;
    const int64_t before = g_allocations.load();
    for (auto _ : state) deformer.Frame();
    const int64_t allocations = g_allocations.load() - before;
    // A label, not a counter: the aggregates of a constant counter are not numbers.
    state.SetLabel("allocs_per_frame=" + std::to_string(allocations / std::max<int64_t>(1, state.iterations())));
    if (allocations != 0) state.SkipWithError("the per-frame step allocates");
}

void BM_PlainDeformerLoop(benchmark::State& state) {
    const Grid g = MakeGrid();
    const std::vector<Vector3>& orig = g.vertices;
    std::vector<Vector3> disp = orig, vel(orig.size()), meshVertices = orig, normals(orig.size());
    const float springForce = 20.f, damping = 5.f, uniformScale = 1.f, dt = 0.016f;
    for (size_t i = 0; i < disp.size(); ++i) {  // the same push as above
        const Vector3 p = (disp[i] - Vector3{5.f, 5.f, -1.f}) * uniformScale;
        vel[i] += p.normalized() * ((50.f / (1.f + p.sqrMagnitude())) * dt);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < disp.size(); ++i) {
            const Vector3 displacement = (disp[i] - orig[i]) * uniformScale;
            Vector3 velocity = vel[i] - displacement * springForce * dt;
            velocity = velocity * (1.f - damping * dt);
            vel[i] = velocity;
            disp[i] += velocity * (dt / uniformScale);
        }
        std::copy(disp.begin(), disp.end(), meshVertices.begin());
        std::fill(normals.begin(), normals.end(), Vector3::zero());
        for (size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
            const auto a = static_cast<size_t>(g.triangles[t]), b = static_cast<size_t>(g.triangles[t + 1]),
                       c = static_cast<size_t>(g.triangles[t + 2]);
            const Vector3 face = Vector3::Cross(meshVertices[b] - meshVertices[a], meshVertices[c] - meshVertices[a]);
            normals[a] += face;
            normals[b] += face;
            normals[c] += face;
        }
        for (Vector3& n : normals) n = n.normalized();
        benchmark::DoNotOptimize(normals.data());
    }
}

BENCHMARK(BM_MeshDeformerFrame);
BENCHMARK(BM_PlainDeformerLoop);

}  // namespace

BENCHMARK_MAIN();
