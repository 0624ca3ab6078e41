// The options: volumes, the window and its presentation, key and pad
// bindings, the list of the controls and the defaults. Every change is at
// work at once and saved, but for the renderer, which is taken at the next
// start.
#include <string>

#include "frontend.h"
#include "key_names.h"
#include "menu_view.h"
#include "title.h"

namespace {

using save::PlayAction;

// Runs the options menu and the screens it opens, all working on profile.settings. A menu holds
// the settings as text, so the options and binding screens build theirs anew after a key is
// handled and put the selection back. The key and pad screens share one loop, run_binding_screen,
// which a BindingScreen supplies with its texts and functions. Changes made here end in
// settings_changed, apart from the full screen, which the window looks after. These labels are
// indexed by PlayAction's value, so their order has to follow it.
constexpr const char* ACTION_LABELS[save::PLAY_ACTIONS] = {
    "Left", "Right", "Up", "Down", "Jump", "Bomb", "Shot", "Teleport", "Restart level", "Skip level", "Pause",
};
// The on-screen control of each action, where touch controls are shown.
constexpr const char* TOUCH_LABELS[save::PLAY_ACTIONS] = {
    "pad's left", "pad's right", "pad's up", "pad's down", "Jump", "Bomb", "Shot", "Tele", "in Menu", "-", "Menu",
};
const MenuLook OPTIONS_LOOK = {40, 62, 400, 7, false, {250}};
const MenuLook CONTROLS_LOOK = {40, 62, 400, 7, false, {120, 300}};

// In the order of options_menu's items, since the selected row's index is compared with these: a
// row added in one needs adding in the other at the same position.
enum OptionRow { MUSIC, SOUND, FULL_SCREEN, FILL_SCREEN, SCALE, RENDERER, KEYS, PAD, CONTROLS, DEFAULTS, BACK };

// Indexed by save::Renderer's value; change_option steps through 0 to 2, so a fourth label needs
// that limit raised.
constexpr const char* RENDERER_LABELS[] = {"Auto", "Software", "OpenGL"};

std::string on_off(bool on) { return on ? "On" : "Off"; }

std::string scale_text(int scale) { return scale == 0 ? "Auto" : std::to_string(scale) + "x"; }

// The setting, and the renderer at work where the platform chose one.
std::string renderer_text(save::Renderer r) {
    const std::string asked = RENDERER_LABELS[static_cast<int>(r)];
    // The setting can differ from what is at work until the next start: after a change from Auto
    // the row may read "Software, now OpenGL".
    return presentationInUse.empty() ? asked : asked + ", now " + presentationInUse;
}

std::string key_text(const std::string& name) { return name.empty() ? "-" : shown_key_name(name); }

std::string button_text(int button) { return button == save::NO_BUTTON ? "-" : "button " + std::to_string(button); }

const char* label_of(PlayAction action) { return ACTION_LABELS[static_cast<int>(action)]; }

menu::Menu options_menu() {
    const save::Settings& s = profile.settings;
    menu::Menu m{{
        {"Music volume\t" + std::to_string(s.musicVolume)},
        {"Sound volume\t" + std::to_string(s.soundVolume)},
        {"Full screen\t" + on_off(s.fullscreen)},
        {"Fill the screen\t" + on_off(s.fillScreen), menu::Choice::none, window_can_scale()},
        {"Window scale\t" + scale_text(s.scale), menu::Choice::none, window_can_scale()},
        {"Renderer\t" + renderer_text(s.renderer), menu::Choice::none, window_can_scale()},
        {"Keys"},
        {"Pad buttons"},
        {"Controls"},
        {"Restore defaults"},
        {"Back"},
    }};
    return m;
}

// Applying covers the bindings and volumes only; a new window scale has to be put to work by the
// caller, with rescale_window.
void settings_changed() {
    apply_settings();
    keep_settings();
}

// Wraps at both ends: with a range of 0 to 2, a step up from 2 gives 3 and so 0, and a step down
// from 0 gives 2. A larger step that overshoots lands on the opposite end, with no remainder
// carried.
int stepped(int value, int step, int low, int high) {
    value += step;
    return value < low ? high : value > high ? low : value;
}

// Left, right or choose on a row with a value.
void change_option(int row, int step) {
    save::Settings& s = profile.settings;
    switch (row) {
    case MUSIC: s.musicVolume = stepped(s.musicVolume, step, 0, save::MAX_VOLUME); break;
    case SOUND:
        s.soundVolume = stepped(s.soundVolume, step, 0, save::MAX_VOLUME);
        play_sound(SND_COIN);  // to hear the new volume
        break;
    case FULL_SCREEN:
        toggle_fullscreen();
        return;  // the window keeps the setting
    case FILL_SCREEN:
        s.fillScreen = !s.fillScreen;  // the next flip fills the screen or not
        break;
    case SCALE:
        // 0 stands for Auto and is one more stop in the round: with a largest scale of 4, right
        // from 4x gives Auto and left from Auto gives 4x.
        s.scale = stepped(s.scale, step, 0, largest_scale());
        rescale_window(s.scale);
        break;
    case RENDERER:
        s.renderer = static_cast<save::Renderer>(stepped(static_cast<int>(s.renderer), step, 0, 2));
        break;
    // Left and right arrive here on rows without a value too, such as Keys or Back; returning
    // means nothing is applied or saved.
    default: return;
    }
    settings_changed();
}

// The rows of the keys: each action's first and second key.
menu::Menu keys_menu() {
    menu::Menu m;
    // A row is action * KEYS_PER_ACTION + slot; bind_key_row and the clear function of KEYS_SCREEN
    // undo exactly this, so the order of the loops matters.
    for (int a = 0; a < save::PLAY_ACTIONS; a++)
        for (int slot = 0; slot < save::KEYS_PER_ACTION; slot++)
            m.items.push_back({std::string(ACTION_LABELS[a]) + (slot ? " (second key)" : "") + "\t" +
                               key_text(profile.settings.keys[static_cast<size_t>(a)][static_cast<size_t>(slot)])});
    m.items.push_back({"Back"});
    return m;
}

// Waits for a press and binds it to the row's action and slot: with two keys to an action, row 9
// is action 4, Jump, and slot 1, its second key. The text returned goes to the foot of the screen,
// empty when the key was bound or the old one kept.
std::string bind_key_row(int row) {
    const PlayAction action = static_cast<PlayAction>(row / save::KEYS_PER_ACTION);
    const int slot = row % save::KEYS_PER_ACTION;
    int code = 0;
    bool pad = false;
    // A pad button ends the wait with the old key kept, whereas bind_pad_row ignores a key and
    // waits on.
    if (!wait_binding_press(code, pad) || pad) return "";
    const std::string name = key_name(code);
    // Bindings are stored by name, so a key without one could not be kept; F11 is left to the full
    // screen.
    if (name.empty() || code == SDLK_F11) return "That key cannot be bound.";
    PlayAction clash = action;
    if (!save::bind_key(profile.settings, action, slot, name, clash))
        return shown_key_name(name) + " is the key of " + label_of(clash) + ".";
    settings_changed();
    return "";
}

menu::Menu pad_menu() {
    menu::Menu m;
    for (int a = 0; a < save::PLAY_ACTIONS; a++)
        m.items.push_back(
            {std::string(ACTION_LABELS[a]) + "\t" + button_text(profile.settings.padButtons[static_cast<size_t>(a)])});
    m.items.push_back({"Back"});
    return m;
}

std::string bind_pad_row(int row) {
    const PlayAction action = static_cast<PlayAction>(row);
    for (;;) {
        int code = 0;
        bool pad = false;
        if (!wait_binding_press(code, pad)) return "";
        if (!pad) continue;
        PlayAction clash = action;
        // A refusal has two causes: a button number above MAX_PAD_BUTTON, or a button that another
        // action has. The number tells which, and only the second message uses clash.
        if (!save::bind_pad_button(profile.settings, action, code, clash))
            return button_text(code) + (code > save::MAX_PAD_BUTTON
                                            ? " cannot be bound."
                                            : std::string(" is the button of ") + label_of(clash) + ".");
        settings_changed();
        return "";
    }
}

// A list of bindings: choosing a row waits for the key or button to bind,
// Delete leaves it with none.
struct BindingScreen {
    const char* heading;
    const char* hint;
    const char* touchHint;     // the hint where touch controls are shown
    const char* prompt;        // "Press a key for " and the action
    int rowsPerAction;
    menu::Menu (*rows)();
    std::string (*bind)(int row);  // what went wrong, "" for nothing
    // Changes the setting only; the loop applies and saves it afterwards, while bind does both
    // itself.
    void (*clear)(int row);
};

void run_binding_screen(const BindingScreen& list) {
    menu::Menu m = list.rows();
    std::string foot = touch_controls_shown() ? list.touchHint : list.hint;
    for (bool fresh = true;; fresh = false) {
        const MenuKey key = wait_menu(m, OPTIONS_LOOK, [&] {
            draw_menu_screen(list.heading, foot);
            draw_menu(m, OPTIONS_LOOK);
        }, fresh);
        const int row = m.selected;
        const bool isBack = row == static_cast<int>(m.items.size()) - 1;
        if (key == MenuKey::back || (key == MenuKey::choose && isBack)) return;
        // Delete on Back must not reach clear: with eleven actions of two keys, Back is row 22,
        // and 22 / 2 = 11 is one past the last action.
        if (isBack) continue;
        if (key == MenuKey::clear) {
            list.clear(row);
            settings_changed();
            foot.clear();
        } else if (key == MenuKey::choose) {
            draw_menu_screen(list.heading, list.prompt + std::string(ACTION_LABELS[row / list.rowsPerAction]) +
                                                 (touch_controls_shown() ? " (Menu: keep)" : " (Escape: keep)"));
            draw_menu(m, OPTIONS_LOOK);
            // bind blocks until there is a press, so the prompt has to be on the display before it
            // is called.
            SDL_Flip(screen);
            foot = list.bind(row);
        }
        m = list.rows();
        m.selected = row;
    }
}

const BindingScreen KEYS_SCREEN = {
    "Keys", "Enter: set a key, Delete: no key", "Tap an action, then press its key on a keyboard",
    "Press a key for ", save::KEYS_PER_ACTION, keys_menu, bind_key_row,
    [](int row) {
        profile.settings.keys[static_cast<size_t>(row / save::KEYS_PER_ACTION)]
                             [static_cast<size_t>(row % save::KEYS_PER_ACTION)].clear();
    },
};

const BindingScreen PAD_SCREEN = {
    "Pad buttons", "Enter: set a button, Delete: no button", "Tap an action, then press its button on a game pad",
    "Press a pad button for ", 1, pad_menu, bind_pad_row,
    [](int row) { profile.settings.padButtons[static_cast<size_t>(row)] = save::NO_BUTTON; },
};

}  // namespace

