// Input: keys, pad buttons, hats and sticks (input.cpp, gamepad.cpp).
#pragma once

#include <array>
#include <vector>

#include "brakkel.h"
#include "save.h"
#include "shell.h"

enum class Command {
    none, quit, jump, release_jump, bomb, special, attack, restart, skip, hold, let_go,
    pause,       // pauses play; while paused, resumes it
    fullscreen,  // toggles between the window and the full screen
};

// What a key or button does when pressed and released in play, and when
// pressed while the game is paused.
struct Binding {
    int code;  // key code or button number
    Command press;
    Command release;
    int dir;   // the direction of hold and let_go
    Command pausedPress;
};

struct Action {
    Command command;
    int dir;
};

constexpr Action NO_ACTION = {Command::none, -1};

// While paused a press does its pausedPress; releases end holds as in play.
Action binding_action(const Binding* binding, bool pressed, bool paused);

// The handheld's buttons as its port of SDL numbers them: the table for a
// pad whose layout SDL does not know.
extern const std::array<Binding, 10> handheldButtons;

// The key and pad tables of the settings' bindings. Escape, and the Start of
// a pad in the handheld's layout, do `quit` in play: quit, or in the
// player's flow pause; F11 toggles the full screen. Pad
// buttons left at their defaults keep each pad's own layout, the common one
// for a pad SDL knows and the handheld's for any other; bound anew, they are
// every pad's.
void use_bindings(const save::Settings& settings, Command quit);
// The pad buttons bound anew; empty while they are at their defaults.
const std::vector<Binding>& bound_pad_buttons();

// What an input event asks for, in play or while paused.
Action event_action(const SDL_Event& event, bool paused);
void run_action(const Action& action, LoopState& state);
// Lets go of the held direction and of Jump, as their releases would: for
// a menu or a screen that takes the keys while they are let go. Recorded
// into a demo like any release.
void let_go_of_held(LoopState& state);
// Maps one input event through the key and pad tables.
void handle_event(const SDL_Event& event, LoopState& state);

// A pad's controls in the common layout (south, east, west and north
// buttons, Back, Start, d-pad, left stick), as raw button and axis numbers.
struct PadLayout {
    std::vector<Binding> buttons;
    int stickX = -1;  // axis numbers, -1 none
    int stickY = -1;
};

// What SDL 1.2 cannot tell (sdl2_bridge.cpp): false when unknown.
bool known_pad_layout(int index, PadLayout& layout);
bool usable_desktop_area(int& w, int& h);

// Opens every connected pad and learns the layout of those SDL knows.
void open_gamepads();
// A pad's button or hat event.
Action gamepad_action(const SDL_Event& event, bool paused);
// The sticks are read once a frame rather than from their flood of events;
// a stick that leaves or enters its dead zone holds or lets go of a
// direction.
void poll_gamepad_sticks(LoopState& state);
// What the sticks' moves since the last look ask for.
std::vector<Action> stick_actions();
