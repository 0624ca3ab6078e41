// Any bytes as "tips.txt", read by the game's own load_tips, then the tip of
// every screen until the cycle has come round to the first tip again: the
// word wrap, the apostrophe icons and the heading alone, drawn with a real
// font on SDL's dummy video driver.
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "fuzz_support.h"
#include "frontend.h"

namespace {

// The screens after the last tip and the heading alone: tip 0 and 1 again.
constexpr int EXTRA_SCREENS = 3;

// The tile sheet while a run does without it.
SurfacePtr sheetAside;

void clear_tips() {
    for (std::string& t : tips) std::string().swap(t);
    tipsCount = 0;
    activeTip = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_enter_private_directory(argc, argv, "brakkel-fuzz-tips-");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fuzz_fail("SDL_Init", SDL_GetError());
    screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 32, SDL_DOUBLEBUF);
    if (!screen) fuzz_fail("SDL_SetVideoMode", SDL_GetError());
    if (TTF_Init() != 0) fuzz_fail("TTF_Init", TTF_GetError());
    const std::string font = fuzz_find_font();
    hint.reset(TTF_OpenFont(font.c_str(), 18));
    if (!hint) fuzz_fail("TTF_OpenFont", font.c_str());
    // With the tile sheet the icons are blits from it; without one they are
    // coloured blocks. The sheet is taken when the game's data is there, and
    // inputs of odd length do without it.
    gfx.reset(IMG_Load(fuzz_data_path("gfx.png").c_str()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzRunDirectory inPrivate;
    fuzz_write_file("tips.txt", data, size);
    clear_tips();
    load_tips();
    if (tipsCount < 0 || tipsCount > TIP_SLOTS) __builtin_trap();
    for (int i = 0; i < tipsCount; i++)
        if (tips[i].size() > 510) __builtin_trap();

    if (size % 2) gfx.swap(sheetAside);
    const int screens = tipsCount + EXTRA_SCREENS;
    for (int s = 0; s < screens; s++) {
        const int shown = activeTip;
        draw_tip();
        const int expected = shown + 1 > tipsCount ? 0 : shown + 1;
        if (activeTip != expected) __builtin_trap();
    }
    if (activeTip != (EXTRA_SCREENS - 1) % (tipsCount + 1)) __builtin_trap();
    if (size % 2) gfx.swap(sheetAside);
    clear_tips();
    unlink("tips.txt");
    return 0;
}
