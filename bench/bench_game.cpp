// The real game program, started as a player starts it: how long it takes
// from its start to the wait on the title image, step by step, how much
// memory it holds while it plays, how evenly its frames follow each other
// in a window on an X server, and what a frame costs there. Each run starts the `brakkel` binary of this
// build in data/, on SDL's dummy drivers or on an Xvfb server of its own,
// with game_hooks loaded into it (LD_PRELOAD) to time the steps, answer the
// waits and play.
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
#include <functional>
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

// A flip in play: wall clock at the start and end of the call, ns.
struct FlipTime {
    long long start;
    long long end;
    bool screen;   // a wait for a button came after it: a screen between levels
    long long cpu;  // CPU time of the game's process in the call, ns
};

struct Launch {
    bool ok = false;
    std::vector<Call> calls;
    std::vector<FlipTime> flips;         // in pace mode
    std::map<std::string, double> cpu;   // CPU ms of the process at the hooks' marks
    std::map<std::string, long> memory;  // VmHWM, VmRSS, RssAnon, RssFile (kB)
    std::map<std::string, long> rss;     // resident kB by mapping
    long maxRssKb = 0;                   // the kernel's peak for the process
    double cpuMs = 0;                    // user + system time of the process
    double titleCpuMs = 0;               // CPU time of the process at the title
};

// Where and how the game runs, beyond the hooks' mode.
struct Setup {
    std::vector<std::string> args;  // the game's command line
    std::string display;            // an X display to play on, else the dummy video driver
    // Called while the game holds the title in pace, stand and paused modes.
    std::function<void()> atTitle;
    // Called once the game plays on from the title, with its process id.
    std::function<void(pid_t)> inPlay;
};