void apply_settings() {
    use_bindings(profile.settings, Command::pause);
    set_volumes(profile.settings.musicVolume, profile.settings.soundVolume);
}

// Where touch controls are shown, each action's on-screen control comes
// before its keys, and the page's button gives the full screen.
void run_controls() {
    menu::Menu m;
    const save::Settings& s = profile.settings;
    const bool touch = touch_controls_shown();
    for (int a = 0; a < save::PLAY_ACTIONS; a++) {
        const auto& keys = s.keys[static_cast<size_t>(a)];
        std::string shown = key_text(keys[0]);
        // Two keys are joined with a comma; a second key without a first stands alone, and with
        // neither the text stays "-".
        if (!keys[1].empty()) shown = keys[0].empty() ? key_text(keys[1]) : shown + ", " + key_text(keys[1]);
        // With touch controls the on-screen control takes the middle column, so the keys move to
        // the last one and the pad button is left out.
        const std::string last = touch ? shown : button_text(s.padButtons[static_cast<size_t>(a)]);
        m.items.push_back({std::string(ACTION_LABELS[a]) + "\t" + (touch ? TOUCH_LABELS[a] : shown) + "\t" + last});
    }
    if (touch) {
        m.items.push_back({"Full screen\tthe button at the top right"});
    } else {
        m.items.push_back({"Escape\tpause menu, back"});
        m.items.push_back({"F11, Alt+Enter\tfull screen"});
    }
    m.items.push_back({"Back"});
    const char* foot = touch ? "Action, on-screen control, keys" : "Action, keys, pad button";
    for (bool fresh = true;; fresh = false) {
        const MenuKey key = wait_menu(m, CONTROLS_LOOK, [&] {
            draw_menu_screen("Controls", foot);
            draw_menu(m, CONTROLS_LOOK);
        }, fresh);
        if (key == MenuKey::back || key == MenuKey::choose) return;
    }
}

