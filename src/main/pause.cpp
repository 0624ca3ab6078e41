// The pause: the last frame stays on screen, dimmed, with "Paused" over it;
// nothing advances and the music and sounds wait. In the player's flow the
// pause menu is there too.
#include "frontend.h"
#include "menu_view.h"
#include "title.h"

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

const MenuLook PAUSE_LOOK = {140, 120, 200, 5, true, {}};
constexpr int PAUSED_MENU_Y = 40;

void draw_paused_at(int y) {
    dim_screen();
    int w = 0;
    int h = 0;
    TTF_Font* font = style_font(STYLE_HEADLINE);
    if (font && TTF_SizeText(font, PAUSED, &w, &h) == 0)
        draw_text_line(STYLE_HEADLINE, (SCREEN_W - w) / 2, y < 0 ? (SCREEN_H - h) / 2 : y, PAUSED);
}

void draw_paused() {
    draw_paused_at(-1);
    SDL_Flip(screen);
}

void pause_sounds() {
    Mix_PauseMusic();
    Mix_Pause(-1);
}

void resume(LoopState& state) {
    Mix_Resume(-1);
    Mix_ResumeMusic();
    state.pause = false;
    state.tickClock = SDL_GetTicks();  // the time paused is not simulated
}


}  // namespace

void run_pause(LoopState& state) {
    pause_sounds();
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
    resume(state);
}

void take_pause_choice(menu::Choice choice, LoopState& state) {
    if (choice == menu::Choice::restart) run_action({Command::restart, -1}, state);
    if (choice == menu::Choice::quit_to_title) state.toTitle = true;
    if (choice == menu::Choice::quit || choice == menu::Choice::quit_to_title) state.quit = true;
}

void run_pause_menu(LoopState& state) {
    if (demo_playing()) {  // a demo takes no restart: its inputs are all in it
        run_pause(state);
        return;
    }
    pause_sounds();
    let_go_of_held(state);
    const SurfacePtr frame(SDL_DisplayFormat(screen));
    menu::Menu m = menu::pause_menu(can_quit());
    const auto draw = [&] {
        if (frame) SDL_BlitSurface(frame.get(), nullptr, screen, nullptr);
        draw_paused_at(PAUSED_MENU_Y);
        draw_boxed_menu(m, PAUSE_LOOK);
    };
    for (bool fresh = true;; fresh = false) {
        const MenuKey key = wait_menu(m, PAUSE_LOOK, draw, fresh);
        if (key == MenuKey::back) break;
        if (key != MenuKey::choose) continue;
        const menu::Choice choice = menu::choose(m);
        if (choice == menu::Choice::options) {
            run_options();
            continue;
        }
        take_pause_choice(choice, state);
        break;
    }
    if (frame) SDL_BlitSurface(frame.get(), nullptr, screen, nullptr);
    resume(state);
}
