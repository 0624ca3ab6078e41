// The goals of a benchmark program, checked against the figures of the run
// itself: after the usual table the program prints one line per goal with
// its figure, the goal and whether it is met. Figures are taken from the
// median of the repetitions (five unless --benchmark_repetitions says
// otherwise), so one noisy repetition on a shared machine moves nothing,
// and from CPU time (see Figure).
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Sends standard output and standard error to /dev/null while it lives: the
// game prints lines as it plays (shattered blocks, the level music, the
// built-in level when the last level's exit finds no next one), and the
// benchmark's own table must stay readable.
class Quiet {
public:
    Quiet() {
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut_ = dup(STDOUT_FILENO);
        savedErr_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~Quiet() {
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(savedOut_, STDOUT_FILENO);
        dup2(savedErr_, STDERR_FILENO);
        close(savedOut_);
        close(savedErr_);
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

private:
    int savedOut_;
    int savedErr_;
};

inline std::string format(const char* fmt, double a, double b = 0, double c = 0, double d = 0) {
    char buf[200];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

// What one benchmark measured: time per iteration and its counters.
// The time is the process's CPU time, not the wall clock: on a shared
// machine the wall clock also counts the time other programs had the CPU.
struct Figure {
    double ns = 0;  // CPU time per iteration
    std::map<std::string, double> counters;
    double counter(const std::string& name) const {
        auto it = counters.find(name);
        return it == counters.end() ? 0.0 : it->second;
    }
};

class Results {
public:
    // The figure of a benchmark by its full name ("BM_Frame/1"), if it ran.
    std::optional<Figure> get(const std::string& name) const {
        auto it = figures_.find(name);
        if (it == figures_.end()) return std::nullopt;
        return it->second;
    }
    void put(const std::string& name, const Figure& f, bool median) {
        // A median beats a single run of the same benchmark.
        if (median || !medians_.count(name)) figures_[name] = f;
        if (median) medians_[name] = true;
    }
    int repetitions = 1;

private:
    std::map<std::string, Figure> figures_;
    std::map<std::string, bool> medians_;
};

// One goal line: `value` against `limit`; met when value <= limit (or >=
// with atLeast). A goal whose benchmarks did not run (a filter, a missing
// data file) prints as not measured.
struct Outcome {
    bool measured = false;
    double value = 0;
    std::string detail;  // how the figure was made, shown after it
};

struct Goal {
    std::string what;
    std::string unit;
    double limit;
    bool atLeast;
    std::function<Outcome(const Results&)> measure;
};

class GoalReporter : public benchmark::ConsoleReporter {
public:
    // Counters go beside each row as name=value (the tables of some
    // programs hold too many for columns); colours only on a terminal.
    explicit GoalReporter(std::vector<Goal> goals)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None), goals_(std::move(goals)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            Figure f;
            // Both kinds of run hold a total time over `iterations`. A
            // benchmark that times itself (the start-up of the game, another
            // process) gives its own time instead of CPU time.
            const double total = run.run_name.time_type == "manual_time" ? run.real_accumulated_time
                                                                         : run.cpu_accumulated_time;
            f.ns = total / static_cast<double>(run.iterations) * 1e9;
            for (const auto& [name, counter] : run.counters) f.counters[name] = counter.value;
            results_.put(run.run_name.str(), f, median);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nGoals (figures are medians of the repetitions):\n");
        int missed = 0;
        for (const Goal& g : goals_) {
            const Outcome o = g.measure(results_);
            if (!o.measured) {
                std::printf("  %-44s %-26s goal %s %g %s\n", g.what.c_str(), "not measured",
                            g.atLeast ? ">=" : "<=", g.limit, g.unit.c_str());
                continue;
            }
            const bool met = g.atLeast ? o.value >= g.limit : o.value <= g.limit;
            if (!met) missed++;
            char figure[64];
            std::snprintf(figure, sizeof figure, "%.3g %s", o.value, g.unit.c_str());
            std::printf("  %-44s %-26s goal %s %g %-10s %s  %s\n", g.what.c_str(), figure,
                        g.atLeast ? ">=" : "<=", g.limit, g.unit.c_str(),
                        met ? "met" : "MISSED", o.detail.c_str());
        }
        std::fflush(stdout);
    }

private:
    std::vector<Goal> goals_;
    Results results_;
};

// Runs the benchmarks with five repetitions (unless the command line asks
// for something else) in random order, so that a figure and the one it is
// compared with meet the same moments of a busy machine; only the
// aggregates are shown, then the goals.
inline int run_with_goals(int argc, char** argv, std::vector<Goal> goals) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; i++)
        if (!std::strncmp(argv[i], "--benchmark_repetitions", 23)) repetitionsGiven = true;
    static char repetitions[] = "--benchmark_repetitions=5";
    static char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitionsGiven) {
        args.push_back(repetitions);
        args.push_back(aggregatesOnly);
        args.push_back(interleaved);
    }
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    GoalReporter reporter(std::move(goals));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
