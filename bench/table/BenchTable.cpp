// Turns Google Benchmark JSON results into the project's one table of pairs:
// benchmark, reference, ratio (benchmark time / reference time), goal, met.
//
//   bench_table [--check] PAIRS... -- RESULTS...
//
// A pairs file has one pair a line: benchmark name, reference name, goal
// ("<=1.5", ">=1", or "-" for a figure that is only reported); '#' starts a
// comment. Both names of a pair must come from the same binary, so a pair lives
// in the pairs file of the one binary that measures both: bench_X.pairs is read
// against bench_X.json and bench_X.*.json (the runs of that binary) only. With
// --check there is no table (the run was too short for its figures to mean
// anything): a pair that names a benchmark the run did not produce fails, and
// one line says how many pairs were found.
//
// Times are CPU time of the benchmark's thread (system time included), so
// that another process sharing the pinned core does not count; benchmarks that
// time themselves (names ending "/manual_time") or ask for wall-clock time
// ("/real_time") are taken by real time.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

struct Pair {
    std::string file, benchmark, reference, goal;
};

// "dir/bench_x.pairs" and "out/bench_x.json" both give "bench_x".
std::string Stem(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.find('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

double ToNanoseconds(double t, const std::string& unit) {
    if (unit == "us") return t * 1e3;
    if (unit == "ms") return t * 1e6;
    if (unit == "s") return t * 1e9;
    return t;
}

// Median aggregates win over single runs of the same name.
void ReadResults(const std::string& path, std::map<std::string, double>& times) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The library writes a counter's undefined aggregate (the spread of a
    // constant) as a bare NaN or inf, which JSON has no word for.
    text = std::regex_replace(text, std::regex(R"(:\s*-?(NaN|nan|inf|Infinity)\b)"), ": null");
    nlohmann::json doc = nlohmann::json::parse(text);
    std::map<std::string, std::pair<double, int>> sums;
    std::map<std::string, double> medians;
    for (const auto& b : doc.at("benchmarks")) {
        if (b.contains("error_occurred") && b["error_occurred"].get<bool>()) continue;
        std::string name = b.value("run_name", b.value("name", ""));
        const bool wall = name.ends_with("/manual_time") || name.ends_with("/real_time");
        double t = ToNanoseconds(b.at(wall ? "real_time" : "cpu_time").get<double>(), b.value("time_unit", "ns"));
        if (b.value("run_type", "iteration") == "aggregate") {
            if (b.value("aggregate_name", "") == "median") medians[name] = t;
        } else {
            auto& s = sums[name];
            s.first += t;
            s.second += 1;
        }
    }
    for (const auto& [name, s] : sums) times[name] = s.first / s.second;
    for (const auto& [name, t] : medians) times[name] = t;
}

std::vector<Pair> ReadPairs(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Pair> pairs;
    std::string line;
    while (std::getline(in, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream fields(line);
        Pair p;
        p.file = path;
        if (!(fields >> p.benchmark)) continue;
        if (!(fields >> p.reference >> p.goal))
            throw std::runtime_error(std::string(path).append(": a pair needs three fields: ").append(line));
        pairs.push_back(p);
    }
    return pairs;
}

// "<=X" or ">=X" on the ratio; "-" is a reported figure without a goal.
std::string Met(const std::string& goal, double ratio) {
    if (goal == "-") return "-";
    double bound = std::stod(goal.substr(2));
    bool ok = goal.starts_with("<=") ? ratio <= bound : goal.starts_with(">=") ? ratio >= bound : false;
    return ok ? "yes" : "NO";
}

std::string Human(double ns) {
    if (ns >= 1e9) return fmt::format("{:.3g} s", ns / 1e9);
    if (ns >= 1e6) return fmt::format("{:.3g} ms", ns / 1e6);
    if (ns >= 1e3) return fmt::format("{:.3g} us", ns / 1e3);
    return fmt::format("{:.3g} ns", ns);
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string> pairFiles, resultFiles;
    bool results = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check") check = true;
        else if (a == "--") results = true;
        else (results ? resultFiles : pairFiles).push_back(a);
    }
    try {
        std::map<std::string, std::map<std::string, double>> runs;  // by binary
        for (const auto& r : resultFiles) ReadResults(r, runs[Stem(r)]);
        std::vector<Pair> pairs;
        for (const auto& f : pairFiles)
            for (auto& p : ReadPairs(f)) pairs.push_back(p);

        int missing = 0, goals = 0, met = 0;
        std::size_t wb = 9, wr = 9;
        for (const auto& p : pairs) {
            wb = std::max(wb, p.benchmark.size());
            wr = std::max(wr, p.reference.size());
        }
        std::string header = fmt::format("{:<{}}  {:<{}}  {:>10}  {:>10}  {:>7}  {:>6}  {}", "benchmark", wb,
                                         "reference", wr, "time", "ref time", "ratio", "goal", "met");
        if (!check) std::cout << header << "\n" << std::string(header.size(), '-') << "\n";
        for (const auto& p : pairs) {
            const std::map<std::string, double>& times = runs[Stem(p.file)];
            auto b = times.find(p.benchmark), r = times.find(p.reference);
            if (b == times.end() || r == times.end()) {
                std::cout << fmt::format("{:<{}}  {:<{}}  missing from the run ({})\n", p.benchmark, wb, p.reference,
                                         wr, p.file);
                ++missing;
                continue;
            }
            if (check) continue;
            double ratio = b->second / r->second;
            const std::string verdict = Met(p.goal, ratio);
            if (p.goal != "-") ++goals;
            if (verdict == "yes") ++met;
            std::cout << fmt::format("{:<{}}  {:<{}}  {:>10}  {:>10}  {:>7.3f}  {:>6}  {}\n", p.benchmark, wb,
                                     p.reference, wr, Human(b->second), Human(r->second), ratio, p.goal, verdict);
        }
        if (!check) std::cout << "\n" << met << " of " << goals << " goals met\n";
        if (missing) std::cout << missing << " of " << pairs.size() << " pairs missing from the run\n";
        else if (check)
            std::cout << "Benchmarks run once, not timed: all " << pairs.size() << " pairs found in the run\n";
        return missing == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "bench_table: " << e.what() << "\n";
        return 2;
    }
}