// Starts the game in the data directory with the hooks in `mode` and reads
// what they report until it ends (at most `limitSeconds`).
Launch launch(const std::string& mode, int limitSeconds, const Setup& setup = {}) {
    Launch result;
    int fds[2];
    int go[2];
    if (pipe(fds) != 0) return result;
    if (pipe(go) != 0) {
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    const long long t0 = now_ns();
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        close(fds[0]);
        close(go[1]);
        if (chdir(BRAKKEL_DATA_DIR) != 0) _exit(126);
        if (setup.display.empty()) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        } else {
            // The window and presentation the game chooses itself, as a
            // player without settings of their own gets them.
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("WAYLAND_DISPLAY");
            for (const char* setting : {"SDL12COMPAT_WINDOW_SCALING", "SDL12COMPAT_SCALE_METHOD",
                                        "SDL12COMPAT_OPENGL_SCALING", "SDL_RENDER_DRIVER",
                                        "SDL_FRAMEBUFFER_ACCELERATION"})
                unsetenv(setting);
            setenv("DISPLAY", setup.display.c_str(), 1);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("BRAKKEL_BENCH_GO_FD", std::to_string(go[0]).c_str(), 1);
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
        // The hooks answer every wait with a press at once: the original
        // flow takes it, where the player's would wait out its first moment.
        static char classic[] = "--classic";
        std::vector<char*> argv{const_cast<char*>(game), classic};
        for (const std::string& a : setup.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(game, argv.data());
        _exit(127);
    }
    close(fds[1]);
    close(go[0]);
    bool toldToGo = false;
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
        if (!toldToGo && text.find("W title\n") != std::string::npos) {
            if (setup.atTitle) setup.atTitle();
            (void)!write(go[1], "g", 1);
            toldToGo = true;
            if (setup.inPlay) setup.inPlay(pid);
        }
    }
    close(fds[0]);
    close(go[1]);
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
            if (name == "process") result.titleCpuMs = ns / 1e6;
            else result.cpu[name] = ns / 1e6;
        } else if (kind == "F") {
            // The name is the start; then the end, whether a screen followed
            // and the CPU time.
            FlipTime f{std::atoll(name.c_str()), 0, false, 0};
            int screen = 0;
            l >> f.end >> screen >> f.cpu;
            f.screen = screen != 0;
            result.flips.push_back(f);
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
        else if (c.label == "open:playlist.txt") playlist = &c;
        else if (c.label == "open:tips.txt") tips = &c;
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
// every 0.7 s and skipping to the next level every 2 s (so ten of the levels, their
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

// ---------------------------------------------------------------------------
// Frame pacing in a window on an X server
// ---------------------------------------------------------------------------

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Sends SIGTERM, gives the process two seconds to end, then SIGKILL.
void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Starts `argv` on `display` with standard output sent to `out` (-1: none)
// and standard error to /dev/null.
pid_t spawn(const std::vector<std::string>& argv, const std::string& display, int out = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(out >= 0 ? out : null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Runs `argv` on `display` to its end: its exit status and what it printed.
int capture(const std::vector<std::string>& argv, const std::string& display, std::string& out) {
    out.clear();
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = spawn(argv, display, fds[1]);
    close(fds[1]);
    char buf[1024];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// CPU time that a process has used so far, ms (user + system).
double process_cpu_ms(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return 0;
    char line[1024];
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    // The fields after the command's closing parenthesis, from the third on.
    const char* rest = read ? std::strrchr(line, ')') : nullptr;
    unsigned long utime = 0;
    unsigned long stime = 0;
    if (!rest || std::sscanf(rest + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                             &stime) != 2)
        return 0;
    return (utime + stime) * 1e3 / sysconf(_SC_CLK_TCK);
}

// CPU time that the whole machine has used so far, ms, all cores together
// (from /proc/stat: everything but idle and waiting for I/O).
double machine_cpu_ms() {
    std::FILE* f = std::fopen("/proc/stat", "r");
    if (!f) return 0;
    unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    const int n = std::fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &user, &nice, &system, &idle,
                              &iowait, &irq, &softirq, &steal);
    std::fclose(f);
    if (n != 8) return 0;
    return (user + nice + system + irq + softirq + steal) * 1e3 / sysconf(_SC_CLK_TCK);
}

// An Xvfb server of its own, 1920 x 1080 x 24 unless told otherwise, on
// whichever display is free (-displayfd). -noreset keeps it as it is when a
// client leaves. Optionally a window manager runs on it, which the full
// screen needs.
class XServer {
public:
    explicit XServer(const char* manager, const char* size = "1920x1080x24") {
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = "no pipe for Xvfb";
            return;
        }
        server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size,
                         "-nolisten", "tcp", "-noreset"},
                        "");
        close(fds[1]);
        std::string number;
        pollfd p = {fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 10'000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            error_ = "Xvfb did not start";
            return;
        }
        display_ = ":" + number;
        if (!manager) return;
        manager_ = spawn({manager}, display_);
        // xdotool finds the current desktop only once a window manager
        // manages the screen.
        std::string out;
        for (int i = 0; i < 100; i++) {
            if (capture({"xdotool", "get_desktop"}, display_, out) == 0) return;
            usleep(100'000);
        }
        error_ = std::string(manager) + " did not start managing the screen";
    }
    ~XServer() {
        stop(manager_);
        stop(server_);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }
    double cpu_ms() const { return process_cpu_ms(server_); }

private:
    pid_t server_ = -1;
    pid_t manager_ = -1;
    std::string display_;
    std::string error_;
};

// The size of the game's window, as the X server has it: 0 x 0 if it cannot
// be found.
void window_size(const std::string& display, int& w, int& h) {
    w = h = 0;
    std::string out;
    for (int i = 0; i < 20; i++) {
        if (capture({"xdotool", "search", "--name", "^Brakkel", "getwindowgeometry"}, display, out) == 0) {
            const size_t at = out.find("Geometry:");
            if (at != std::string::npos && std::sscanf(out.c_str() + at, "Geometry: %dx%d", &w, &h) == 2)
                return;
        }
        usleep(100'000);
    }
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Between the two nearest ranks, in proportion.
    const double rank = p * static_cast<double>(v.size() - 1);
    const size_t lo = static_cast<size_t>(rank);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (rank - static_cast<double>(lo));
}

constexpr double PACE_SECONDS = 10;
constexpr double PACE_GOAL_MS = 17.5;  // the intervals counted as over the goal in over_goal_pct
// The 99th percentile's goal: this much above that of a thread that only
// sleeps, in the same run.
constexpr double PACE_OVER_FLOOR_MS = 0.8;
constexpr double FOUR_TICKS_GOAL_PCT = 99;

// The ticks of the frames a demo recorded: how many frames, and how many of
// them ran 4 ticks. A frame of no ticks, which shows a screen between
// levels (or is the first of play, or the last), and the frame after it,
// whose time starts anew after the screen, are left out. The demo's
// "frames" lines give the ticks of successive frames (N*T: N frames of T
// ticks).
struct TickCounts {
    int frames = 0;
    int four = 0;
    std::map<int, int> byTicks;
};

TickCounts tick_counts(const std::string& path) {
    TickCounts t;
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return t;
    std::vector<int> ticks;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first != "frames") continue;
        for (std::string entry; words >> entry;) {
            const size_t star = entry.find('*');
            const int count = star == std::string::npos ? 1 : std::atoi(entry.c_str());
            const int each = std::atoi(entry.c_str() + (star == std::string::npos ? 0 : star + 1));
            ticks.insert(ticks.end(), static_cast<size_t>(std::max(count, 0)), each);
        }
    }
    std::fclose(f);
    for (size_t i = 0; i < ticks.size(); i++) {
        if (ticks[i] == 0 || (i > 0 && ticks[i - 1] == 0)) continue;
        t.frames++;
        t.four += ticks[i] == 4;
        t.byTicks[ticks[i]]++;
    }
    return t;
}

