// Start-up, the wait for a button and the main loop with its input tables.
#include <cstdlib>

#include "frontend.h"

namespace {

constexpr Uint32 INIT_FLAGS = SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK;
constexpr int SCREEN_BPP = 32;
constexpr int EXIT_NO_SDL = 1;
constexpr int EXIT_NO_VIDEO_MODE = 2;
constexpr const char* CAPTION = "Brakkel SDL by Tolvenor";
constexpr Uint32 REFRESH_MS = 16;  // one refresh of a 60 Hz display

enum class Command { none, quit, jump, release_jump, bomb, special, attack, restart, skip, hold, let_go };

struct Binding {
    int code;  // key code or joystick button number
    Command press;
    Command release;
    int dir;   // the direction of hold and let_go
};

constexpr int LEFT = 0;
constexpr int UP = 1;
constexpr int RIGHT = 2;
constexpr int DOWN = 3;

constexpr std::array<Binding, 11> keyBindings = {{
    {SDLK_ESCAPE, Command::quit, Command::none, -1},
    {SDLK_SPACE, Command::jump, Command::release_jump, -1},
    {SDLK_LSHIFT, Command::bomb, Command::none, -1},
    {SDLK_LALT, Command::attack, Command::none, -1},
    {SDLK_LCTRL, Command::special, Command::none, -1},
    {SDLK_LEFT, Command::hold, Command::let_go, LEFT},
    {SDLK_UP, Command::hold, Command::let_go, UP},
    {SDLK_RIGHT, Command::hold, Command::let_go, RIGHT},
    {SDLK_DOWN, Command::hold, Command::let_go, DOWN},
    {SDLK_RSHIFT, Command::restart, Command::none, -1},
    {SDLK_RCTRL, Command::skip, Command::none, -1},
}};

// The handheld's buttons as its port of SDL numbers them; L, R, Home and
// Hold (4, 5, 12, 13) do nothing.
constexpr std::array<Binding, 10> buttonBindings = {{
    {0, Command::bomb, Command::none, -1},             // Triangle
    {1, Command::special, Command::none, -1},          // Circle
    {2, Command::jump, Command::release_jump, -1},     // Cross
    {3, Command::attack, Command::none, -1},           // Square
    {6, Command::hold, Command::let_go, DOWN},
    {7, Command::hold, Command::let_go, LEFT},
    {8, Command::hold, Command::let_go, UP},
    {9, Command::hold, Command::let_go, RIGHT},
    {10, Command::restart, Command::none, -1},         // Select
    {11, Command::quit, Command::none, -1},            // Start
}};

template <size_t N>
const Binding* find_binding(const std::array<Binding, N>& table, int code) {
    for (const Binding& b : table)
        if (b.code == code) return &b;
    return nullptr;
}

void run_command(Command command, int dir, LoopState& state) {
    switch (command) {
    case Command::none: break;
    case Command::quit: state.quit = true; break;
    case Command::jump: do_jump(); break;
    case Command::release_jump: release_jump(); break;
    case Command::bomb: do_bomb(); break;
    case Command::special: do_special(); break;
    case Command::attack: do_attack(); break;
    case Command::restart: new_level(game.level); break;
    case Command::skip: new_level(game.level + 1); break;
    case Command::hold: state.heldDir = dir; break;
    case Command::let_go:
        if (state.heldDir == dir) state.heldDir = -1;
        break;
    }
}

void apply_binding(const Binding* binding, bool pressed, LoopState& state) {
    if (binding) run_command(pressed ? binding->press : binding->release, binding->dir, state);
}

bool is_button(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_JOYBUTTONDOWN ||
           e.type == SDL_JOYBUTTONUP;
}

void show_image(SDL_Surface* image) {
    if (image) {
        SDL_Rect dst = {0, 0, 0, 0};
        SDL_BlitSurface(image, nullptr, screen, &dst);
    }
    SDL_Flip(screen);
}

void show_pending_screen(LoopState& state) {
    switch (game.pendingScreen) {
    case SCREEN_LEVELOVER: show_levelover(); break;
    case SCREEN_GAMEOVER: show_gameover(); break;
    case SCREEN_GETREADY: show_getready(); break;
    default: return;
    }
    game.pendingScreen = SCREEN_NONE;
    game.inputDir = -1;
    state.tickClock = SDL_GetTicks();
}

// On the handheld a double-buffered flip waits for the display's vertical
// retrace. SDL on a desktop presents at once, and since every frame runs at
// least one 5 ms tick, the game would run up to three times too fast; keeping
// presented frames a 60 Hz refresh apart gives it the handheld's pace again.
void present_frame(LoopState& state) {
    SDL_Flip(screen);
    const Uint32 since = SDL_GetTicks() - state.lastFlip;
    if (since < REFRESH_MS) SDL_Delay(REFRESH_MS - since);
    state.lastFlip = SDL_GetTicks();
    SDL_Delay(1);
}

}  // namespace

int wait_button() {
    bool quitDrained = false;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) quitDrained = true;
    for (;;) {
        if (!SDL_WaitEvent(&e)) return quitDrained ? 1 : 0;
        if (e.type == SDL_QUIT) return 1;
        if (is_button(e)) return quitDrained ? 1 : 0;
        if (quitDrained) return 1;
    }
}

void next_frame(int ms) {
    for (int n = ticks_due(ms); n > 0; n--) next_frame_tick();
}

void handle_event(const SDL_Event& e, LoopState& state) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        apply_binding(find_binding(keyBindings, e.key.keysym.sym), e.type == SDL_KEYDOWN, state);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        apply_binding(find_binding(buttonBindings, e.jbutton.button), e.type == SDL_JOYBUTTONDOWN,
                      state);
        break;
    case SDL_QUIT: state.quit = true; break;
    default: break;
    }
}

// A quit asked for during a screen is dropped; one asked for in play ends
// the program after this frame has been simulated and shown.
bool run_frame(LoopState& state) {
    show_pending_screen(state);

    state.quit = false;
    SDL_Event e;
    if (SDL_PollEvent(&e)) handle_event(e, state);

    if (state.heldDir != state.passedDir) set_player_direction(state.heldDir);

    next_frame(static_cast<int>(SDL_GetTicks() - state.tickClock) + TICK_MS);
    state.tickClock = SDL_GetTicks();

    draw_background();
    draw_map();
    draw_status();

    present_frame(state);

    if (state.quit) return true;
    state.passedDir = state.heldDir;
    return false;
}

int SDL_main(int, char**) {
    if (SDL_Init(INIT_FLAGS) < 0) std::exit(EXIT_NO_SDL);
    std::atexit(release_assets);

    screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, SCREEN_BPP, SDL_DOUBLEBUF);
    if (!screen) std::exit(EXIT_NO_VIDEO_MODE);
    SDL_WM_SetCaption(CAPTION, nullptr);

    load_assets();

    show_image(compo.get());
    wait_button();

    show_image(title.get());
    load_playlist();
    load_tips();
    const int quitAtTitle = wait_button();

    new_game();
    new_level(1);

    LoopState state;
    state.tickClock = SDL_GetTicks();
    if (quitAtTitle) return 0;
    while (!run_frame(state)) {
    }
    return 0;
}
