// The dialogs over the map: the autosave to take back, unsaved changes
// before quitting, and the help. While one is open it has the keys and the
// mouse; the map gets none of them.
#include <algorithm>
#include <string>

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
    // The two lines of text sit either side of the screen's middle. The outer rectangle is 2
    // pixels larger on each side than the inner one, and what shows of it is the frame.
    const int y = SCREEN_H / 2 - LINE_H;
    fill_rect(20, y - 6, SCREEN_W - 40, 2 * LINE_H + 12, OUTSIDE_COLOUR);
    fill_rect(22, y - 4, SCREEN_W - 44, 2 * LINE_H + 8, PANEL_COLOUR);
    draw_status_text(30, y, lines[0]);
    draw_status_text(30, y + LINE_H, lines[1]);
}

// Only R and D answer this question. Any other key, Escape included, leaves it open, so the
// autosave is never passed over by accident.
void recover_key(View& v, SDLKey key) {
    if (key == SDLK_r) {
        editor::recover_autosave(v.opened);
        changed(v);
        v.dialog = Dialog::none;
        say(v, "The unsaved work is back; Ctrl+Z gives the file as saved");
    } else if (key == SDLK_d) {
        drop_autosave(v);
        v.opened.hasAutosave = false;
        v.dialog = Dialog::none;
    }
}

// S, D and Escape are the answers shown on the screen; N does the same as Escape. Other keys leave
// the question open.
void quit_key(View& v, SDLKey key) {
    if (key == SDLK_s) {
        save_level_file(v);
        // save_level_file gives no result here, so the dirty flag, read after the save, decides:
        // while the document still counts as changed the editor stays open, and only the question
        // goes away.
        if (!editor::dirty(v.ed)) v.done = true;
        v.dialog = Dialog::none;
    } else if (key == SDLK_d) {
        drop_autosave(v);
        v.done = true;
    } else if (key == SDLK_ESCAPE || key == SDLK_n) {
        v.dialog = Dialog::none;
    }
}

// ---------------------------------------------------------------------------
// The help: every key and mouse action, in two columns
// ---------------------------------------------------------------------------

