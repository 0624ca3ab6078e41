// Loaded into the real game by bench_game (LD_PRELOAD): it stands between
// the game and SDL, times every start-up step, answers the waits for a
// button, and in play mode holds right, jumps, skips to the next level now
// and then and finally presses Escape. What it saw goes as text lines to the
// file descriptor in BRAKKEL_BENCH_FD:
//
//   T label start end cpu_start cpu_end heap_start heap_end
//                      a timed call or a mark (start = end): wall clock
//                      (CLOCK_MONOTONIC) and CPU time of the calling thread
//                      in ns, and the bytes malloc has handed out
//   C process ns              CPU time of the whole process, at the title
//   M name value              a memory figure, in kB (title:name at the title)
//   R name kB                 resident memory of one kind of mapping
//   W title                   the game waits at the title for the harness
//   F start end screen cpu    a flip in play: wall clock (ns) at the start
//                             and end of the call; screen is 1 when a wait
//                             for a button came after it (a screen between
//                             levels, not a frame of motion); CPU time (ns)
//                             of the whole process in the call, its helper
//                             threads' included
//
// BRAKKEL_BENCH_MODE is "title" (leave at the wait on the title image),
// "play SECONDS" (play that long, then quit as a player does), "pace
// SECONDS", "stand" or "paused". Pace plays as play does, but records every
// flip instead of the memory, and first holds the title until the harness
// writes a byte to the file descriptor in BRAKKEL_BENCH_GO_FD: it looks at
// the window meanwhile. Stand holds the title the same way, then leaves the
// hero standing at the start of level 1; paused does too and presses P at
// once, after which the game's waits are its own. Both play until the
// harness ends them (SIGTERM, which SDL turns into a quit).
//
// The desktop's own wait for an event looks first whether one is there
// (SDL_PollEvent with no event to fill): a look that is answered here as the
// wait is, with a press waiting.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

long long now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

int out_fd() {
    static const int fd = [] {
        const char* s = std::getenv("BRAKKEL_BENCH_FD");
        return s ? std::atoi(s) : -1;
    }();
    return fd;
}

void emit(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void emit(const char* fmt, ...) {
    if (out_fd() < 0) return;
    char line[512];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    if (n > 0) (void)!write(out_fd(), line, std::min(static_cast<size_t>(n), sizeof line - 1));
}

long long cpu_ns(clockid_t clock = CLOCK_THREAD_CPUTIME_ID) {
    timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

long long heap_bytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
}

struct Start {
    long long wall;
    long long cpu;
    long long heap;
};

Start begin() { return {now_ns(), cpu_ns(), heap_bytes()}; }

void timed(const char* label, Start start) {
    const long long wall = now_ns();
    const long long cpu = cpu_ns();
    emit("T %s %lld %lld %lld %lld %lld %lld\n", label, start.wall, wall, start.cpu, cpu, start.heap,
         heap_bytes());
}

void mark(const char* label) { timed(label, begin()); }

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The library is in place: the program's own code has not run yet, and the
// CPU time of its only thread so far went to loading and linking libraries.
__attribute__((constructor)) void loaded() { mark("loaded"); }

// ---------------------------------------------------------------------------
// Memory, read from /proc when play ends
// ---------------------------------------------------------------------------

// The process's resident figures, and the bytes malloc has handed out
// (prefixed, so the figures at the title and at the end can be told apart).
void report_status(const char* prefix) {
    emit("M %sMalloc %lld\n", prefix, heap_bytes() / 1024);
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long kb = 0;
            char name[64];
            if (std::sscanf(line, "%63[^:]: %ld kB", name, &kb) == 2 &&
                (!std::strcmp(name, "VmHWM") || !std::strcmp(name, "VmRSS") ||
                 !std::strcmp(name, "RssAnon") || !std::strcmp(name, "RssFile")))
                emit("M %s%s %ld\n", prefix, name, kb);
        }
        std::fclose(f);
    }
}

void report_memory() {
    report_status("");
    // Resident memory by mapping: each shared library on its own (all its
    // segments), the heap, thread stacks and other anonymous memory.
    std::FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return;
    std::map<std::string, long> rss;
    std::string current;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long lo, hi;
        char perms[8];
        int consumed = 0;
        if (std::sscanf(line, "%lx-%lx %7s %*s %*s %*s%n", &lo, &hi, perms, &consumed) == 3) {
            const char* path = line + consumed;
            while (*path == ' ') path++;
            std::string p(path);
            if (!p.empty() && p.back() == '\n') p.pop_back();
            if (p.empty()) p = "[anonymous]";
            const size_t slash = p.rfind('/');
            current = slash == std::string::npos ? p : p.substr(slash + 1);
            continue;
        }
        long kb = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kb) == 1) rss[current] += kb;
    }
    std::fclose(f);
    for (const auto& [name, kb] : rss)
        if (kb > 0) emit("R %s %ld\n", name.c_str(), kb);
}

