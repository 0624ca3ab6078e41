// The front-end tests run on SDL's dummy drivers: no display and no sound
// card needed. SDL is started once per test program, as the game does.
#include <cstdlib>

#include "frontend_test_support.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::testing::InitGoogleTest(&argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0 ||
        !(screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 32, SDL_DOUBLEBUF)) || TTF_Init() != 0 ||
        Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) {
        std::fprintf(stderr, "SDL on its dummy drivers: %s\n", SDL_GetError());
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    Mix_CloseAudio();
    TTF_Quit();
    screen = nullptr;
    SDL_Quit();
    return result;
}
