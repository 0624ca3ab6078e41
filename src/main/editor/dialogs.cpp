// The dialogs over the map: the autosave to take back, unsaved changes
// before quitting, and the help. While one is open it has the keys and the
// mouse; the map gets none of them.
#include <algorithm>

#include "view.h"

namespace editor_view {

namespace {

// ---------------------------------------------------------------------------
// The questions: the autosave, quitting with unsaved changes
// ---------------------------------------------------------------------------

void draw_question(const View& v) {
    const char* lines[2] = {"", ""};
    if (v.dialog == Dialog::recover) {
        lines[0] = "Unsaved work of an earlier session was kept.";
        lines[1] = "R: take it back    D: drop it";
    } else {
        lines[0] = "The level has unsaved changes.";
        lines[1] = "S: save and quit    D: quit without saving    Esc: go on editing";
    }
    const int y = SCREEN_H / 2 - LINE_H;
    fill_rect(20, y - 6, SCREEN_W - 40, 2 * LINE_H + 12, OUTSIDE_COLOUR);
    fill_rect(22, y - 4, SCREEN_W - 44, 2 * LINE_H + 8, PANEL_COLOUR);
    draw_status_text(30, y, lines[0]);
    draw_status_text(30, y + LINE_H, lines[1]);
}

void recover_key(View& v, SDLKey key) {
    if (key == SDLK_r) {
        editor::recover_autosave(v.opened);
        changed(v);
        v.dialog = Dialog::none;
        say(v, "The unsaved work is back; Ctrl+Z gives the file as saved");
    } else if (key == SDLK_d) {
        editor::remove_autosave(v.path);
        v.opened.hasAutosave = false;
        v.dialog = Dialog::none;
    }
}

void quit_key(View& v, SDLKey key) {
    if (key == SDLK_s) {
        save_level_file(v);
        if (!editor::dirty(v.ed)) v.done = true;
        v.dialog = Dialog::none;
    } else if (key == SDLK_d) {
        editor::remove_autosave(v.path);
        v.done = true;
    } else if (key == SDLK_ESCAPE || key == SDLK_n) {
        v.dialog = Dialog::none;
    }
}

// ---------------------------------------------------------------------------
// The help: every key and mouse action, in two columns
// ---------------------------------------------------------------------------

struct HelpLine {
    const char* keys;
    const char* does;
};

constexpr HelpLine mouseHelp[] = {
    {"Left button", "place the object"},
    {"Left drag", "paint, one undo step"},
    {"Right button", "pick the object there"},
    {"Ctrl+left drag", "fill a rectangle"},
    {"Ctrl+right drag", "erase a rectangle"},
    {"Shift+left drag", "select a region"},
    {"Drag a selection", "move it"},
    {"Middle drag", "scroll"},
    {"Wheel", "scroll up and down"},
    {"Shift+wheel", "scroll sideways"},
    {"Problem's line", "click: show its cells"},
};

constexpr HelpLine keyHelp[] = {
    {"Tab", "palette: type to find"},
    {"E", "eraser on or off"},
    {"S", "select tool on or off"},
    {"Ctrl+C / Ctrl+X", "copy / cut selection"},
    {"Ctrl+V", "paste; a click places it"},
    {"Ctrl+A", "select the whole map"},
    {"Delete", "clear selection/object"},
    {"Alt+arrows", "move the selection"},
    {"F", "flood fill the area"},
    {"Arrows", "scroll a cell"},
    {"Shift+arrows", "scroll a screen"},
    {"Home", "the top-left corner"},
    {"Ctrl+arrows", "add a column or row"},
    {"Ctrl+Shift+arrow", "cut one away"},
    {"Ctrl+Z / Ctrl+Y", "undo / redo"},
    {"Ctrl+Shift+Z", "redo"},
    {"G", "grid on or off"},
    {"P", "play-test from here"},
    {"L", "Share: the level's link"},
    {"Ctrl+S", "save"},
    {"F11, Alt+Enter", "full screen"},
    {"Escape", "drop paste or selection,"},
    {"", "or else quit"},
    {"F1, ?", "this help"},
};

constexpr int HELP_MARGIN = 4;
constexpr int HELP_PAD = 8;
constexpr int HELP_HEADING_H = 24;  // a line of STYLE_TIP
constexpr int HELP_GAP = 6;         // between a key and what it does
constexpr Rgb HELP_BOX = {0, 127, 127};      // the panel of the game's screens
constexpr Rgb HELP_FRAME = {0, 64, 64};      // and its menus' selection bar

// The mouse's lines first, then the keys', in columns of the same height.
void draw_help_lines(int x0, int y0, int columnW) {
    std::vector<HelpLine> lines(std::begin(mouseHelp), std::end(mouseHelp));
    lines.insert(lines.end(), std::begin(keyHelp), std::end(keyHelp));
    const size_t perColumn = (lines.size() + 1) / 2;
    for (size_t column = 0; column < 2; column++) {
        const size_t first = column * perColumn;
        const size_t last = std::min(lines.size(), first + perColumn);
        int keysW = 0;
        for (size_t i = first; i < last; i++) keysW = std::max(keysW, status_text_width(lines[i].keys));
        const int x = x0 + static_cast<int>(column) * columnW;
        for (size_t i = first; i < last; i++) {
            const int y = y0 + static_cast<int>(i - first) * LINE_H;
            if (*lines[i].keys) draw_status_text(x, y, lines[i].keys);
            draw_status_text(x + keysW + HELP_GAP, y, lines[i].does);
        }
    }
}

void draw_help() {
    const int w = SCREEN_W - 2 * HELP_MARGIN;
    const int h = SCREEN_H - 2 * HELP_MARGIN;
    fill_rect(HELP_MARGIN, HELP_MARGIN, w, h, HELP_FRAME);
    fill_rect(HELP_MARGIN + 2, HELP_MARGIN + 2, w - 4, h - 4, HELP_BOX);
    const int x = HELP_MARGIN + HELP_PAD;
    draw_text_line(STYLE_TIP, x, HELP_MARGIN + 2, "The editor's keys and mouse");
    draw_help_lines(x, HELP_MARGIN + HELP_HEADING_H, (w - 2 * HELP_PAD) / 2);
    draw_status_text(x, SCREEN_H - HELP_MARGIN - HELP_PAD - LINE_H + 2,
                   "Any key or click closes the help.");
}

}  // namespace

void draw_dialog(const View& v) {
    switch (v.dialog) {
    case Dialog::recover:
    case Dialog::quit: draw_question(v); break;
    case Dialog::help: draw_help(); break;
    case Dialog::none: break;
    }
}

void dialog_key(View& v, const SDL_Event& e) {
    const SDLKey key = e.key.keysym.sym;
    switch (v.dialog) {
    case Dialog::recover: recover_key(v, key); break;
    case Dialog::quit: quit_key(v, key); break;
    case Dialog::help: v.dialog = Dialog::none; break;
    case Dialog::none: break;
    }
}

void dialog_button(View& v, int button, int /*x*/, int /*y*/) {
    if (v.dialog == Dialog::help && button != SDL_BUTTON_WHEELUP && button != SDL_BUTTON_WHEELDOWN)
        v.dialog = Dialog::none;
}

}  // namespace editor_view