// The game played as in BM_PlayMemory, for 10 s, in a window on an Xvfb
// server of its own: unmagnified (--scale 1, 480 x 272), three times
// (--scale 3, 1440 x 816) and on the full screen (--fullscreen, 1920 x 1080,
// with openbox running). The figures are the intervals between the ends of
// consecutive flips, that is between the moments two frames were handed to
// the X server, in ms. Intervals that meet a screen between levels (its flip
// and the wait for a button after it) are left out. Beside them: the
// intervals between the starts of the same flips (the part the game's main
// loop decides), how long a flip takes, by the clock and in CPU time of the
// whole process (the threads that Mesa's software renderer starts included),
// the share of a core that the game, Xvfb and all other processes used, and
// the load average when the case started. While the game holds the title, the harness asks the X
// server for the window's size; a window of another size than the case's
// fails the run.
void BM_FramePacing(benchmark::State& state, const char* option, const char* value, int wantW, int wantH,
                    const char* manager) {
    for (const char* program : {"Xvfb", "xdotool", manager})
        if (program && !on_path(program)) {
            state.SkipWithError((std::string(program) + " is not installed").c_str());
            return;
        }
    double load[1] = {0};
    getloadavg(load, 1);
    Launch run;
    int w = 0;
    int h = 0;
    // The ticks of each frame, from a demo the game records as it plays.
    const char* tmp = std::getenv("TMPDIR");
    std::string demoName = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/brakkel-bench-pace-XXXXXX";
    char* demoPath = demoName.data();
    const int demoFd = mkstemp(demoPath);
    if (demoFd < 0) {
        state.SkipWithError("no file for the demo");
        return;
    }
    close(demoFd);
    double serverCpu = 0;  // % of one core, from the title to the game's end
    double othersCpu = 0;  // the same for every other process on the machine
    for (auto _ : state) {
        XServer x(manager);
        if (!x.error().empty()) {
            state.SkipWithError(x.error().c_str());
            return;
        }
        Setup setup;
        setup.args = {option};
        if (value) setup.args.push_back(value);
        setup.args.push_back("--record");
        setup.args.push_back(demoPath);
        setup.display = x.display();
        double serverAtGo = 0;
        double machineAtGo = 0;
        long long go = 0;
        setup.atTitle = [&] {
            window_size(x.display(), w, h);
            serverAtGo = x.cpu_ms();
            machineAtGo = machine_cpu_ms();
            go = now_ns();
        };
        run = launch(bench::format("pace %g", PACE_SECONDS), 60, setup);
        const double wall = (now_ns() - go) / 1e6;
        const double server = x.cpu_ms() - serverAtGo;
        serverCpu = 100.0 * server / wall;
        // The game's CPU time from the title to its end, the little of it
        // before the play started included.
        const double game = run.cpuMs - run.titleCpuMs;
        othersCpu = 100.0 * (machine_cpu_ms() - machineAtGo - server - game) / wall;
    }
    const TickCounts ticks = tick_counts(demoPath);
    unlink(demoPath);
    if (!run.ok || run.flips.empty()) {
        state.SkipWithError("the game did not play to its end");
        return;
    }
    if (w != wantW || h != wantH) {
        const std::string size = bench::format("the window is %.0f x %.0f, not %.0f x %.0f", w, h, wantW, wantH);
        state.SkipWithError(size.c_str());
        return;
    }
    // For a closer look: every flip of the case, ms from the first one's
    // end, into DIR/pace-scale1.txt and so on.
    if (const char* dir = std::getenv("BRAKKEL_BENCH_PACE_DUMP")) {
        const std::string file = std::string(dir) + "/pace-" + (option + 2) + (value ? value : "") + ".txt";
        if (std::FILE* f = std::fopen(file.c_str(), "w")) {
            std::fprintf(f, "# start_ms end_ms screen cpu_ms\n");
            for (const FlipTime& flip : run.flips)
                std::fprintf(f, "%.3f %.3f %d %.3f\n", (flip.start - run.flips[0].end) / 1e6,
                             (flip.end - run.flips[0].end) / 1e6, flip.screen ? 1 : 0, flip.cpu / 1e6);
            std::fclose(f);
        }
    }
    std::vector<double> intervals;
    std::vector<double> starts;  // between the starts of the same flips
    std::vector<double> flips;
    std::vector<double> flipsCpu;
    int left = 0;
    for (size_t i = 0; i < run.flips.size(); i++) {
        const FlipTime& f = run.flips[i];
        flips.push_back((f.end - f.start) / 1e6);
        flipsCpu.push_back(f.cpu / 1e6);
        if (i == 0) continue;
        const FlipTime& before = run.flips[i - 1];
        if (before.screen || f.screen) left++;
        else {
            intervals.push_back((f.end - before.end) / 1e6);
            starts.push_back((f.start - before.start) / 1e6);
        }
    }
    int over = 0;
    for (double v : intervals) over += v > PACE_GOAL_MS;
    state.counters["median_ms"] = percentile(intervals, 0.5);
    state.counters["p99_ms"] = percentile(intervals, 0.99);
    state.counters["max_ms"] = percentile(intervals, 1);
    state.counters["min_ms"] = percentile(intervals, 0);
    state.counters["over_goal_pct"] = 100.0 * over / std::max<size_t>(intervals.size(), 1);
    state.counters["intervals"] = static_cast<double>(intervals.size());
    state.counters["left_out"] = left;
    state.counters["start_p99_ms"] = percentile(starts, 0.99);
    state.counters["flip_ms"] = percentile(flips, 0.5);
    state.counters["flip_p99_ms"] = percentile(flips, 0.99);
    state.counters["flip_cpu_ms"] = percentile(flipsCpu, 0.5);
    const double gameCpu = run.cpu["pace_end"] - run.cpu["pace_start"];
    state.counters["game_cpu_pct"] = 100.0 * gameCpu / (PACE_SECONDS * 1e3);
    state.counters["xvfb_cpu_pct"] = serverCpu;
    state.counters["others_cpu_pct"] = std::max(othersCpu, 0.0);
    state.counters["window_w"] = w;
    state.counters["window_h"] = h;
    state.counters["load"] = load[0];
    state.counters["frames"] = ticks.frames;
    state.counters["four_ticks_pct"] = 100.0 * ticks.four / std::max(ticks.frames, 1);
    for (const auto& [count, frames] : ticks.byTicks)
        if (count != 4) state.counters["ticks" + std::to_string(count) + "_frames"] = frames;
}
BENCHMARK_CAPTURE(BM_FramePacing, scale1, "--scale", "1", 480, 272, nullptr)
    ->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_FramePacing, scale3, "--scale", "3", 1440, 816, nullptr)
    ->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_FramePacing, fullscreen, "--fullscreen", nullptr, 1920, 1080, "openbox")
    ->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

