// The real game program, started as a player starts it: how long it takes
// from its start to the wait on the title image, step by step, and how much
// memory it holds while it plays. Each run starts the `brakkel` binary of
// this build in data/ on SDL's dummy drivers, with game_hooks loaded into it
// (LD_PRELOAD) to time the steps, answer the waits and play.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

long long now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

// A timed call of the game, or a mark (start = end).
struct Call {
    std::string label;
    long long start;     // wall clock, ns
    long long end;
    long long cpuStart;  // CPU time of the calling thread, ns
    long long cpuEnd;
    long long heapStart;  // bytes handed out by malloc
    long long heapEnd;
};

struct Launch {
    bool ok = false;
    std::vector<Call> calls;
    std::map<std::string, long> memory;  // VmHWM, VmRSS, RssAnon, RssFile (kB)
    std::map<std::string, long> rss;     // resident kB by mapping
    long maxRssKb = 0;                   // the kernel's peak for the process
    double cpuMs = 0;                    // user + system time of the process
    double titleCpuMs = 0;               // CPU time of the process at the title
};

// Starts the game in the data directory with the hooks in `mode` and reads
// what they report until it ends (at most `limitSeconds`).
Launch launch(const std::string& mode, int limitSeconds) {
    Launch result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    const long long t0 = now_ns();
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        close(fds[0]);
        if (chdir(BRAKKEL_DATA_DIR) != 0) _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("LD_PRELOAD", BRAKKEL_HOOKS_PATH, 1);
        setenv("BRAKKEL_BENCH_FD", std::to_string(fds[1]).c_str(), 1);
        setenv("BRAKKEL_BENCH_MODE", mode.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const std::string t = std::to_string(now_ns());
        const std::string exec = "T exec " + t + " " + t + " 0 0 0 0\n";
        (void)!write(fds[1], exec.data(), exec.size());
        // Another build of the game can be measured against this one.
        const char* game = std::getenv("BRAKKEL_BENCH_GAME");
        if (!game || !*game) game = BRAKKEL_GAME_PATH;
        execl(game, game, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    pollfd p = {fds[0], POLLIN, 0};
    for (;;) {
        const long long left = t0 + limitSeconds * 1'000'000'000LL - now_ns();
        if (left <= 0 || poll(&p, 1, static_cast<int>(left / 1'000'000) + 1) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    result.maxRssKb = ru.ru_maxrss;
    result.cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 +
                   (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;

    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        std::string kind, name;
        l >> kind >> name;
        if (kind == "T") {
            Call c{name, 0, 0, 0, 0, 0, 0};
            l >> c.start >> c.end >> c.cpuStart >> c.cpuEnd >> c.heapStart >> c.heapEnd;
            result.calls.push_back(c);
        } else if (kind == "C") {
            long long ns = 0;
            l >> ns;
            result.titleCpuMs = ns / 1e6;
        } else if (kind == "M") {
            l >> result.memory[name];
        } else if (kind == "R") {
            l >> result.rss[name];
        }
    }
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The start-up steps in the order the game takes them: wall-clock and CPU
// milliseconds of each, and the megabytes malloc handed out in it.
struct Step {
    std::string name;
    double wall = 0;
    double cpu = 0;
    double heap = 0;
};

struct Steps {
    std::vector<Step> parts;
    double total = 0;     // wall clock from exec to the title wait
    double totalCpu = 0;  // CPU time of the process by then
};

// Each step is timed from the calls the game makes into SDL, or between
// marks where the step is the game's own work around such calls (the music
// module, the playlist, the tips).
Steps startup_steps(const Launch& run) {
    Steps s;
    std::map<std::string, Step> step;
    auto add = [&](const std::string& name, const Call& from, const Call& to, bool whole) {
        // A call's own span, or the span between the end of one and the start of another.
        step[name].wall += ((whole ? to.end : to.start) - (whole ? from.start : from.end)) / 1e6;
        step[name].cpu += ((whole ? to.cpuEnd : to.cpuStart) - (whole ? from.cpuStart : from.cpuEnd)) / 1e6;
        step[name].heap += ((whole ? to.heapEnd : to.heapStart) - (whole ? from.heapStart : from.heapEnd)) / 1048576.0;
    };
    const Call* exec = nullptr;
    const Call* loaded = nullptr;
    const Call* init = nullptr;
    const Call* title = nullptr;
    const Call* playlist = nullptr;
    const Call* tips = nullptr;
    const Call* lastSound = nullptr;
    const Call* splash = nullptr;
    int flips = 0;
    for (const Call& c : run.calls) {
        std::string name;
        if (c.label == "exec") exec = &c;
        else if (c.label == "loaded") loaded = &c;
        else if (c.label == "title_wait") title = &c;
        else if (c.label == "fopen:playlist.txt") playlist = &c;
        else if (c.label == "fopen:tips.txt") tips = &c;
        else if (c.label == "SDL_Init") init = &c, name = "sdl_init";
        else if (c.label == "SDL_SetVideoMode") name = "video_mode";
        else if (starts_with(c.label, "IMG_Load") || c.label == "SDL_DisplayFormat") name = "images";
        else if (starts_with(c.label, "TTF_")) name = "fonts";
        else if (c.label == "SDL_NumJoysticks") name = "joystick";
        else if (c.label == "Mix_OpenAudio") name = "audio_open";
        else if (c.label == "Mix_LoadWAV_RW") lastSound = &c, name = "sounds";
        else if (c.label == "SDL_Flip") {
            if (flips++ == 0) splash = &c, name = "splash";
            else name = "title";
        }
        if (!name.empty()) add(name, c, c, true);
    }
    if (!exec || !loaded || !init || !title || !lastSound || !splash || !playlist || !tips) return s;
    // The fallback music loads between the last sound and the splash.
    add("music", *lastSound, *splash, false);
    add("playlist", *playlist, *tips, false);
    add("tips", *tips, *title, false);
    s.total = (title->start - exec->start) / 1e6;
    s.totalCpu = run.titleCpuMs;
    // Until the hooks are in place the process has one thread: its CPU time
    // is that of loading the program and its libraries.
    s.parts.push_back({"exec_to_libs", (loaded->start - exec->start) / 1e6, loaded->cpuStart / 1e6});
    s.parts.push_back({"to_sdl_init", (init->start - loaded->start) / 1e6,
                       (init->cpuStart - loaded->cpuStart) / 1e6});
    Step known = s.parts[0];
    known.wall += s.parts[1].wall;
    known.cpu += s.parts[1].cpu;
    for (const char* k : {"sdl_init", "video_mode", "images", "fonts", "joystick", "audio_open",
                          "sounds", "music", "splash", "title", "playlist", "tips"}) {
        Step p = step[k];
        p.name = k;
        s.parts.push_back(p);
        known.wall += p.wall;
        known.cpu += p.cpu;
    }
    // Everything else, the CPU time of other threads (SDL's, the mixer's) included.
    s.parts.push_back({"rest", s.total - known.wall, s.totalCpu - known.cpu});
    return s;
}

// From the start of the process to the wait on the title image, with the
// full data set: every image, font, sound, the music, the playlist and the
// tips. The time of each iteration is that of one start-up, by the wall
// clock; the counters give each step's wall-clock and CPU milliseconds.
void BM_StartupToTitle(benchmark::State& state) {
    std::map<std::string, double> sums;
    for (auto _ : state) {
        const Launch run = launch("title", 30);
        const Steps steps = startup_steps(run);
        if (!run.ok || steps.total <= 0) {
            state.SkipWithError("the game did not reach the title");
            return;
        }
        state.SetIterationTime(steps.total / 1e3);
        for (const Step& p : steps.parts) {
            sums[p.name + "_ms"] += p.wall;
            sums[p.name + "_cpu_ms"] += p.cpu;
            if (p.heap != 0) sums[p.name + "_heap_MB"] += p.heap;
        }
        sums["cpu_ms"] += steps.totalCpu;
    }
    for (const auto& [name, value] : sums)
        state.counters[name] = benchmark::Counter(value, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartupToTitle)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The game played for 20 seconds: through the title, holding right, jumping
// every 0.7 s and skipping to the next level every 2 s (so ten levels, their
// music and the screens between them), then Escape. The figures are the
// kernel's peak resident size of the process over its whole life, and what
// was resident, by kind, just before the Escape.
void BM_PlayMemory(benchmark::State& state) {
    Launch run;
    for (auto _ : state) run = launch("play 20", 120);
    if (!run.ok || run.memory.empty()) {
        state.SkipWithError("the game did not play to its end");
        return;
    }
    // The kernel's two records of the peak: at exit, and just before Escape.
    state.counters["peak_MB"] = std::max(run.maxRssKb, run.memory["VmHWM"]) / 1024.0;
    state.counters["end_MB"] = run.memory["VmRSS"] / 1024.0;
    state.counters["anon_MB"] = run.memory["RssAnon"] / 1024.0;
    state.counters["files_MB"] = run.memory["RssFile"] / 1024.0;
    state.counters["malloc_MB"] = run.memory["Malloc"] / 1024.0;
    state.counters["title_MB"] = run.memory["title:VmRSS"] / 1024.0;
    state.counters["title_malloc_MB"] = run.memory["title:Malloc"] / 1024.0;
    // The largest resident mappings, kept for the goal line.
    std::vector<std::pair<long, std::string>> big;
    for (const auto& [name, kb] : run.rss) big.push_back({kb, name});
    std::sort(big.rbegin(), big.rend());
    for (size_t i = 0; i < big.size() && i < 6; i++)
        state.counters["top" + std::to_string(i + 1) + ":" + big[i].second] = big[i].first / 1024.0;
}
BENCHMARK(BM_PlayMemory)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

std::vector<bench::Goal> goals() {
    using bench::Outcome;
    using bench::Results;
    std::vector<bench::Goal> g;
    g.push_back({"Start-up to the title wait (real binary)", "ms", 150.0, false, [](const Results& r) {
                     Outcome o;
                     auto f = r.get("BM_StartupToTitle/iterations:10/manual_time");
                     if (!f) return o;
                     o.measured = true;
                     o.value = f->ns / 1e6;
                     // The steps that took most CPU time: the wall clock of a
                     // shared machine also holds the time others had the CPU.
                     std::vector<std::pair<double, std::string>> parts;
                     const std::string cpu = "_cpu_ms";
                     for (const auto& [name, value] : f->counters)
                         if (name.size() > cpu.size() && name.compare(name.size() - cpu.size(), cpu.size(), cpu) == 0)
                             parts.push_back({value, name.substr(0, name.size() - cpu.size())});
                     std::sort(parts.rbegin(), parts.rend());
                     o.detail = bench::format("(CPU %.0f ms, most in ", f->counter("cpu_ms"));
                     for (size_t i = 0; i < parts.size() && i < 4; i++)
                         o.detail += (i ? ", " : "") + parts[i].second + bench::format(" %.1f", parts[i].first);
                     o.detail += ")";
                     return o;
                 }});
    g.push_back({"Peak resident memory while playing", "MB", 32.0, false, [](const Results& r) {
                     Outcome o;
                     auto f = r.get("BM_PlayMemory/iterations:1/repeats:1");
                     if (!f) return o;
                     o.measured = true;
                     o.value = f->counter("peak_MB");
                     o.detail = bench::format("(at the title %.1f MB; at the end %.1f MB: anonymous %.1f "
                                              "(malloc %.1f), ",
                                              f->counter("title_MB"), f->counter("end_MB"),
                                              f->counter("anon_MB"), f->counter("malloc_MB"));
                     o.detail += bench::format("files %.1f; largest: ", f->counter("files_MB"));
                     std::vector<std::pair<double, std::string>> top;
                     for (const auto& [name, value] : f->counters)
                         if (starts_with(name, "top")) top.push_back({value, name.substr(name.find(':') + 1)});
                     std::sort(top.rbegin(), top.rend());
                     for (size_t i = 0; i < top.size() && i < 3; i++)
                         o.detail += (i ? ", " : "") + top[i].second + bench::format(" %.1f", top[i].first);
                     o.detail += ")";
                     return o;
                 }});
    return g;
}

}  // namespace

int main(int argc, char** argv) { return bench::run_with_goals(argc, argv, goals()); }
