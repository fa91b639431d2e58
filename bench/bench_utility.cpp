// Utility library against its plain counterparts: the quick sort and the
// exchange sorts against std::sort, BinarySearch against std::lower_bound, the
// text builder and StringSplit against plain std::u16string code, FormatBytes
// against fmt::format.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Orvane.Core/utility/Algorithm.h"
#include "Orvane.Core/utility/Converter.h"
#include "Orvane.Core/utility/Text.h"
#include "platform/core/Compare.h"
#include "platform/core/Random.h"

using Orvane::Utility::Algorithm;
using Orvane::Utility::Converter;
using Orvane::Utility::Text;
using Platform::String;

namespace {

enum Shape { Random = 0, Sorted = 1, Reversed = 2, Equal = 3 };

// The figures come from the release build; the sanitizer build only runs each
// case once to keep it working, on a smaller list.
#ifdef NDEBUG
constexpr int64_t kLarge = 1'000'000;
#else
constexpr int64_t kLarge = 50'000;
#endif

std::vector<int> IntKeys(size_t n, int shape) {
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 0);
    if (shape == Random) {
        Platform::Random r(1);
        for (auto& x : v) x = static_cast<int>(r.NextUInt64() >> 33);
    } else if (shape == Reversed) {
        std::reverse(v.begin(), v.end());
    } else if (shape == Equal) {
        std::fill(v.begin(), v.end(), 7);
    }
    return v;
}

std::vector<String> TextKeys(size_t n, int shape) {
    std::vector<int> ints = IntKeys(n, shape);
    std::vector<String> v;
    v.reserve(n);
    for (int i : ints) v.emplace_back(fmt::format("key{:010}", i));
    return v;
}

const auto intKey = [](const int& x) { return x; };
const auto textKey = [](const String& s) { return s; };

template <class T, class Make, class Sort>
void RunSort(benchmark::State& state, Make make, Sort sort) {
    const auto input = make(static_cast<size_t>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<T> v = input;
        state.ResumeTiming();
        sort(v);
        benchmark::DoNotOptimize(v.data());
    }
}

void QuickSortInt(benchmark::State& s) {
    RunSort<int>(s, IntKeys, [](std::vector<int>& v) {
        Algorithm::SortByAscend(v, intKey, 0, static_cast<int32_t>(v.size()) - 1);
    });
}
void StdSortInt(benchmark::State& s) {
    RunSort<int>(s, IntKeys, [](std::vector<int>& v) { std::sort(v.begin(), v.end()); });
}
void QuickSortText(benchmark::State& s) {
    RunSort<String>(s, TextKeys, [](std::vector<String>& v) {
        Algorithm::SortByAscend(v, textKey, 0, static_cast<int32_t>(v.size()) - 1);
    });
}
// The same culture order the utility sorts by.
void StdSortText(benchmark::State& s) {
    RunSort<String>(s, TextKeys, [](std::vector<String>& v) {
        std::sort(v.begin(), v.end(), [](const String& a, const String& b) { return Platform::CompareTo(a, b) < 0; });
    });
}
void ExchangeSortInt(benchmark::State& s) {
    RunSort<int>(s, IntKeys, [](std::vector<int>& v) { Algorithm::SortByAscend(v, intKey); });
}
void ExchangeSortIntComparison(benchmark::State& s) {
    RunSort<int>(s, IntKeys,
                 [](std::vector<int>& v) { Algorithm::SortByAscend(v, [](const int& a, const int& b) { return a - b; }); });
}
void ListSortInt(benchmark::State& s) {
    RunSort<int>(s, IntKeys, [](std::vector<int>& v) { Algorithm::SortByAscending(v, intKey); });
}

