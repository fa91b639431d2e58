// Turns Google Benchmark JSON results into the project's one table of pairs:
// benchmark, reference, ratio (benchmark time / reference time), goal, met.
//
//   bench_table [--check] PAIRS... -- RESULTS...
//
// A pairs file has one pair a line: benchmark name, reference name, goal
// ("<=1.5", ">=1", or "-" for a figure that is only reported); '#' starts a
// comment. Both names of a pair must come from the same run, so a pair lives in
// the pairs file of the one binary that measures both. With --check the
// table's figures are not judged (the run was too short to mean anything);
// only a pair that names a benchmark the run did not produce fails.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

struct Pair {
    std::string file, benchmark, reference, goal;
};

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
    nlohmann::json doc = nlohmann::json::parse(in);
    std::map<std::string, std::pair<double, int>> sums;
    std::map<std::string, double> medians;
    for (const auto& b : doc.at("benchmarks")) {
        if (b.contains("error_occurred") && b["error_occurred"].get<bool>()) continue;
        std::string name = b.value("run_name", b.value("name", ""));
        double t = ToNanoseconds(b.at("real_time").get<double>(), b.value("time_unit", "ns"));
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
        if (!(fields >> p.reference >> p.goal)) throw std::runtime_error(path + ": a pair needs three fields: " + line);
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
        std::map<std::string, double> times;
        for (const auto& r : resultFiles) ReadResults(r, times);
        std::vector<Pair> pairs;
        for (const auto& f : pairFiles)
            for (auto& p : ReadPairs(f)) pairs.push_back(p);

        int missing = 0;
        std::size_t wb = 9, wr = 9;
        for (const auto& p : pairs) {
            wb = std::max(wb, p.benchmark.size());
            wr = std::max(wr, p.reference.size());
        }
        std::string header = fmt::format("{:<{}}  {:<{}}  {:>10}  {:>10}  {:>7}  {:>6}  {}", "benchmark", wb, "reference",
                                         wr, "time", "ref time", "ratio", "goal", "met");
        std::cout << header << "\n" << std::string(header.size(), '-') << "\n";
        for (const auto& p : pairs) {
            auto b = times.find(p.benchmark), r = times.find(p.reference);
            if (b == times.end() || r == times.end()) {
                std::cout << fmt::format("{:<{}}  {:<{}}  missing from the run ({})\n", p.benchmark, wb, p.reference, wr,
                                         p.file);
                ++missing;
                continue;
            }
            double ratio = b->second / r->second;
            std::cout << fmt::format("{:<{}}  {:<{}}  {:>10}  {:>10}  {:>7.3f}  {:>6}  {}\n", p.benchmark, wb,
                                     p.reference, wr, Human(b->second), Human(r->second), ratio, p.goal,
                                     check ? "(not timed)" : Met(p.goal, ratio));
        }
        return missing == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "bench_table: " << e.what() << "\n";
        return 2;
    }
}
