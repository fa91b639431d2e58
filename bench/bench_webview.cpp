// A still picture of the page reaching the web view component: the message
// OnGetQELWebViewBitmap with a 512 x 512 PNG (record read, Base64 decode, PNG
// decode into the texture, upload, raw image set) against the bare libpng
// decode of the same PNG bytes into an RGBA buffer.
//
// The picture looks like a page: a light background with a soft gradient,
// blocks of colour and rows of fine "text" strokes, so it compresses as a page
// snapshot does rather than as noise or a flat fill.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QelWebView.Runtime/WebView.h"
#include "platform/core/Base64.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/tests/ImageFiles.h"

using namespace Platform;

namespace {

constexpr int kSide = 512;

std::vector<uint8_t> PagePng() {
    std::vector<uint8_t> rgba(static_cast<size_t>(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kSide + static_cast<size_t>(x)) * 4];
            uint8_t r = static_cast<uint8_t>(240 - y / 16), g = static_cast<uint8_t>(244 - y / 32), b = 250;
            if (y < 48) r = 30, g = 90, b = static_cast<uint8_t>(160 + x / 8);  // a title bar
            else if (x > 32 && x < 200 && y > 80 && y < 240)
                r = static_cast<uint8_t>(x), g = 120, b = static_cast<uint8_t>(y);  // a picture
            else if (y > 260 && (y / 12) % 2 == 0 && x > 32 && x < 480 && ((x * 7 + y * 3) % 11) < 6)
                r = g = b = static_cast<uint8_t>(40 + (x * y) % 23);  // rows of text
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return PlatformTest::EncodePng(kSide, kSide, rgba);
}

const std::vector<uint8_t>& Png() {
    static const std::vector<uint8_t> png = PagePng();
    return png;
}

// No Java VM runs in the benchmarks: the component's creation fails after it
// made its texture, which is all the picture message needs.
Ref<Qel::UI::WebView> MakeView() {
    Log::ClearSinks();
    Engine::Reset();
    Ref<SceneObject> object = SceneObject::Create("Browser");
    object->AddComponent<RectTransform>();
    object->AddComponent<RawImage>();
    Ref<Qel::UI::WebView> view = object->AddComponent<Qel::UI::WebView>();
    Engine::Step(1.f / 60.f);
    return view;
}

void BM_OnGetQELWebViewBitmap_512(benchmark::State& state) {
    Ref<Qel::UI::WebView> view = MakeView();
    const std::u16string b64 = Base64::Encode(Png());
    const String text(u"{\"code\":0,\"data\":\"" + b64 + u"\"}");
    Qel::UI::WebView* v = view.get();
    for (auto _ : state) v->OnGetQELWebViewBitmap(text);
    if (view->GetComponent<RawImage>()->texture()->width() != kSide) state.SkipWithError("picture not shown");
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Png().size()));
    Engine::Reset();
}
BENCHMARK(BM_OnGetQELWebViewBitmap_512)->Unit(benchmark::kMillisecond);

void BM_BareLibpngDecode_512(benchmark::State& state) {
    const std::vector<uint8_t>& png = Png();
    std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
    for (auto _ : state) {
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&img, png.data(), png.size())) state.SkipWithError("begin");
        img.format = PNG_FORMAT_RGBA;
        if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) state.SkipWithError("finish");
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(png.size()));
}
BENCHMARK(BM_BareLibpngDecode_512)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