void Shapes(benchmark::internal::Benchmark* b, int64_t n) {
    for (int shape = 0; shape < 4; ++shape) b->Args({n, shape});
    b->ArgNames({"n", "shape"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(QuickSortInt)->Apply([](auto* b) { Shapes(b, kLarge); });
BENCHMARK(StdSortInt)->Apply([](auto* b) { Shapes(b, kLarge); });
BENCHMARK(QuickSortText)->Apply([](auto* b) { Shapes(b, kLarge); });
BENCHMARK(StdSortText)->Apply([](auto* b) { Shapes(b, kLarge); });
// n x n by definition: a small list.
BENCHMARK(ExchangeSortInt)->Apply([](auto* b) { Shapes(b, 1'000); });
BENCHMARK(ExchangeSortIntComparison)->Apply([](auto* b) { Shapes(b, 1'000); });
BENCHMARK(StdSortInt)->Name("StdSortInt/small")->Apply([](auto* b) { Shapes(b, 1'000); });
BENCHMARK(ListSortInt)->Apply([](auto* b) { Shapes(b, kLarge); });

void BinarySearchInt(benchmark::State& state) {
    std::vector<int> v(static_cast<size_t>(kLarge));
    std::iota(v.begin(), v.end(), 0);
    int t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Algorithm::BinarySearch(v, t, intKey));
        t = (t + 7919) % static_cast<int>(kLarge);
    }
}
void LowerBoundInt(benchmark::State& state) {
    std::vector<int> v(static_cast<size_t>(kLarge));
    std::iota(v.begin(), v.end(), 0);
    int t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::lower_bound(v.begin(), v.end(), t));
        t = (t + 7919) % static_cast<int>(kLarge);
    }
}
BENCHMARK(BinarySearchInt);
BENCHMARK(LowerBoundInt);

const String part1("player:"), part2("level-"), part3(" score=");

void TextAppend(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Text::Append(part1, part2, part3, part1, part2));
}
void TextCombine(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Text::Combine(part1, part2, part3, part1, part2));
}
// The plain counterpart: append into a fresh std::u16string and make the text.
void PlainAppend(benchmark::State& state) {
    for (auto _ : state) {
        std::u16string s;
        for (const String* p : {&part1, &part2, &part3, &part1, &part2}) s.append(p->View());
        benchmark::DoNotOptimize(String(std::move(s)));
    }
}
BENCHMARK(TextAppend);
BENCHMARK(TextCombine);
BENCHMARK(PlainAppend);

String CsvLine() {
    std::string s;
    for (int i = 0; i < 64; ++i) s += fmt::format("field{},", i);
    return String(s);
}

void TextStringSplit(benchmark::State& state) {
    const String line = CsvLine();
    const std::vector<String> sep{String(",")};
    for (auto _ : state) benchmark::DoNotOptimize(Text::StringSplit(line, sep));
}
void PlainSplit(benchmark::State& state) {
    const String line = CsvLine();
    for (auto _ : state) {
        const std::u16string_view s = line.View();
        std::vector<String> parts;
        size_t pos = 0;
        for (size_t at; (at = s.find(u',', pos)) != std::u16string_view::npos; pos = at + 1)
            parts.emplace_back(s.substr(pos, at - pos));
        parts.emplace_back(s.substr(pos));
        benchmark::DoNotOptimize(parts.data());
    }
}
BENCHMARK(TextStringSplit);
BENCHMARK(PlainSplit);

void FormatBytes(benchmark::State& state) {
    double v = 1536.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Converter::FormatBytes(v));
        v = v * 1.37 + 1;
        if (v > 1e18) v = 1536.0;
    }
}
// The plain counterpart: the same unit loop and a fmt::format of the number.
void FmtFormatBytes(benchmark::State& state) {
    static constexpr const char* units[] = {"Byte", "KB", "MB", "GB", "TB", "PB", "EB"};
    double v = 1536.0;
    for (auto _ : state) {
        double b = v;
        int i = 0;
        while (i < 6 && b >= 1024) {
            b *= 0.0009765625;
            ++i;
        }
        benchmark::DoNotOptimize(fmt::format("{:.2f}{}", b, units[i]));
        v = v * 1.37 + 1;
        if (v > 1e18) v = 1536.0;
    }
}
BENCHMARK(FormatBytes);
BENCHMARK(FmtFormatBytes);

}  // namespace

BENCHMARK_MAIN();
