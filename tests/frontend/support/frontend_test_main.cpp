// The front-end tests run on SDL's dummy drivers: no display and no sound
// card needed. SDL is started once per test program, as the game does.
#include <cstdlib>

#include "frontend_test_support.h"

namespace {

// Registered as soon as SDL has started, as the game registers
// release_assets: whether the program returns from main or a test ends it
// with exit(), the mixer closes before the globals holding sounds and music
// are destroyed, and its thread does not play on while the libraries are
// torn down.
void close_sdl() {
    release_assets();  // what a test left loaded, the mixer, SDL itself
    TTF_Quit();        // started here, not by load_assets
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A death test's child starts the program anew, with a mixer thread of
    // its own to close at its exit, rather than being forked from one whose
    // mixer thread it lacks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "SDL on its dummy drivers: %s\n", SDL_GetError());
        return 1;
    }
    std::atexit(close_sdl);
    if (!(screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 32, SDL_DOUBLEBUF)) || TTF_Init() != 0 ||
        Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) {
        std::fprintf(stderr, "SDL on its dummy drivers: %s\n", SDL_GetError());
        return 1;
    }
    return RUN_ALL_TESTS();
}
