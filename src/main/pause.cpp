// The pause: the last frame stays on screen, dimmed, with "Paused" over it;
// nothing advances and the music and sounds wait.
#include "frontend.h"

namespace {

constexpr Uint8 DIM_ALPHA = 128;
constexpr const char* PAUSED = "Paused";

// Darkens the picture the screen holds: the last frame presented. It is not
// drawn anew, since drawing a frame counts the hero's blinking down.
void dim_screen() {
    const SurfacePtr shade(SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 32, 0, 0, 0, 0));
    if (!shade) return;
    SDL_FillRect(shade.get(), nullptr, SDL_MapRGB(shade->format, 0, 0, 0));
    SDL_SetAlpha(shade.get(), SDL_SRCALPHA, DIM_ALPHA);
    SDL_BlitSurface(shade.get(), nullptr, screen, nullptr);
}

void draw_paused() {
    dim_screen();
    int w = 0;
    int h = 0;
    TTF_Font* font = style_font(STYLE_HEADLINE);
    if (font && TTF_SizeText(font, PAUSED, &w, &h) == 0)
        draw_text_line(STYLE_HEADLINE, (SCREEN_W - w) / 2, (SCREEN_H - h) / 2, PAUSED);
    SDL_Flip(screen);
}

}  // namespace

void run_pause(LoopState& state) {
    Mix_PauseMusic();
    Mix_Pause(-1);
    draw_paused();
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        show_again(e);
        const Action action = event_action(e, true);
        if (action.command == Command::pause) break;
        if (action.command == Command::fullscreen) {
            toggle_fullscreen_and_show();
            continue;
        }
        // Letting go of a direction still counts, but not in a demo being
        // played: its inputs are all in the demo.
        if (!demo_playing() || action.command == Command::quit) run_action(action, state);
        if (state.quit) break;
    }
    Mix_Resume(-1);
    Mix_ResumeMusic();
    state.pause = false;
    state.tickClock = SDL_GetTicks();  // the time paused is not simulated
}
