// Draws what the game shows of a level at its start, with the game's own
// code and data, on SDL's dummy drivers, and writes the screen as a binary
// PPM picture.
//
//   status_frame DATADIR LEVEL OUT.ppm [getready]
//
// The game starts a level with new_level, which asks for the "Get Ready..."
// screen; that screen waits for a button, and the main loop's next pass
// draws the level's first frame: background, map, status line. Without
// "getready" the picture is that first frame, drawn by run_frame itself
// with the screen already dismissed, as if the button had come at once:
// the pass then runs no tick (were it a millisecond later, it would run
// one, and the camera might move). With "getready", the picture is the
// "Get Ready..." screen, drawn by show_getready, ended by a key press sent
// to it.
//
// Prints the status line's text ("status: ...") and the box that the status
// font gives it on the screen ("box: X Y W H").
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "frontend.h"

namespace {

constexpr int STATUS_X = 7;
constexpr int STATUS_Y = 7;

bool write_ppm(const char* path) {
    FilePtr out(std::fopen(path, "wb"));
    if (!out) return false;
    std::fprintf(out.get(), "P6\n%d %d\n255\n", screen->w, screen->h);
    if (SDL_MUSTLOCK(screen)) SDL_LockSurface(screen);
    const int bpp = screen->format->BytesPerPixel;
    for (int y = 0; y < screen->h; y++) {
        const auto* row = static_cast<const Uint8*>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < screen->w; x++) {
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + x * bpp, bpp);
            Uint8 rgb[3];
            SDL_GetRGB(pixel, screen->format, &rgb[0], &rgb[1], &rgb[2]);
            std::fwrite(rgb, 1, 3, out.get());
        }
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return std::fflush(out.get()) == 0;
}

// A key press that arrives once the screen has started waiting for one.
void press_key_later() {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&e);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "getready") == 0)) {
        std::fprintf(stderr, "usage: %s DATADIR LEVEL OUT.ppm [getready]\n", argv[0]);
        return 2;
    }
    const int level = std::atoi(argv[2]);
    const bool getready = argc == 5;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    std::atexit(release_assets);
    screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 32, SDL_DOUBLEBUF);
    if (!screen) {
        std::fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        return 1;
    }
    // The output path may be relative to where we were started.
    char here[4096];
    if (!getcwd(here, sizeof here)) return 1;
    const std::string out = argv[3][0] == '/' ? argv[3] : std::string(here) + "/" + argv[3];
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", argv[1]);
        return 1;
    }

    load_assets();
    if (!prompt) {
        std::fprintf(stderr, "BoomBox.ttf did not open: %s\n", TTF_GetError());
        return 1;
    }
    load_playlist();
    load_tips();
    new_game();
    new_level(level);

    if (getready) {
        std::thread key(press_key_later);
        show_getready({});
        key.join();
    } else {
        // What the main loop's pass does once the screen has been dismissed.
        game.pendingScreen = SCREEN_NONE;
        game.inputDir = -1;
        LoopState state;
        // A tick clock ahead of the time: the pass's time since it is below
        // one tick however long this takes, so it runs none.
        state.tickClock = SDL_GetTicks() + 1000;
        run_frame(state);
    }

    char status[512];
    format_status(status, sizeof status);
    int w = 0;
    int h = 0;
    TTF_SizeText(prompt.get(), status, &w, &h);
    std::printf("status: %s\n", status);
    std::printf("box: %d %d %d %d\n", STATUS_X, STATUS_Y, w, h);
    if (!write_ppm(out.c_str())) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
