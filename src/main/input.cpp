// What keys, pad buttons and the window's events ask for: the key and
// button tables, and the commands they run.
#include "frontend.h"
#include "key_names.h"

namespace {

// These numbers travel through Binding::dir and Action::dir to run_action, which checks them
// against DIR_LEFT to DIR_DOWN and casts them to DemoInput, so they must stay in step with both.
constexpr int LEFT = 0;
constexpr int UP = 1;
constexpr int RIGHT = 2;
constexpr int DOWN = 3;

using C = Command;

// What each of the player's actions does, in the order of save::PlayAction.
constexpr std::array<Binding, save::PLAY_ACTIONS> actionBindings = {{
    {0, C::hold, C::let_go, LEFT, C::hold},
    {0, C::hold, C::let_go, RIGHT, C::hold},
    {0, C::hold, C::let_go, UP, C::hold},
    {0, C::hold, C::let_go, DOWN, C::hold},
    {0, C::jump, C::release_jump, -1, C::pause},
    {0, C::bomb, C::none, -1, C::none},
    {0, C::special, C::none, -1, C::none},
    {0, C::attack, C::none, -1, C::none},
    {0, C::restart, C::none, -1, C::none},
    {0, C::skip, C::none, -1, C::none},
    {0, C::pause, C::none, -1, C::pause},
}};

// Escape and F11 are no player's action and cannot be bound: Escape quits,
// or in the player's flow opens the pause menu; F11 is the window's.
std::vector<Binding> key_table(const save::Settings& s) {
    std::vector<Binding> table = {{SDLK_ESCAPE, C::quit, C::none, -1, C::quit}};
    for (int a = 0; a < save::PLAY_ACTIONS; a++) {
        for (const std::string& name : s.keys[static_cast<size_t>(a)]) {
            Binding b = actionBindings[static_cast<size_t>(a)];
            b.code = key_code(name);
            if (b.code >= 0 && b.code != SDLK_ESCAPE && b.code != SDLK_F11) table.push_back(b);
        }
    }
    table.push_back({SDLK_F11, C::fullscreen, C::none, -1, C::fullscreen});
    return table;
}

std::vector<Binding> pad_table(const save::Settings& s) {
    std::vector<Binding> table;
    if (s.padButtons == save::default_settings().padButtons) return table;
    for (int a = 0; a < save::PLAY_ACTIONS; a++) {
        Binding b = actionBindings[static_cast<size_t>(a)];
        b.code = s.padButtons[static_cast<size_t>(a)];
        if (b.code != save::NO_BUTTON) table.push_back(b);
    }
    return table;
}

std::vector<Binding> keyBindings = key_table(save::default_settings());
std::vector<Binding> padBindings;  // empty: each pad plays with its own layout
Command quitButton = C::quit;       // what Escape and the handheld's Start do in play

const Binding* find_binding(const std::vector<Binding>& table, int code) {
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

void use_bindings(const save::Settings& s, Command quit) {
    quitButton = quit;
    keyBindings = key_table(s);
    padBindings = pad_table(s);
}

const std::vector<Binding>& bound_pad_buttons() { return padBindings; }

Action binding_action(const Binding* binding, bool pressed, bool paused) {
    if (!binding) return NO_ACTION;
    if (!pressed) return {binding->release, binding->dir};
    if (paused) return {binding->pausedPress, binding->dir};
    return {binding->press == C::quit ? quitButton : binding->press, binding->dir};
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

void let_go_of_held(LoopState& state) {
    if (state.heldDir >= 0) run_action({C::let_go, state.heldDir}, state);
    run_action({C::release_jump, -1}, state);
}

// Always reads the event as in play; a paused caller needs event_action with paused true.
void handle_event(const SDL_Event& e, LoopState& state) { run_action(event_action(e, false), state); }