void run_options() {
    menu::Menu m = options_menu();
    for (bool fresh = true;; fresh = false) {
        const MenuKey key = wait_menu(m, OPTIONS_LOOK, [&] {
            draw_menu_screen("Options", touch_controls_shown() ? "A tap, or the pad's left and right, changes a value"
                                                              : "Left and right change a value");
            draw_menu(m, OPTIONS_LOOK);
        }, fresh);
        const int row = m.selected;
        if (key == MenuKey::back) return;
        if (key == MenuKey::left || key == MenuKey::right) change_option(row, key == MenuKey::left ? -1 : 1);
        if (key == MenuKey::choose) {
            switch (row) {
            case KEYS: run_binding_screen(KEYS_SCREEN); break;
            case PAD: run_binding_screen(PAD_SCREEN); break;
            case CONTROLS: run_controls(); break;
            case DEFAULTS: {
                // The defaults replace all the settings at once, but the window stays in or out of
                // the full screen, so this one is carried over to keep agreeing with it.
                const bool fullscreen = profile.settings.fullscreen;
                profile.settings = save::default_settings();
                profile.settings.fullscreen = fullscreen;
                rescale_window(0);
                settings_changed();
                break;
            }
            case BACK: return;
            default: change_option(row, 1); break;
            }
        }
        m = options_menu();
        m.selected = row;
    }
}