// What any program's frames can do on this machine: a thread that only
// sleeps until each refresh of a 60 Hz display is due, for as long as a
// BM_FramePacing case plays, on the clock the game sleeps on. The intervals
// between its wake-ups are the floor under the game's: the lateness of the
// machine's timers and scheduling, with no drawing and no X server.
void BM_SleepPacing(benchmark::State& state) {
    constexpr long long REFRESH_NS = 16'666'667;
    std::vector<double> intervals;
    for (auto _ : state) {
        long long due = now_ns() + REFRESH_NS;
        long long woke = 0;
        for (int i = 0; i < PACE_SECONDS * 60; i++) {
            const timespec t = {static_cast<time_t>(due / 1'000'000'000), static_cast<long>(due % 1'000'000'000)};
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
            const long long now = now_ns();
            if (woke) intervals.push_back((now - woke) / 1e6);
            woke = now;
            due += REFRESH_NS;
        }
    }
    int over = 0;
    for (double v : intervals) over += v > PACE_GOAL_MS;
    state.counters["median_ms"] = percentile(intervals, 0.5);
    state.counters["p99_ms"] = percentile(intervals, 0.99);
    state.counters["max_ms"] = percentile(intervals, 1);
    state.counters["over_goal_pct"] = 100.0 * over / std::max<size_t>(intervals.size(), 1);
}
BENCHMARK(BM_SleepPacing)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

