// Loaded into the real game by run_pads.py (LD_PRELOAD): it plugs virtual
// joysticks in before the game starts SDL, moves their buttons, hats and
// axes as the test asks, and writes what the game then does to a log.
//
// SDL 1.2 here is sdl12-compat on SDL2, and SDL 1.2 lists the joysticks once,
// when it starts: the pads are attached on SDL2 (no -dev package needed: the
// few SDL2 functions are declared below and found with dlsym) in the game's
// first SDL_Init, just before the real one runs.
//
// Environment:
//   BRAKKEL_PADS       the pads, in SDL's order, separated by commas:
//                        handheld     a plain joystick (SDL2 knows no layout
//                                     for it): 2 axes, 14 buttons, 1 hat
//                        desktop      a game controller SDL2 knows: 4 axes,
//                                     15 buttons, 1 hat; its d-pad is
//                                     buttons 11 to 14, as SDL2 maps it
//                        desktop-hat  the same, with a mapping of our own
//                                     that makes hat 0 its d-pad
//   BRAKKEL_PAD_INPUT  a file the test appends commands to, one a line:
//                        [pad N] button B 0|1
//                        [pad N] tap B 1         (press; up again as soon
//                                                 as the game takes the press)
//                        [pad N] hat H VALUE     (1 up, 2 right, 4 down, 8 left)
//                        [pad N] axis A VALUE    (-32768 to 32767)
//   BRAKKEL_PAD_LOG    the log, one line per thing seen; the first number
//                      of each is CLOCK_MONOTONIC in ms:
//                        P ms pad N index I controller 0|1 mapping ...
//                        C ms pad N command ok|failed
//                        E ms jbutton WHICH BUTTON 0|1    an event the game
//                        E ms jhat WHICH HAT VALUE        took from SDL 1.2
//                        E ms jaxis WHICH AXIS VALUE
//                        E ms key SYM 0|1
//                        S ms ID                          a sound effect starts
//                        F ms play TOP LEFT RIGHT         a frame shown: play
//                        F ms play none                   on the plain sky,
//                        F ms ready                       "Get Ready...",
//                        F ms other                       anything else
//                      In a play frame TOP is the highest row below the
//                      status line that is not sky, LEFT and RIGHT the
//                      columns of the leftmost and rightmost such pixels in
//                      the 12 rows from TOP down: on the test's level, with
//                      no background image, the hero's head.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// The few SDL2 calls, from the same library sdl12-compat runs on
// ---------------------------------------------------------------------------

struct Sdl2Guid {
    Uint8 data[16];
};
struct Sdl2Joystick;

constexpr Uint32 SDL2_INIT_JOYSTICK = 0x200;
constexpr Uint32 SDL2_INIT_GAMECONTROLLER = 0x2000;
constexpr int SDL2_JOYSTICK_TYPE_UNKNOWN = 0;
constexpr int SDL2_JOYSTICK_TYPE_GAMECONTROLLER = 1;

struct Sdl2 {
    int (*Init)(Uint32);
    const char* (*GetError)();
    int (*JoystickAttachVirtual)(int, int, int, int);
    Sdl2Joystick* (*JoystickOpen)(int);
    int (*JoystickSetVirtualAxis)(Sdl2Joystick*, int, Sint16);
    int (*JoystickSetVirtualButton)(Sdl2Joystick*, int, Uint8);
    int (*JoystickSetVirtualHat)(Sdl2Joystick*, int, Uint8);
    Sdl2Guid (*JoystickGetDeviceGUID)(int);
    void (*JoystickGetGUIDString)(Sdl2Guid, char*, int);
    int (*GameControllerAddMapping)(const char*);
    int (*IsGameController)(int);
    char* (*GameControllerMappingForDeviceIndex)(int);
    void (*free)(void*);
};

Sdl2 sdl2;

template <typename F>
bool find(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
}