// ---------------------------------------------------------------------------
// Input: the waits are answered at once; play is held right, jumps and skips
// ---------------------------------------------------------------------------

int waits = 0;
bool playing = false;
bool pacing = false;
long long playStart = 0;
long long playEnd = 0;
bool memoryReported = false;
long long nextJump = 0;
long long jumpRelease = 0;
long long nextSkip = 0;
int repress = 0;  // after a screen: release and press right again

constexpr long long MS = 1'000'000;

bool standing = false;  // no input until the harness ends the game
bool pausing = false;   // the same, with P pressed at once
bool pausePressed = false;

bool play_mode(double& seconds, bool& pace) {
    const char* m = std::getenv("BRAKKEL_BENCH_MODE");
    if (!m) return false;
    standing = !std::strcmp(m, "stand") || !std::strcmp(m, "paused");
    pausing = !std::strcmp(m, "paused");
    if (standing) {
        seconds = 1e6;  // until the harness ends it
        return true;
    }
    pace = std::sscanf(m, "pace %lf", &seconds) == 1;
    return pace || std::sscanf(m, "play %lf", &seconds) == 1;
}

// The flips of play in pace mode. Room for them is made at the title, so
// that recording one during play allocates nothing.
struct Flip {
    long long start;
    long long end;
    bool screen;
    long long cpu;
};
std::vector<Flip> flips;
bool flipsReported = false;