// ---------------------------------------------------------------------------
// The cost of a frame
// ---------------------------------------------------------------------------

// CPU time that the threads of a process have had so far, ns, by the
// scheduler's own count (finer than the clock ticks of /proc/PID/stat); 0
// when the process is gone.
long long threads_cpu_ns(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid) + "/task/";
    std::FILE* list = popen(("ls " + dir + " 2>/dev/null").c_str(), "r");
    if (!list) return 0;
    long long sum = 0;
    char task[64];
    while (std::fscanf(list, "%63s", task) == 1) {
        if (std::FILE* f = std::fopen((dir + task + "/schedstat").c_str(), "r")) {
            long long ns = 0;
            if (std::fscanf(f, "%lld", &ns) == 1) sum += ns;
            std::fclose(f);
        }
    }
    pclose(list);
    return sum;
}

struct CostCase {
    const char* name;
    const char* mode;    // of the hooks: the hero standing, or play paused
    const char* scale;   // --scale
    const char* screen;  // of the X server
};
constexpr CostCase COST_CASES[] = {
    {"x1", "stand", "1", "1920x1080x24"},
    {"x3", "stand", "3", "1920x1080x24"},
    {"x7", "stand", "7", "3840x2160x24"},
    {"paused", "paused", "3", "1920x1080x24"},
};
constexpr double COST_SECONDS = 5;   // measured in each round of a case
constexpr int COST_ROUNDS = 2;
constexpr double COST_SETTLE_SECONDS = 1.5;  // from the title into play standing, or paused
constexpr double COST_X3_GOAL = 1.5;  // x3 at most this many times x1
constexpr double COST_X7_GOAL = 2;
constexpr double COST_PAUSED_GOAL_PCT = 1;