struct HelpLine {
    // An empty `keys` makes the row a continuation of the description above it, as "or else quit"
    // is for Escape.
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

// The columns' height follows the number of rows in both tables, so a longer list must still end
// above the closing line at the bottom of the box. A continuation row has to stay right after its
// first row, and the pair must not be parted by the break between the columns.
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
    {"R", "map size: width, height"},
    {"N", "level name and author"},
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
    // Rounded up, so that an odd row goes to the first column: 11 mouse rows and 26 key rows make
    // 37, split as 19 and 18. The first column then ends with eight of the keys' rows, and the
    // second starts at "F".
    const size_t perColumn = (lines.size() + 1) / 2;
    for (size_t column = 0; column < 2; column++) {
        const size_t first = column * perColumn;
        const size_t last = std::min(lines.size(), first + perColumn);
        // Each column is measured by itself: its descriptions line up just right of its own widest
        // key.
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
    // Placed from the bottom of the box, not after the last row, so it does not move when the
    // tables change.
    draw_status_text(x, SCREEN_H - HELP_MARGIN - HELP_PAD - LINE_H + 2,
                   "Any key or click closes the help.");
}

// ---------------------------------------------------------------------------
// The forms: fields typed into, Tab between them, Enter applies
// ---------------------------------------------------------------------------

constexpr int FORM_X = 30;
constexpr int FORM_Y = 78;
constexpr int FORM_W = SCREEN_W - 2 * FORM_X;
constexpr int FORM_H = 7 * LINE_H + 10;
constexpr int FORM_TEXT_X = FORM_X + 10;
constexpr int FIELD_X = FORM_X + 62;
constexpr int FIELD_H = LINE_H + 2;
// The second field starts LINE_H + 4 below the first and a field is LINE_H + 2 high, which leaves
// 2 pixels between them. Clicks are tested against these same positions.
constexpr int FIELD_Y[2] = {FORM_Y + 6 + 2 * LINE_H, FORM_Y + 10 + 3 * LINE_H};
constexpr Rgb FIELD_COLOUR = {255, 255, 255};
// Six typed digits are at most 999999, which std::stoi in size_value always fits into an int.
constexpr size_t SIZE_DIGITS = 6;

void draw_form_box(const char* title, const char* foot, const Form& form) {
    fill_rect(FORM_X - 2, FORM_Y - 2, FORM_W + 4, FORM_H + 4, OUTSIDE_COLOUR);
    fill_rect(FORM_X, FORM_Y, FORM_W, FORM_H, PANEL_COLOUR);
    draw_status_text(FORM_TEXT_X, FORM_Y + 4, title);
    draw_status_text(FORM_TEXT_X, FORM_Y + 12 + 4 * LINE_H, foot);
    // The reason for a refusal stays in view while the fields are edited. It goes when another
    // refusal replaces it, or when a form is opened anew with Form{}.
    if (!form.why.empty()) draw_status_text(FORM_TEXT_X, FORM_Y + 12 + 5 * LINE_H, form.why);
}

// A field shows the end of its text, where the typing goes on, and a caret
// when it has the keys.
void draw_field(const Form& form, int field, const char* label, int w) {
    const int y = FIELD_Y[field];
    draw_status_text(FORM_TEXT_X, y + 1, label);
    fill_rect(FIELD_X, y, w, FIELD_H, FIELD_COLOUR);
    if (form.focus == field) frame_rect(FIELD_X, y, w, FIELD_H, SELECTED_COLOUR);
    // The caret is part of the text that is measured, so cutting characters from the front never
    // hides it. With a width of 60 the text is cut until it takes at most 54 pixels, 3 being left
    // free on either side.
    std::string text = form.fields[field] + (form.focus == field ? "_" : "");
    while (!text.empty() && status_text_width(text) > w - 6) text.erase(0, 1);
    draw_status_text(FIELD_X + 3, y + 1, text);
}

// The right and bottom edges are outside the field.
bool on_field(int field, int w, int x, int y) {
    return x >= FIELD_X && x < FIELD_X + w && y >= FIELD_Y[field] && y < FIELD_Y[field] + FIELD_H;
}

// Tab and Shift+Tab between the two fields, Backspace, and the characters
// a field takes; true when the key was one of them.
bool field_key(Form& form, const SDL_Event& e, bool digitsOnly, size_t longest) {
    const SDLKey key = e.key.keysym.sym;
    // The character comes from SDL's translation of the key, so Shift and the keyboard layout
    // count. SDL fills it in only while Unicode translation is on; a key without a character gives
    // 0 and is not taken.
    const Uint16 ch = e.key.keysym.unicode;
    std::string& text = form.fields[form.focus];
    if (key == SDLK_TAB) {
        // With two fields, forwards and backwards are the same step: 0 becomes 1 and 1 becomes 0.
        // Shift therefore needs no test.
        form.focus = 1 - form.focus;
    } else if (key == SDLK_BACKSPACE) {
        if (!text.empty()) text.pop_back();
    } else if (ch >= 32 && ch < 127 && (!digitsOnly || (ch >= '0' && ch <= '9'))) {
        // A full field drops the character but still counts the key as its own.
        if (text.size() < longest) text += static_cast<char>(ch);
    } else {
        return false;
    }
    return true;
}

// The size dialog's choices of side: each a word to click, the one chosen
// framed; the arrows choose too.
struct SideChoice {
    int field;
    editor::Edge edge;
    const char* word;
    int x;
};

constexpr int SIZE_FIELD_W = 60;
constexpr int SIDE_LABEL_X = FIELD_X + SIZE_FIELD_W + 14;
// `field` ties a pair of words to the row it stands in: left and right go with the width, top and
// bottom with the height.
constexpr SideChoice sideChoices[] = {
    {0, editor::Edge::left, "left", SIDE_LABEL_X + 96},
    {0, editor::Edge::right, "right", SIDE_LABEL_X + 136},
    {1, editor::Edge::top, "top", SIDE_LABEL_X + 96},
    {1, editor::Edge::bottom, "bottom", SIDE_LABEL_X + 136},
};

// This one returns a reference, so that size_click can assign the chosen side through it; the
// const one below serves the drawing.
editor::Edge& side_of(Form& form, int field) { return field == 0 ? form.sideways : form.upDown; }
editor::Edge side_of(const Form& form, int field) { return field == 0 ? form.sideways : form.upDown; }

void draw_size_dialog(const View& v) {
    const Form& form = v.form;
    draw_form_box("Map size in cells, and where it grows or is cut",
                  "Tab: the other field   Arrows: the sides   Enter: resize   Esc: cancel", form);
    draw_field(form, 0, "Width", SIZE_FIELD_W);
    draw_field(form, 1, "Height", SIZE_FIELD_W);
    draw_status_text(SIDE_LABEL_X, FIELD_Y[0] + 1, "columns at the");
    draw_status_text(SIDE_LABEL_X, FIELD_Y[1] + 1, "rows at the");
    for (const SideChoice& c : sideChoices) {
        const int y = FIELD_Y[c.field];
        // The frame reaches 3 pixels past the word on both sides. size_click tests the same area,
        // so the two must change together.
        if (side_of(form, c.field) == c.edge)
            frame_rect(c.x - 3, y, status_text_width(c.word) + 6, FIELD_H, SELECTED_COLOUR);
        draw_status_text(c.x, y + 1, c.word);
    }
}

// An empty field becomes -1, since std::stoi throws on an empty string. apply_size then refuses it
// as too small. Other text must be digits only, which field_key sees to.
int size_value(const std::string& digits) { return digits.empty() ? -1 : std::stoi(digits); }

// The checks run from cheap to final: same size, too small, too large, then the resize itself.
// Each refusal returns with the form still open and its reason set; the view is touched only after
// the resize has succeeded.
void apply_size(View& v) {
    Form& form = v.form;
    const int cols = size_value(form.fields[0]);
    const int rows = size_value(form.fields[1]);
    const int oldCols = v.ed.doc.width;
    const int oldRows = editor::map_rows(v.ed.doc);
    // Enter on an unchanged size just closes the form, without a resize or a call to changed().
    if (cols == oldCols && rows == oldRows) {
        v.dialog = Dialog::none;
        return;
    }
    if (cols < editor::MIN_COLS || rows < editor::MIN_ROWS) {
        form.why = "The loader's smallest map is " + std::to_string(editor::MIN_COLS) + " x " +
                   std::to_string(editor::MIN_ROWS);
        return;
    }
    // Widened before multiplying: 999999 x 999999 is about 10^12, too much for a 32-bit int.
    // Negative values have been refused above, so the product cannot pass by its sign.
    if (static_cast<long long>(cols) * rows > MAX_MAP_CELLS) {
        form.why = "The loader's largest map has " + std::to_string(MAX_MAP_CELLS) + " cells";
        return;
    }
    if (!editor::resize_to(v.ed, cols, rows, form.sideways, form.upDown)) {
        form.why = "The map cannot be made " + std::to_string(cols) + " x " + std::to_string(rows);
        return;
    }
    // The cells that stay, stay where they are on the screen.
    if (form.sideways == editor::Edge::left) {
        // A change on the left renumbers every column that stays. Going from 100 to 103 columns
        // moves old column 10 to 13, so the camera moves 3 tiles right and the selection 3
        // columns; a cut gives a negative difference and moves both back. Changes on the right or
        // at the bottom renumber nothing.
        v.camX += (cols - oldCols) * TILE;
        v.selection.col += cols - oldCols;
    }
    if (form.upDown == editor::Edge::top) {
        v.camY += (rows - oldRows) * TILE;
        v.selection.row += rows - oldRows;
    }
    // Has to follow the shifts: cutting 5 columns on the left with the camera at 0 leaves camX at
    // -5 * TILE.
    clamp_camera(v);
    changed(v);
    v.dialog = Dialog::none;
}

void size_key(View& v, const SDL_Event& e) {
    const SDLKey key = e.key.keysym.sym;
    if (key == SDLK_ESCAPE) {
        v.dialog = Dialog::none;
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        apply_size(v);
    } else if (key == SDLK_LEFT || key == SDLK_RIGHT) {
        // The arrows set the side of their own direction whichever field has the focus, so both
        // sides can be chosen without Tab.
        v.form.sideways = key == SDLK_LEFT ? editor::Edge::left : editor::Edge::right;
    } else if (key == SDLK_UP || key == SDLK_DOWN) {
        v.form.upDown = key == SDLK_UP ? editor::Edge::top : editor::Edge::bottom;
    } else {
        field_key(v.form, e, true, SIZE_DIGITS);
    }
}

// A click on a side's word leaves the focus where it was, and typing goes on in the same field.
void size_click(View& v, int x, int y) {
    for (int field = 0; field < 2; field++)
        if (on_field(field, SIZE_FIELD_W, x, y)) v.form.focus = field;
    for (const SideChoice& c : sideChoices) {
        const int top = FIELD_Y[c.field];
        if (x >= c.x - 3 && x < c.x + status_text_width(c.word) + 3 && y >= top && y < top + FIELD_H)
            side_of(v.form, c.field) = c.edge;
    }
}

// The header lines the form edits, and how long a value it takes: a name
// longer than a screen's line would not be read anyway.
constexpr const char* HEADER_KEYS[2] = {"Name", "Author"};
// This limits typing only. A longer value already in the level is loaded whole, and can be
// shortened but not added to.
constexpr size_t HEADER_LONGEST = 120;
constexpr int HEADER_FIELD_W = FORM_X + FORM_W - 10 - FIELD_X;

void draw_header_form(const View& v) {
    draw_form_box("The level's name and author, its \"Name: and \"Author: lines",
                  "Tab: the other field   Enter: apply   Esc: cancel", v.form);
    for (int field = 0; field < 2; field++) draw_field(v.form, field, HEADER_KEYS[field], HEADER_FIELD_W);
}

// Each line that changed is one undo step; a value the model refuses keeps
// the form open with the reason.
void apply_header(View& v) {
    // The name is applied before the author. If the author is then refused, the new name is
    // already in the document, and Esc does not take it back; on the next Enter it equals the
    // header's value and is skipped.
    for (int field = 0; field < 2; field++) {
        const std::string& value = v.form.fields[field];
        if (value == editor::header_value(v.ed.doc, HEADER_KEYS[field])) continue;
        std::string why;
        if (editor::set_header(v.ed, HEADER_KEYS[field], value, why)) changed(v);
        // Tested apart from the result: a false return without a reason is no refusal, and the
        // loop goes on.
        if (!why.empty()) {
            v.form.why = std::string(HEADER_KEYS[field]) + ": " + why;
            v.form.focus = field;
            return;
        }
    }
    v.dialog = Dialog::none;
}

void header_key(View& v, const SDL_Event& e) {
    const SDLKey key = e.key.keysym.sym;
    if (key == SDLK_ESCAPE)
        v.dialog = Dialog::none;
    else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
        apply_header(v);
    else
        field_key(v.form, e, false, HEADER_LONGEST);
}

void header_click(View& v, int x, int y) {
    for (int field = 0; field < 2; field++)
        if (on_field(field, HEADER_FIELD_W, x, y)) v.form.focus = field;
}

}  // namespace