void report_flips() {
    for (const Flip& f : flips) emit("F %lld %lld %d %lld\n", f.start, f.end, f.screen ? 1 : 0, f.cpu);
    timespec cpu;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    emit("C pace_end %lld\n", cpu.tv_sec * 1'000'000'000LL + cpu.tv_nsec);
    flipsReported = true;
}

// Holds the title until the harness has looked at the window.
void wait_for_harness() {
    emit("W title\n");
    const char* s = std::getenv("BRAKKEL_BENCH_GO_FD");
    if (!s) return;
    char go;
    while (read(std::atoi(s), &go, 1) < 0) {
    }
}

void key_event(SDL_Event* e, Uint8 type, SDLKey key) {
    std::memset(e, 0, sizeof *e);
    e->type = type;
    e->key.type = type;
    e->key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e->key.keysym.sym = key;
}

// The next input of the scripted player, if one is due.
bool scripted(SDL_Event* e) {
    if (standing) {
        // In play a second after the title, past "Get Ready...".
        if (!pausing || pausePressed || now_ns() < playStart + 1000 * MS) return false;
        pausePressed = true;
        key_event(e, SDL_KEYDOWN, SDLK_p);
        return true;
    }
    const long long t = now_ns();
    if (t >= playEnd) {
        if (pacing && !flipsReported) report_flips();
        if (!pacing && !memoryReported) {
            report_memory();
            memoryReported = true;
        }
        key_event(e, SDL_KEYDOWN, SDLK_ESCAPE);
        return true;
    }
    if (repress == 2) {
        repress = 1;
        key_event(e, SDL_KEYUP, SDLK_RIGHT);
        return true;
    }
    if (repress == 1) {
        repress = 0;
        key_event(e, SDL_KEYDOWN, SDLK_RIGHT);
        return true;
    }
    if (jumpRelease && t >= jumpRelease) {
        jumpRelease = 0;
        key_event(e, SDL_KEYUP, SDLK_SPACE);
        return true;
    }
    if (t >= nextJump) {
        nextJump = t + 700 * MS;
        jumpRelease = t + 300 * MS;
        key_event(e, SDL_KEYDOWN, SDLK_SPACE);
        return true;
    }
    if (t >= nextSkip) {
        nextSkip = t + 2000 * MS;
        key_event(e, SDL_KEYDOWN, SDLK_RCTRL);
        return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// The calls that stand between the game and SDL
// ---------------------------------------------------------------------------

extern "C" {

int SDL_Init(Uint32 flags) {
    const Start t = begin();
    const int r = real<int (*)(Uint32)>("SDL_Init")(flags);
    timed("SDL_Init", t);
    return r;
}

SDL_Surface* SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags) {
    const Start t = begin();
    SDL_Surface* r = real<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode")(w, h, bpp, flags);
    timed("SDL_SetVideoMode", t);
    return r;
}

SDL_Surface* IMG_Load(const char* file) {
    const Start t = begin();
    SDL_Surface* r = real<SDL_Surface* (*)(const char*)>("IMG_Load")(file);
    const std::string label = std::string("IMG_Load:") + file;
    timed(label.c_str(), t);
    return r;
}

SDL_Surface* SDL_DisplayFormat(SDL_Surface* s) {
    const Start t = begin();
    SDL_Surface* r = real<SDL_Surface* (*)(SDL_Surface*)>("SDL_DisplayFormat")(s);
    timed("SDL_DisplayFormat", t);
    return r;
}

int TTF_Init() {
    const Start t = begin();
    const int r = real<int (*)()>("TTF_Init")();
    timed("TTF_Init", t);
    return r;
}

TTF_Font* TTF_OpenFont(const char* file, int points) {
    const Start t = begin();
    TTF_Font* r = real<TTF_Font* (*)(const char*, int)>("TTF_OpenFont")(file, points);
    const std::string label = std::string("TTF_OpenFont:") + file;
    timed(label.c_str(), t);
    return r;
}

int SDL_NumJoysticks() {
    const Start t = begin();
    const int r = real<int (*)()>("SDL_NumJoysticks")();
    timed("SDL_NumJoysticks", t);
    return r;
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    const Start t = begin();
    const int r = real<int (*)(int, Uint16, int, int)>("Mix_OpenAudio")(frequency, format, channels, chunksize);
    timed("Mix_OpenAudio", t);
    return r;
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc) {
    const Start t = begin();
    Mix_Chunk* r = real<Mix_Chunk* (*)(SDL_RWops*, int)>("Mix_LoadWAV_RW")(src, freesrc);
    timed("Mix_LoadWAV_RW", t);
    return r;
}

int SDL_Flip(SDL_Surface* s) {
    static const auto flip = real<int (*)(SDL_Surface*)>("SDL_Flip");
    if (playing) {
        const long long cpu = cpu_ns(CLOCK_PROCESS_CPUTIME_ID);
        const long long start = now_ns();
        const int r = flip(s);
        const long long end = now_ns();
        if (pacing && !flipsReported && flips.size() < flips.capacity())
            flips.push_back({start, end, false, cpu_ns(CLOCK_PROCESS_CPUTIME_ID) - cpu});
        return r;
    }
    const Start t = begin();
    const int r = flip(s);
    timed("SDL_Flip", t);
    return r;
}

// Marks when the playlist and the tips are opened (the game reads them
// through the file helpers, with open).
int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    if (!playing && !std::strcmp(path, "playlist.txt")) mark("open:playlist.txt");
    if (!playing && !std::strcmp(path, "tips.txt")) mark("open:tips.txt");
    return real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

// Every wait for a button is answered at once with Space, but for those
// after P in paused mode, which are the game's own.
int SDL_WaitEvent(SDL_Event* event) {
    if (pausePressed) return real<int (*)(SDL_Event*)>("SDL_WaitEvent")(event);
    waits++;
    if (playing && !flips.empty()) flips.back().screen = true;
    if (waits == 2) {
        // The title waits: start-up is over.
        mark("title_wait");
        timespec cpu;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        emit("C process %lld\n", cpu.tv_sec * 1'000'000'000LL + cpu.tv_nsec);
        double seconds = 0;
        if (!play_mode(seconds, pacing)) _exit(0);
        if (pacing || standing) {
            // Frames are at least a few milliseconds apart.
            if (pacing) flips.reserve(static_cast<size_t>(seconds * 250) + 100);
            wait_for_harness();
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            emit("C pace_start %lld\n", cpu.tv_sec * 1'000'000'000LL + cpu.tv_nsec);
        } else {
            report_status("title:");
        }
        const long long t = now_ns();
        playing = true;
        playStart = t;
        playEnd = t + static_cast<long long>(seconds * 1e9);
        nextJump = t + 500 * MS;
        nextSkip = t + 2000 * MS;
    }
    if (playing) repress = 2;
    if (event) key_event(event, SDL_KEYDOWN, SDLK_SPACE);
    return 1;
}

int SDL_PollEvent(SDL_Event* event) {
    if (!event && !pausePressed) return 1;  // a wait's look: the press it is answered with
    if (playing && event && scripted(event)) return 1;
    return real<int (*)(SDL_Event*)>("SDL_PollEvent")(event);
}

}  // extern "C"