bool load_sdl2() {
    void* lib = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    return find(lib, sdl2.Init, "SDL_Init") && find(lib, sdl2.GetError, "SDL_GetError") &&
           find(lib, sdl2.JoystickAttachVirtual, "SDL_JoystickAttachVirtual") &&
           find(lib, sdl2.JoystickOpen, "SDL_JoystickOpen") &&
           find(lib, sdl2.JoystickSetVirtualAxis, "SDL_JoystickSetVirtualAxis") &&
           find(lib, sdl2.JoystickSetVirtualButton, "SDL_JoystickSetVirtualButton") &&
           find(lib, sdl2.JoystickSetVirtualHat, "SDL_JoystickSetVirtualHat") &&
           find(lib, sdl2.JoystickGetDeviceGUID, "SDL_JoystickGetDeviceGUID") &&
           find(lib, sdl2.JoystickGetGUIDString, "SDL_JoystickGetGUIDString") &&
           find(lib, sdl2.GameControllerAddMapping, "SDL_GameControllerAddMapping") &&
           find(lib, sdl2.IsGameController, "SDL_IsGameController") &&
           find(lib, sdl2.GameControllerMappingForDeviceIndex,
                "SDL_GameControllerMappingForDeviceIndex") &&
           find(lib, sdl2.free, "SDL_free");
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// ---------------------------------------------------------------------------
// The log
// ---------------------------------------------------------------------------

long long now_ms() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

int log_fd() {
    static const int fd = [] {
        const char* path = std::getenv("BRAKKEL_PAD_LOG");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

// One write per line: lines from the game's thread and the command thread
// never mix.
void emit(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void emit(const char* fmt, ...) {
    if (log_fd() < 0) return;
    char body[960];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(body, sizeof body, fmt, args);
    va_end(args);
    // The kind letter first, then the time: "X ms ...".
    char line[1024];
    const int n = std::snprintf(line, sizeof line, "%c %lld%s\n", body[0], now_ms(), body + 1);
    if (n > 0) (void)!write(log_fd(), line, std::min(static_cast<size_t>(n), sizeof line - 1));
}

// ---------------------------------------------------------------------------
// The pads and the commands that move them
// ---------------------------------------------------------------------------

struct Pad {
    std::string kind;
    Sdl2Joystick* joystick;
};

std::vector<Pad> pads;
pthread_mutex_t padLock = PTHREAD_MUTEX_INITIALIZER;
bool sdlClosing = false;  // the game is shutting SDL down: leave the pads alone

// A tap: the button goes up as soon as the game has taken its press, in the
// game's own thread, however busy the machine.
int tapPad = -1;
int tapButton = -1;

// The desktop layout SDL2 gives the virtual controller, with the d-pad on
// hat 0 instead of buttons 11 to 14.
constexpr const char* HAT_MAPPING =
    "Brakkel test pad,a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,"
    "rightstick:b8,leftshoulder:b9,rightshoulder:b10,dpup:h0.1,dpright:h0.2,dpdown:h0.4,"
    "dpleft:h0.8,leftx:a0,lefty:a1,rightx:a2,righty:a3";

bool attach(const std::string& kind) {
    int index = -1;
    if (kind == "handheld")
        index = sdl2.JoystickAttachVirtual(SDL2_JOYSTICK_TYPE_UNKNOWN, 2, 14, 1);
    else if (kind == "desktop" || kind == "desktop-hat")
        index = sdl2.JoystickAttachVirtual(SDL2_JOYSTICK_TYPE_GAMECONTROLLER, 4, 15, 1);
    if (index < 0) {
        emit("P pad %zu kind %s not attached: %s", pads.size(), kind.c_str(), sdl2.GetError());
        return false;
    }
    if (kind == "desktop-hat") {
        // Mappings match a device's GUID without its name checksum.
        Sdl2Guid id = sdl2.JoystickGetDeviceGUID(index);
        id.data[2] = id.data[3] = 0;
        char guid[64];
        sdl2.JoystickGetGUIDString(id, guid, sizeof guid);
        const std::string mapping = std::string(guid) + "," + HAT_MAPPING;
        if (sdl2.GameControllerAddMapping(mapping.c_str()) < 0)
            emit("P pad %zu mapping refused: %s", pads.size(), sdl2.GetError());
    }
    Sdl2Joystick* joystick = sdl2.JoystickOpen(index);
    char* mapping = sdl2.GameControllerMappingForDeviceIndex(index);
    emit("P pad %zu index %d controller %d opened %d mapping %s", pads.size(), index,
         sdl2.IsGameController(index), joystick != nullptr, mapping ? mapping : "none");
    if (mapping) sdl2.free(mapping);
    pads.push_back({kind, joystick});
    return joystick != nullptr;
}

void apply(const char* line) {
    unsigned pad = 0;
    int consumed = 0;
    if (std::sscanf(line, " pad %u%n", &pad, &consumed) == 1) line += consumed;
    while (*line == ' ') line++;
    char what[16];
    int number = 0;
    int value = 0;
    int result = -1;
    pthread_mutex_lock(&padLock);
    if (!sdlClosing && pad < pads.size() &&
        std::sscanf(line, " %15s %d %d", what, &number, &value) == 3) {
        Sdl2Joystick* j = pads[pad].joystick;
        if (!std::strcmp(what, "button"))
            result = sdl2.JoystickSetVirtualButton(j, number, static_cast<Uint8>(value));
        else if (!std::strcmp(what, "tap") && value == 1) {
            result = sdl2.JoystickSetVirtualButton(j, number, 1);
            tapPad = static_cast<int>(pad);
            tapButton = number;
        }
        else if (!std::strcmp(what, "hat"))
            result = sdl2.JoystickSetVirtualHat(j, number, static_cast<Uint8>(value));
        else if (!std::strcmp(what, "axis"))
            result = sdl2.JoystickSetVirtualAxis(j, number, static_cast<Sint16>(value));
    }
    pthread_mutex_unlock(&padLock);
    emit("C pad %u %s %s", pad, line, result == 0 ? "ok" : "failed");
}

// Follows the command file as it grows, as `tail -f` does.
void* read_commands(void*) {
    const char* path = std::getenv("BRAKKEL_PAD_INPUT");
    if (!path) return nullptr;
    int fd = -1;
    std::string pending;
    for (;;) {
        if (fd < 0) fd = open(path, O_RDONLY | O_CLOEXEC);
        char buf[512];
        const ssize_t n = fd < 0 ? 0 : read(fd, buf, sizeof buf);
        if (n <= 0) {
            usleep(2000);
            continue;
        }
        pending.append(buf, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty()) apply(line.c_str());
        }
    }
}

void plug_in_pads() {
    const char* list = std::getenv("BRAKKEL_PADS");
    if (!list || !*list) return;
    if (!load_sdl2()) {
        emit("P no SDL2 library with virtual joysticks");
        return;
    }
    if (sdl2.Init(SDL2_INIT_JOYSTICK | SDL2_INIT_GAMECONTROLLER) < 0) {
        emit("P SDL2 joysticks did not start: %s", sdl2.GetError());
        return;
    }
    std::string rest = list;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        if (!attach(rest.substr(0, comma))) return;
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    pthread_t thread;
    if (pthread_create(&thread, nullptr, read_commands, nullptr) == 0) pthread_detach(thread);
}

// ---------------------------------------------------------------------------
// What the game does
// ---------------------------------------------------------------------------

std::vector<const Mix_Chunk*> soundIds;  // the chunks in the order the game loads them

void end_tap(int pad, int button) {
    pthread_mutex_lock(&padLock);
    if (!sdlClosing && pad == tapPad && button == tapButton) {
        sdl2.JoystickSetVirtualButton(pads[static_cast<size_t>(pad)].joystick, button, 0);
        tapPad = tapButton = -1;
    }
    pthread_mutex_unlock(&padLock);
}

// SDL 1.2's SDL_WaitEvent polls through SDL_PollEvent: an event is logged
// once, by the call the game made.
thread_local bool inWait = false;

void log_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        emit("E jbutton %d %d %d", e.jbutton.which, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
        if (e.type == SDL_JOYBUTTONDOWN) end_tap(e.jbutton.which, e.jbutton.button);
        break;
    case SDL_JOYHATMOTION: emit("E jhat %d %d %d", e.jhat.which, e.jhat.hat, e.jhat.value); break;
    case SDL_JOYAXISMOTION:
        emit("E jaxis %d %d %d", e.jaxis.which, e.jaxis.axis, e.jaxis.value);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: emit("E key %d %d", e.key.keysym.sym, e.type == SDL_KEYDOWN); break;
    default: break;
    }
}

constexpr Uint8 SKY[3] = {136, 204, 255};
constexpr Uint8 PANEL[3] = {0, 127, 127};
constexpr int STATUS_BOTTOM = 24;  // the status line's text stays above this row
constexpr int GROUND_TOP = 240;    // the test level's ground
constexpr int HEAD_ROWS = 12;

std::string describe_frame(SDL_Surface* s) {
    if (!s || s->format->BytesPerPixel != 4 || s->w < 480 || s->h < GROUND_TOP) return "other";
    static const auto mapRGB =
        real<Uint32 (*)(const SDL_PixelFormat*, Uint8, Uint8, Uint8)>("SDL_MapRGB");
    const Uint32 sky = mapRGB(s->format, SKY[0], SKY[1], SKY[2]);
    const Uint32 panel = mapRGB(s->format, PANEL[0], PANEL[1], PANEL[2]);
    auto at = [s](int x, int y) {
        return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    };
    if (at(2, 2) == sky && at(30, 60) == panel && at(450, 240) == panel) return "ready";
    if (at(1, 30) != sky || at(478, 30) != sky) return "other";
    int top = -1;
    for (int y = STATUS_BOTTOM; y < GROUND_TOP && top < 0; y++)
        for (int x = 0; x < s->w; x++)
            if (at(x, y) != sky) {
                top = y;
                break;
            }
    if (top < 0) return "play none";
    int left = s->w;
    int right = -1;
    for (int y = top; y < top + HEAD_ROWS && y < GROUND_TOP; y++)
        for (int x = 0; x < s->w; x++)
            if (at(x, y) != sky) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return "play " + std::to_string(top) + " " + std::to_string(left) + " " + std::to_string(right);
}

void log_frame(SDL_Surface* s) {
    if (log_fd() < 0) return;
    const bool lock = s && SDL_MUSTLOCK(s);
    if (lock && real<int (*)(SDL_Surface*)>("SDL_LockSurface")(s) < 0) return;
    const std::string frame = describe_frame(s);
    if (lock) real<void (*)(SDL_Surface*)>("SDL_UnlockSurface")(s);
    emit("F %s", frame.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------
// The calls that stand between the game and SDL
// ---------------------------------------------------------------------------

extern "C" {

int SDL_Init(Uint32 flags) {
    static bool first = true;
    if (first) {
        first = false;
        plug_in_pads();
    }
    return real<int (*)(Uint32)>("SDL_Init")(flags);
}

void SDL_Quit() {
    pthread_mutex_lock(&padLock);
    sdlClosing = true;
    pthread_mutex_unlock(&padLock);
    real<void (*)()>("SDL_Quit")();
}

int SDL_PollEvent(SDL_Event* event) {
    const int r = real<int (*)(SDL_Event*)>("SDL_PollEvent")(event);
    if (r == 1 && event && !inWait) log_event(*event);
    return r;
}

int SDL_WaitEvent(SDL_Event* event) {
    inWait = true;
    const int r = real<int (*)(SDL_Event*)>("SDL_WaitEvent")(event);
    inWait = false;
    if (r == 1 && event) log_event(*event);
    return r;
}

int SDL_Flip(SDL_Surface* screen) {
    log_frame(screen);
    return real<int (*)(SDL_Surface*)>("SDL_Flip")(screen);
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc) {
    Mix_Chunk* chunk = real<Mix_Chunk* (*)(SDL_RWops*, int)>("Mix_LoadWAV_RW")(src, freesrc);
    soundIds.push_back(chunk);
    return chunk;
}

int Mix_PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) {
    for (size_t id = 0; id < soundIds.size(); id++)
        if (chunk && soundIds[id] == chunk) {
            emit("S %zu", id);
            break;
        }
    return real<int (*)(int, Mix_Chunk*, int, int)>("Mix_PlayChannelTimed")(channel, chunk, loops,
                                                                             ticks);
}

}  // extern "C"