// The share of a core that the game takes with the hero standing at the
// start of level 1 in a window magnified 1, 3 and 7 times (480 x 272 and
// 1440 x 816 on a 1920 x 1080 Xvfb, 3360 x 1904 on a 3840 x 2160 one), and
// paused over the x 3 window: the CPU time of all its threads over 5 s,
// from 1.5 s after the title. The cases take turns, twice round, so that
// what the rest of the machine does falls on all of them alike; each
// figure is over both rounds. Xvfb's share is given beside.
void BM_FrameCost(benchmark::State& state) {
    for (const char* program : {"Xvfb", "xdotool"})
        if (!on_path(program)) {
            state.SkipWithError((std::string(program) + " is not installed").c_str());
            return;
        }
    double load[1] = {0};
    getloadavg(load, 1);
    std::map<std::string, double> gameMs;
    std::map<std::string, double> serverMs;
    std::map<std::string, double> wallMs;
    for (auto _ : state) {
        for (int round = 0; round < COST_ROUNDS; round++)
            for (const CostCase& c : COST_CASES) {
                XServer x(nullptr, c.screen);
                if (!x.error().empty()) {
                    state.SkipWithError(x.error().c_str());
                    return;
                }
                Setup setup;
                setup.args = {"--scale", c.scale};
                setup.display = x.display();
                int w = 0;
                int h = 0;
                setup.atTitle = [&] { window_size(x.display(), w, h); };
                bool measured = false;
                setup.inPlay = [&](pid_t pid) {
                    usleep(static_cast<useconds_t>(COST_SETTLE_SECONDS * 1e6));
                    const long long game0 = threads_cpu_ns(pid);
                    const double server0 = x.cpu_ms();
                    const long long t0 = now_ns();
                    usleep(static_cast<useconds_t>(COST_SECONDS * 1e6));
                    const long long game1 = threads_cpu_ns(pid);
                    const double server1 = x.cpu_ms();
                    const long long t1 = now_ns();
                    measured = game0 > 0 && game1 > game0;
                    gameMs[c.name] += (game1 - game0) / 1e6;
                    serverMs[c.name] += server1 - server0;
                    wallMs[c.name] += (t1 - t0) / 1e6;
                    kill(pid, SIGTERM);  // SDL makes it a quit
                };
                launch(c.mode, 60, setup);
                if (!measured) {
                    state.SkipWithError((std::string("the game did not play on, ") + c.name).c_str());
                    return;
                }
                const int scale = std::atoi(c.scale);
                if (w != 480 * scale || h != 272 * scale) {
                    const std::string size = bench::format("the window x %.0f is %.0f x %.0f", scale, w, h);
                    state.SkipWithError(size.c_str());
                    return;
                }
            }
    }
    for (const CostCase& c : COST_CASES) {
        state.counters[std::string(c.name) + "_pct"] = 100.0 * gameMs[c.name] / wallMs[c.name];
        state.counters[std::string(c.name) + "_xvfb_pct"] = 100.0 * serverMs[c.name] / wallMs[c.name];
    }
    state.counters["x3_over_x1"] = gameMs["x3"] / wallMs["x3"] / (gameMs["x1"] / wallMs["x1"]);
    state.counters["x7_over_x1"] = gameMs["x7"] / wallMs["x7"] / (gameMs["x1"] / wallMs["x1"]);
    state.counters["load"] = load[0];
}
BENCHMARK(BM_FrameCost)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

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
    for (const auto& [name, what] : {std::pair{"scale1", "window x 1, 480 x 272"},
                                     std::pair{"scale3", "window x 3, 1440 x 816"},
                                     std::pair{"fullscreen", "full screen, 1920 x 1080"}}) {
        const std::string run = std::string("BM_FramePacing/") + name + "/iterations:1/repeats:1";
        // Above the floor of the same run: a thread that only sleeps.
        auto measure = [run](const Results& r) {
            Outcome o;
            auto f = r.get(run);
            auto sleep = r.get("BM_SleepPacing/iterations:1/repeats:1");
            if (!f || !sleep) return o;
            o.measured = true;
            o.value = f->counter("p99_ms") - sleep->counter("p99_ms");
            o.detail = bench::format("(p99 %.2f ms, sleeping alone %.2f ms; median %.2f ms, max %.1f ms; ",
                                     f->counter("p99_ms"), sleep->counter("p99_ms"), f->counter("median_ms"),
                                     f->counter("max_ms"));
            o.detail += bench::format("flip %.2f ms (p99 %.2f), %.2f ms CPU; ", f->counter("flip_ms"),
                                      f->counter("flip_p99_ms"), f->counter("flip_cpu_ms"));
            o.detail += bench::format("starts p99 %.2f ms; CPU game %.0f %%, ", f->counter("start_p99_ms"),
                                      f->counter("game_cpu_pct"));
            o.detail += bench::format("Xvfb %.0f %%, others %.0f %%; load %.1f)", f->counter("xvfb_cpu_pct"),
                                      f->counter("others_cpu_pct"), f->counter("load"));
            return o;
        };
        g.push_back({std::string("Frame interval p99 over the floor, ") + what, "ms", PACE_OVER_FLOOR_MS, false,
                     measure});
        auto ticks = [run](const Results& r) {
            Outcome o;
            auto f = r.get(run);
            if (!f) return o;
            o.measured = true;
            o.value = f->counter("four_ticks_pct");
            o.detail = bench::format("(of %.0f frames;", f->counter("frames"));
            for (const auto& [counter, frames] : f->counters)
                if (starts_with(counter, "ticks"))
                    o.detail += " " + counter.substr(5, counter.find('_') - 5) + bench::format(" ticks: %.0f", frames);
            o.detail += ")";
            return o;
        };
        g.push_back({std::string("Frames of 4 ticks, ") + what, "%", FOUR_TICKS_GOAL_PCT, true, ticks});
    }
    auto cost = [](const char* counter, const char* detail) {
        return [counter, detail](const Results& r) {
            Outcome o;
            auto f = r.get("BM_FrameCost/iterations:1/repeats:1");
            if (!f) return o;
            o.measured = true;
            o.value = f->counter(counter);
            o.detail = bench::format(detail, f->counter("x1_pct"), f->counter("x3_pct"), f->counter("x7_pct"),
                                     f->counter("paused_pct"));
            o.detail += bench::format(" Xvfb %.1f / %.1f / %.1f %%; load %.1f)", f->counter("x1_xvfb_pct"),
                                      f->counter("x3_xvfb_pct"), f->counter("x7_xvfb_pct"), f->counter("load"));
            return o;
        };
    };
    g.push_back({"Frame cost, window x 3 / x 1, standing", "x", COST_X3_GOAL, false,
                 cost("x3_over_x1", "(x 1 %.1f %%, x 3 %.1f %%, x 7 %.1f %%, paused %.2f %% of a core;")});
    g.push_back({"Frame cost, window x 7 / x 1, standing", "x", COST_X7_GOAL, false,
                 cost("x7_over_x1", "(x 1 %.1f %%, x 3 %.1f %%, x 7 %.1f %%, paused %.2f %% of a core;")});
    g.push_back({"Frame cost, paused", "% of a core", COST_PAUSED_GOAL_PCT, false,
                 cost("paused_pct", "(x 1 %.1f %%, x 3 %.1f %%, x 7 %.1f %%, paused %.2f %% of a core;")});
    return g;
}

}  // namespace

int main(int argc, char** argv) { return bench::run_with_goals(argc, argv, goals()); }
