// What keys, pad buttons and the window's events ask for: the key and
// button tables, and the commands they run.
#include "frontend.h"

namespace {

// These numbers travel through Binding::dir and Action::dir to run_action, which checks them
// against DIR_LEFT to DIR_DOWN and casts them to DemoInput, so they must stay in step with both.
constexpr int LEFT = 0;
constexpr int UP = 1;
constexpr int RIGHT = 2;
constexpr int DOWN = 3;

using C = Command;

// P, Pause and F11 are the desktop's additions; every other key is the
// game's own.
constexpr std::array<Binding, 14> keyBindings = {{
    {SDLK_ESCAPE, C::quit, C::none, -1, C::quit},
    {SDLK_SPACE, C::jump, C::release_jump, -1, C::pause},
    {SDLK_LSHIFT, C::bomb, C::none, -1, C::none},
    {SDLK_LALT, C::attack, C::none, -1, C::none},
    {SDLK_LCTRL, C::special, C::none, -1, C::none},
    {SDLK_LEFT, C::hold, C::let_go, LEFT, C::hold},
    {SDLK_UP, C::hold, C::let_go, UP, C::hold},
    {SDLK_RIGHT, C::hold, C::let_go, RIGHT, C::hold},
    {SDLK_DOWN, C::hold, C::let_go, DOWN, C::hold},
    {SDLK_RSHIFT, C::restart, C::none, -1, C::none},
    {SDLK_RCTRL, C::skip, C::none, -1, C::none},
    {SDLK_p, C::pause, C::none, -1, C::pause},
    {SDLK_PAUSE, C::pause, C::none, -1, C::pause},
    {SDLK_F11, C::fullscreen, C::none, -1, C::fullscreen},
}};

template <size_t N>
const Binding* find_binding(const std::array<Binding, N>& table, int code) {
    // The first match wins, so a second row with the same code would have no effect.
    for (const Binding& b : table)
        if (b.code == code) return &b;
    return nullptr;
}

bool is_alt_enter(const SDL_Event& e) {
    return e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
           (e.key.keysym.mod & KMOD_ALT);
}

// The window losing the keyboard, or being minimised, pauses play.
bool is_focus_loss(const SDL_Event& e) {
    // The state field is a bit mask, so losing either the keyboard or the visible window counts,
    // while losing only the mouse does not.
    return e.type == SDL_ACTIVEEVENT && !e.active.gain &&
           (e.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE));
}

}  // namespace

// L, R, Home and Hold (4, 5, 12, 13) do nothing.
const std::array<Binding, 10> handheldButtons = {{
    {0, C::bomb, C::none, -1, C::none},             // Triangle
    {1, C::special, C::none, -1, C::none},          // Circle
    {2, C::jump, C::release_jump, -1, C::pause},    // Cross
    {3, C::attack, C::none, -1, C::none},           // Square
    {6, C::hold, C::let_go, DOWN, C::hold},
    {7, C::hold, C::let_go, LEFT, C::hold},
    {8, C::hold, C::let_go, UP, C::hold},
    {9, C::hold, C::let_go, RIGHT, C::hold},
    {10, C::restart, C::none, -1, C::none},         // Select
    {11, C::quit, C::none, -1, C::quit},            // Start
}};

Action binding_action(const Binding* binding, bool pressed, bool paused) {
    // A key without a row arrives here as find_binding's nullptr.
    if (!binding) return NO_ACTION;
    // Space released gives release_jump whether paused or not; pressed, it gives jump in play and
    // pause while paused.
    if (!pressed) return {binding->release, binding->dir};
    return {paused ? binding->pausedPress : binding->press, binding->dir};
}

Action event_action(const SDL_Event& e, bool paused) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Tested before the table, which has no row for Enter and would drop the key.
        if (is_alt_enter(e)) return {C::fullscreen, -1};
        return binding_action(find_binding(keyBindings, e.key.keysym.sym), e.type == SDL_KEYDOWN, paused);
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    // A hat event changes the direction the pad remembers, so pass each event once: a repeat at
    // the same hat position gives NO_ACTION.
    case SDL_JOYHATMOTION: return gamepad_action(e, paused);
    // While paused, a pause command means resume, so a focus loss must then yield nothing.
    case SDL_ACTIVEEVENT: return is_focus_loss(e) && !paused ? Action{C::pause, -1} : NO_ACTION;
    case SDL_QUIT: return {C::quit, -1};
    default: return NO_ACTION;
    }
}

// What a command does in the game is what its input does in a demo.
void run_action(const Action& action, LoopState& state) {
    // Preset as a pressed quit; the press cases replace only the input, and the releases replace
    // the whole event.
    DemoEvent e{0, true, DemoInput::quit};
    switch (action.command) {
    case C::none: return;
    // Pause and fullscreen return before record_input, so neither enters a demo. The flag is only
    // set here, never cleared.
    case C::pause: state.pause = true; return;
    case C::fullscreen: toggle_fullscreen(); return;
    case C::quit: state.quit = true; break;
    case C::jump: e.input = DemoInput::jump; break;
    case C::release_jump: e = {0, false, DemoInput::jump}; break;
    case C::bomb: e.input = DemoInput::bomb; break;
    case C::special: e.input = DemoInput::shot; break;
    case C::attack: e.input = DemoInput::teleport; break;
    case C::restart: e.input = DemoInput::restart; break;
    case C::skip: e.input = DemoInput::skip; break;
    case C::hold:
    case C::let_go:
        // Keeps a direction of -1 from being cast to a DemoInput.
        if (action.dir < DIR_LEFT || action.dir > DIR_DOWN) return;
        e = {0, action.command == C::hold, static_cast<DemoInput>(action.dir)};
        break;
    }
    record_input(e);
    apply_demo_event(e, state.heldDir);
}

// Always reads the event as in play; a paused caller needs event_action with paused true.
void handle_event(const SDL_Event& e, LoopState& state) { run_action(event_action(e, false), state); }
