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

// ReversedTies is 0, 0, 1, 1, 2, 2, ... in descending order: a reverse-sorted
// leaderboard with ties, which no one-pass short cut settles.
enum Shape { Random = 0, Sorted = 1, Reversed = 2, Equal = 3, ReversedTies = 4 };

// The figures come from the release build; the sanitizer build only runs each
// case once to keep it working, on a smaller list. The size is not part of the
// names, so both builds report the same benchmarks.
#ifdef NDEBUG
constexpr size_t kLarge = 1'000'000;
#else
constexpr size_t kLarge = 50'000;
#endif
constexpr size_t kSmall = 1'000;  // n x n sorts by definition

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
    } else if (shape == ReversedTies) {
        for (size_t i = 0; i < n; ++i) v[i] = static_cast<int>((n - 1 - i) / 2);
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
void RunSort(benchmark::State& state, size_t n, Make make, Sort sort) {
    const auto input = make(n, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<T> v = input;
        state.ResumeTiming();
        sort(v);
        benchmark::DoNotOptimize(v.data());
    }
}

void QuickSortInt(benchmark::State& s) {
    RunSort<int>(s, kLarge, IntKeys, [](std::vector<int>& v) {
        Algorithm::SortByAscend(v, intKey, 0, static_cast<int32_t>(v.size()) - 1);
    });
}
void StdSortInt(benchmark::State& s) {
    RunSort<int>(s, kLarge, IntKeys, [](std::vector<int>& v) { std::sort(v.begin(), v.end()); });
}
void QuickSortText(benchmark::State& s) {
    RunSort<String>(s, kLarge, TextKeys, [](std::vector<String>& v) {
        Algorithm::SortByAscend(v, textKey, 0, static_cast<int32_t>(v.size()) - 1);
    });
}
// The same culture order the utility sorts by.
void StdSortText(benchmark::State& s) {
    RunSort<String>(s, kLarge, TextKeys, [](std::vector<String>& v) {
        std::sort(v.begin(), v.end(), [](const String& a, const String& b) { return Platform::CompareTo(a, b) < 0; });
    });
}
void StdSortIntSmall(benchmark::State& s) {
    RunSort<int>(s, kSmall, IntKeys, [](std::vector<int>& v) { std::sort(v.begin(), v.end()); });
}
void ExchangeSortInt(benchmark::State& s) {
    RunSort<int>(s, kSmall, IntKeys, [](std::vector<int>& v) { Algorithm::SortByAscend(v, intKey); });
}
void ExchangeSortIntComparison(benchmark::State& s) {
    RunSort<int>(s, kSmall, IntKeys, [](std::vector<int>& v) {
        Algorithm::SortByAscend(v, [](const int& a, const int& b) { return a - b; });
    });
}
void ListSortInt(benchmark::State& s) {
    RunSort<int>(s, kLarge, IntKeys, [](std::vector<int>& v) { Algorithm::SortByAscending(v, intKey); });
}

void Shapes(benchmark::internal::Benchmark* b) {
    for (int shape = 0; shape <= ReversedTies; ++shape) b->Arg(shape);
    b->ArgName("shape")->Unit(benchmark::kMillisecond);
}

BENCHMARK(QuickSortInt)->Apply(Shapes);
BENCHMARK(StdSortInt)->Apply(Shapes);
BENCHMARK(QuickSortText)->Apply(Shapes);
BENCHMARK(StdSortText)->Apply(Shapes);
BENCHMARK(ExchangeSortInt)->Apply(Shapes);
BENCHMARK(ExchangeSortIntComparison)->Apply(Shapes);
BENCHMARK(StdSortIntSmall)->Apply(Shapes);
BENCHMARK(ListSortInt)->Apply(Shapes);

void BinarySearchInt(benchmark::State& state) {
    std::vector<int> v(kLarge);
    std::iota(v.begin(), v.end(), 0);
    int t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Algorithm::BinarySearch(v, t, intKey));
        t = (t + 7919) % static_cast<int>(kLarge);
    }
}
void LowerBoundInt(benchmark::State& state) {
    std::vector<int> v(kLarge);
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
