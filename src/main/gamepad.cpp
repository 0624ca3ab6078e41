// Pads: every connected one is opened. One whose layout SDL knows plays with
// the common layout; any other keeps the handheld's button numbers. Hats and
// the left stick move the hero like the arrow keys on both.
#include <algorithm>
#include <vector>

#include "frontend.h"

namespace {

constexpr int LEFT = 0;
constexpr int UP = 1;
constexpr int RIGHT = 2;
constexpr int DOWN = 3;
constexpr int STICK_DEAD_ZONE = 8192;  // a quarter of the stick's travel

struct Pad {
    SDL_Joystick* joystick = nullptr;  // SDL closes it when it shuts down
    std::vector<Binding> buttons;
    int stickX = -1;   // axis numbers, -1 none
    int stickY = -1;
    int hatDir = -1;   // the direction the hat or stick holds now
    int stickDir = -1;
};

// By SDL's joystick number. Events of a pad that was not opened (a test's
// own) read the handheld's table.
std::vector<Pad> pads;

Pad handheld_pad() {
    Pad pad;
    pad.buttons.assign(handheldButtons.begin(), handheldButtons.end());
    pad.stickX = 0;
    pad.stickY = 1;
    return pad;
}

Pad& pad_of(int which) {
    static Pad unopened = handheld_pad();
    return which >= 0 && static_cast<size_t>(which) < pads.size() ? pads[which] : unopened;
}

Pad known_pad(const PadLayout& layout) {
    Pad pad;
    pad.buttons = layout.buttons;
    pad.stickX = layout.stickX;
    pad.stickY = layout.stickY;
    return pad;
}

// The sideways direction wins over up and down, as the hero runs sideways.
int direction_of(bool left, bool right, bool up, bool down) {
    if (left != right) return left ? LEFT : RIGHT;
    if (up != down) return up ? UP : DOWN;
    return -1;
}

int hat_direction(Uint8 value) {
    return direction_of(value & SDL_HAT_LEFT, value & SDL_HAT_RIGHT, value & SDL_HAT_UP, value & SDL_HAT_DOWN);
}

int stick_direction(int x, int y) {
    return direction_of(x < -STICK_DEAD_ZONE, x > STICK_DEAD_ZONE, y < -STICK_DEAD_ZONE, y > STICK_DEAD_ZONE);
}

// Like pressing the new direction's key, or releasing the old one's.
Action direction_change(int& held, int now) {
    if (now == held) return NO_ACTION;
    const int before = held;
    held = now;
    return now >= 0 ? Action{Command::hold, now} : Action{Command::let_go, before};
}

}  // namespace

void open_gamepads() {
    const int count = SDL_NumJoysticks();
    pads.clear();
    for (int i = 0; i < count; i++) {
        SDL_Joystick* joystick = SDL_JoystickOpen(i);
        PadLayout layout;
        Pad pad = joystick && known_pad_layout(i, layout) ? known_pad(layout) : handheld_pad();
        pad.joystick = joystick;
        if (!joystick || SDL_JoystickNumAxes(joystick) <= std::max(pad.stickX, pad.stickY))
            pad.stickX = pad.stickY = -1;
        pads.push_back(pad);
    }
    if (count > 0) SDL_EventState(SDL_JOYAXISMOTION, SDL_IGNORE);
}

Action gamepad_action(const SDL_Event& e, bool paused) {
    if (e.type == SDL_JOYHATMOTION) return direction_change(pad_of(e.jhat.which).hatDir, hat_direction(e.jhat.value));
    const std::vector<Binding>& bound = bound_pad_buttons();
    for (const Binding& b : bound.empty() ? pad_of(e.jbutton.which).buttons : bound)
        if (b.code == e.jbutton.button) return binding_action(&b, e.type == SDL_JOYBUTTONDOWN, paused);
    return NO_ACTION;
}

std::vector<Action> stick_actions() {
    std::vector<Action> actions;
    for (Pad& pad : pads) {
        if (pad.stickX < 0 || pad.stickY < 0) continue;
        const int dir = stick_direction(SDL_JoystickGetAxis(pad.joystick, pad.stickX),
                                        SDL_JoystickGetAxis(pad.joystick, pad.stickY));
        const Action action = direction_change(pad.stickDir, dir);
        if (action.command != Command::none) actions.push_back(action);
    }
    return actions;
}

void poll_gamepad_sticks(LoopState& state) {
    for (const Action& action : stick_actions()) run_action(action, state);
}