// Starting from a fresh Form clears the focus, the reason and the typed text of whichever form was
// open before, as both forms share v.form.
void open_header_form(View& v) {
    v.form = Form{};
    for (int field = 0; field < 2; field++) v.form.fields[field] = editor::header_value(v.ed.doc, HEADER_KEYS[field]);
    v.dialog = Dialog::header;
}

void open_size_dialog(View& v) {
    v.form = Form{};
    // Filled with the present size, so the player changes only the side that matters, and
    // apply_size can tell an untouched form.
    v.form.fields[0] = std::to_string(v.ed.doc.width);
    v.form.fields[1] = std::to_string(editor::map_rows(v.ed.doc));
    v.dialog = Dialog::size;
}

void draw_dialog(const View& v) {
    switch (v.dialog) {
    case Dialog::recover:
    case Dialog::quit: draw_question(v); break;
    case Dialog::help: draw_help(); break;
    case Dialog::size: draw_size_dialog(v); break;
    case Dialog::header: draw_header_form(v); break;
    case Dialog::none: break;
    }
}

void dialog_key(View& v, const SDL_Event& e) {
    const SDLKey key = e.key.keysym.sym;
    switch (v.dialog) {
    case Dialog::recover: recover_key(v, key); break;
    case Dialog::quit: quit_key(v, key); break;
    case Dialog::help: v.dialog = Dialog::none; break;
    case Dialog::size: size_key(v, e); break;
    case Dialog::header: header_key(v, e); break;
    case Dialog::none: break;
    }
}

// SDL 1.2 reports the wheel as button presses, so without the first test scrolling would close the
// help. The two questions take no clicks at all: they are answered by key.
void dialog_button(View& v, int button, int x, int y) {
    if (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN) return;
    if (v.dialog == Dialog::help) v.dialog = Dialog::none;
    if (v.dialog == Dialog::size && button == SDL_BUTTON_LEFT) size_click(v, x, y);
    if (v.dialog == Dialog::header && button == SDL_BUTTON_LEFT) header_click(v, x, y);
}

}  // namespace editor_view
