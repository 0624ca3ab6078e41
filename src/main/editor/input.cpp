// The keys and the mouse: the keys as a table of actions, the mouse's
// buttons, drags and wheel on the map, and the events handed to the panel
// or the dialog that has them.
#include <algorithm>
#include <cstdio>

#include "view.h"

namespace editor_view {

namespace {

using editor::Edge;

enum class Act {
    none, undo, redo, save, grid, palette, eraser, erase_here, play, share, escape, home, help,
    select_tool, copy, cut, paste, select_all, flood, size, header,
    move_left, move_right, move_up, move_down,
    scroll_left, scroll_right, scroll_up, scroll_down,
    page_left, page_right, page_up, page_down,
    grow_left, grow_right, grow_top, grow_bottom,
    shrink_left, shrink_right, shrink_top, shrink_bottom,
};

// SDL's own key repeat is off in the editor: after a press and release
// quicker than a frame it went on repeating the key until the next one
// (sdl12-compat 1.2.60), so a tap of F1 opened and closed the help over and
// over. The editor repeats the keys that mean "more of the same" itself,
// and only while they are down.
constexpr Uint32 REPEAT_DELAY_MS = 400;
constexpr Uint32 REPEAT_MS = 40;

bool repeats(SDLKey key) {
    return key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN || key == SDLK_BACKSPACE;
}

constexpr int NONE = 0;
constexpr int CTRL = 1;
constexpr int SHIFT = 2;
constexpr int ALT = 4;

struct EditorKey {
    SDLKey key;
    int mods;
    Act act;
};

constexpr EditorKey editorKeys[] = {
    {SDLK_z, CTRL, Act::undo},           {SDLK_y, CTRL, Act::redo},
    {SDLK_z, CTRL | SHIFT, Act::redo},   {SDLK_s, CTRL, Act::save},
    {SDLK_g, NONE, Act::grid},           {SDLK_TAB, NONE, Act::palette},
    {SDLK_e, NONE, Act::eraser},         {SDLK_DELETE, NONE, Act::erase_here},
    {SDLK_p, NONE, Act::play},           {SDLK_ESCAPE, NONE, Act::escape},
    {SDLK_HOME, NONE, Act::home},        {SDLK_l, NONE, Act::share},
    {SDLK_F1, NONE, Act::help},          {SDLK_s, NONE, Act::select_tool},
    {SDLK_c, CTRL, Act::copy},           {SDLK_x, CTRL, Act::cut},
    {SDLK_v, CTRL, Act::paste},          {SDLK_a, CTRL, Act::select_all},
    {SDLK_f, NONE, Act::flood},          {SDLK_r, NONE, Act::size},
    {SDLK_n, NONE, Act::header},
    {SDLK_LEFT, ALT, Act::move_left},    {SDLK_RIGHT, ALT, Act::move_right},
    {SDLK_UP, ALT, Act::move_up},        {SDLK_DOWN, ALT, Act::move_down},
    {SDLK_LEFT, NONE, Act::scroll_left}, {SDLK_RIGHT, NONE, Act::scroll_right},
    {SDLK_UP, NONE, Act::scroll_up},     {SDLK_DOWN, NONE, Act::scroll_down},
    {SDLK_LEFT, SHIFT, Act::page_left},  {SDLK_RIGHT, SHIFT, Act::page_right},
    {SDLK_UP, SHIFT, Act::page_up},      {SDLK_DOWN, SHIFT, Act::page_down},
    {SDLK_LEFT, CTRL, Act::grow_left},   {SDLK_RIGHT, CTRL, Act::grow_right},
    {SDLK_UP, CTRL, Act::grow_top},      {SDLK_DOWN, CTRL, Act::grow_bottom},
    {SDLK_LEFT, CTRL | SHIFT, Act::shrink_left},  {SDLK_RIGHT, CTRL | SHIFT, Act::shrink_right},
    {SDLK_UP, CTRL | SHIFT, Act::shrink_top},     {SDLK_DOWN, CTRL | SHIFT, Act::shrink_bottom},
};

struct Resizing {
    Act act;
    Edge edge;
    int delta;
};

constexpr Resizing resizings[] = {
    {Act::grow_left, Edge::left, 1},      {Act::grow_right, Edge::right, 1},
    {Act::grow_top, Edge::top, 1},        {Act::grow_bottom, Edge::bottom, 1},
    {Act::shrink_left, Edge::left, -1},   {Act::shrink_right, Edge::right, -1},
    {Act::shrink_top, Edge::top, -1},     {Act::shrink_bottom, Edge::bottom, -1},
};

struct Scrolling {
    Act act;
    int dx;  // in cells; 0 with dy 0 never
    int dy;
};

constexpr int PAGE_COLS = SCREEN_W / TILE - 2;
constexpr int PAGE_ROWS = SCREEN_H / TILE - 2;

constexpr Scrolling scrollings[] = {
    {Act::scroll_left, -1, 0},          {Act::scroll_right, 1, 0},
    {Act::scroll_up, 0, -1},            {Act::scroll_down, 0, 1},
    {Act::page_left, -PAGE_COLS, 0},    {Act::page_right, PAGE_COLS, 0},
    {Act::page_up, 0, -PAGE_ROWS},      {Act::page_down, 0, PAGE_ROWS},
};

struct Moving {
    Act act;
    int dx;
    int dy;
};

constexpr Moving movings[] = {
    {Act::move_left, -1, 0}, {Act::move_right, 1, 0}, {Act::move_up, 0, -1}, {Act::move_down, 0, 1},
};

void edited(View& v, bool didChange) {
    if (didChange) changed(v);
}

void run_act(View& v, Act act) {
    for (const Resizing& r : resizings) {
        if (r.act != act) continue;
        if (!editor::resize(v.ed, r.edge, r.delta)) {
            say(v, "The map is at the loader's smallest size there");
            return;
        }
        // The cells already there stay where they are on the screen, and
        // the selection on its cells.
        if (r.edge == Edge::left) v.camX += r.delta * TILE;
        if (r.edge == Edge::top) v.camY += r.delta * TILE;
        if (r.edge == Edge::left) v.selection.col += r.delta;
        if (r.edge == Edge::top) v.selection.row += r.delta;
        changed(v);
        return;
    }
    for (const Moving& m : movings) {
        if (m.act != act) continue;
        move_selection(v, m.dx, m.dy);
        return;
    }
    for (const Scrolling& s : scrollings) {
        if (s.act != act) continue;
        v.camX += s.dx * TILE;
        v.camY += s.dy * TILE;
        clamp_camera(v);
        return;
    }
    switch (act) {
    case Act::undo: edited(v, editor::undo(v.ed)); break;
    case Act::redo: edited(v, editor::redo(v.ed)); break;
    case Act::save: save_level_file(v); break;
    case Act::grid: v.grid = !v.grid; break;
    case Act::palette: open_palette(v); break;
    case Act::eraser: v.eraser = !v.eraser; break;
    case Act::erase_here:
        if (v.hasSelection)
            delete_selection(v);
        else if (mouse_on_map(v))
            edited(v, editor::erase(v.ed, mouse_col(v), mouse_row(v)));
        break;
    case Act::flood:
        if (mouse_on_map(v)) edited(v, editor::flood_fill(v.ed, mouse_col(v), mouse_row(v), placed_char(v)));
        break;
    case Act::select_tool: v.tool = v.tool == Tool::select ? Tool::paint : Tool::select; break;
    case Act::copy: copy_selection(v); break;
    case Act::cut: cut_selection(v); break;
    case Act::paste: start_paste(v); break;
    case Act::select_all: select_all(v); break;
    case Act::size: open_size_dialog(v); break;
    case Act::header: open_header_form(v); break;
    case Act::play: play_test(v); break;
    case Act::share: share_level(v); break;
    case Act::escape:
        if (!drop_paste_or_selection(v)) quit_or_ask(v);
        break;
    case Act::home: camera_home(v); break;
    case Act::help: v.dialog = Dialog::help; break;
    default: break;
    }
}

int key_mods(const SDL_Event& e) {
    int mods = NONE;
    if (e.key.keysym.mod & KMOD_CTRL) mods |= CTRL;
    if (e.key.keysym.mod & KMOD_SHIFT) mods |= SHIFT;
    if (e.key.keysym.mod & KMOD_ALT) mods |= ALT;
    return mods;
}

void key_down(View& v, const SDL_Event& e) {
    if (v.dialog != Dialog::none) return dialog_key(v, e);
    if (v.paletteOpen) return palette_key(v, e);
    // '?' is a shifted key on most keyboards, and a different one on each.
    if (e.key.keysym.unicode == '?') return run_act(v, Act::help);
    const int mods = key_mods(e);
    for (const EditorKey& k : editorKeys) {
        if (k.key == e.key.keysym.sym && k.mods == mods) {
            run_act(v, k.act);
            return;
        }
    }
}

// A stroke paints every cell on the line from the cell of the last motion
// to this one, however fast the mouse went. Over a panel it goes as far as
// the map's part of the screen and pauses, to start again where the mouse
// comes back: no cell under a panel is painted.
void paint(View& v) {
    int col, row;
    held_cell(v, col, row);
    const bool onMap = mouse_on_map(v);
    if (!onMap && v.lastCol == -1) return;
    if (col != v.lastCol || row != v.lastRow) {
        const int fromCol = v.lastCol == -1 ? col : v.lastCol;
        const int fromRow = v.lastCol == -1 ? row : v.lastRow;
        edited(v, v.eraser ? editor::erase_line(v.ed, fromCol, fromRow, col, row)
                           : editor::place_line(v.ed, fromCol, fromRow, col, row, current_entry(v).ch));
    }
    v.lastCol = onMap ? col : -1;
    v.lastRow = onMap ? row : -1;
}

// What a click takes away is said on standard output too, where the author
// can look back at it.
void say_replaced(View& v) {
    update_replaced(v);
    if (v.replacedText.empty()) return;
    std::printf("placed '%c' at %d,%d: %s\n", current_entry(v).ch, mouse_col(v), mouse_row(v), v.replacedText.c_str());
    std::fflush(stdout);
}

void pick_here(View& v) {
    if (choose_object(v, editor::pick(v.ed.doc, mouse_col(v), mouse_row(v)))) v.eraser = false;
}

void start_drag(View& v, Drag drag, int button) {
    v.drag = drag;
    v.dragButton = button;
}

void map_button_down(View& v, int button) {
    const bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
    const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
    switch (button) {
    case SDL_BUTTON_LEFT:
    case SDL_BUTTON_RIGHT:
        if (v.pasting) {
            if (button == SDL_BUTTON_LEFT)
                place_paste(v);
            else
                v.pasting = false;
        } else if (ctrl) {
            start_drag(v, Drag::rect, button);
            v.rectErases = button == SDL_BUTTON_RIGHT;
            v.rectCol = mouse_col(v);
            v.rectRow = mouse_row(v);
        } else if (button == SDL_BUTTON_LEFT && (v.tool == Tool::select || shift)) {
            select_press(v);
        } else if (button == SDL_BUTTON_LEFT) {
            start_drag(v, Drag::paint, button);
            say_replaced(v);
            editor::begin_stroke(v.ed);
            v.lastCol = v.lastRow = -1;
            paint(v);
        } else {
            pick_here(v);
        }
        break;
    case SDL_BUTTON_MIDDLE: start_drag(v, Drag::scroll, button); break;
    case SDL_BUTTON_WHEELUP:
    case SDL_BUTTON_WHEELDOWN: {
        const int step = button == SDL_BUTTON_WHEELUP ? -WHEEL_STEP : WHEEL_STEP;
        (shift ? v.camX : v.camY) += step;
        clamp_camera(v);
        break;
    }
    default: break;
    }
}

// A press goes to what is under the mouse: the dialog or the palette when
// one is open, else a panel, else the map. A panel's press never reaches
// the cells under it.
void button_down(View& v, const SDL_Event& e) {
    const int button = e.button.button;
    if (v.drag != Drag::none) return;  // one drag at a time; the wheel waits for it
    if (v.dialog != Dialog::none) return dialog_button(v, button, e.button.x, e.button.y);
    if (v.paletteOpen) {
        if (button == SDL_BUTTON_LEFT) palette_click(v, e.button.x, e.button.y);
        return;
    }
    if (e.button.y < BAR_H) {
        if (button == SDL_BUTTON_LEFT && e.button.x >= SCREEN_W - status_help_width()) v.dialog = Dialog::help;
        return;
    }
    if (e.button.y >= problem_list_top(v)) return problem_list_button(v, button, e.button.y);
    map_button_down(v, button);
}

void button_up(View& v, const SDL_Event& e) {
    if (v.drag == Drag::none || e.button.button != v.dragButton) return;
    if (v.drag == Drag::rect) {
        int col, row;
        held_cell(v, col, row);
        const int ch = v.rectErases ? ' ' : current_entry(v).ch;
        edited(v, editor::fill(v.ed, v.rectCol, v.rectRow, col, row, ch));
    }
    if (v.drag == Drag::paint) editor::end_stroke(v.ed);
    if (v.drag == Drag::select || v.drag == Drag::move) select_release(v);
    v.drag = Drag::none;
}

void mouse_moved(View& v, const SDL_Event& e) {
    if (v.drag == Drag::scroll) {
        v.camX -= e.motion.x - v.mouseX;
        v.camY -= e.motion.y - v.mouseY;
        clamp_camera(v);
    }
    v.mouseX = e.motion.x;
    v.mouseY = e.motion.y;
    if (v.drag == Drag::paint) paint(v);
    if (v.drag == Drag::select) select_motion(v);
}

}  // namespace

void handle(View& v, const SDL_Event& e, WindowKeys& windowKeys) {
    if (take_window_key(e, windowKeys)) return;
    switch (e.type) {
    case SDL_QUIT:
        // Closing the window while the autosave is offered keeps it for
        // the next time.
        if (v.dialog == Dialog::recover) {
            v.done = true;
        } else if (v.dialog != Dialog::quit) {
            v.dialog = Dialog::none;
            quit_or_ask(v);
        }
        break;
    case SDL_KEYDOWN:
        v.keyHeld = repeats(e.key.keysym.sym);
        v.heldKey = e;
        v.repeatAt = SDL_GetTicks() + REPEAT_DELAY_MS;
        key_down(v, e);
        break;
    case SDL_KEYUP:
        if (v.keyHeld && e.key.keysym.sym == v.heldKey.key.keysym.sym) v.keyHeld = false;
        break;
    case SDL_MOUSEMOTION: mouse_moved(v, e); break;
    case SDL_MOUSEBUTTONDOWN:
        v.mouseX = e.button.x;
        v.mouseY = e.button.y;
        button_down(v, e);
        break;
    case SDL_MOUSEBUTTONUP:
        v.mouseX = e.button.x;
        v.mouseY = e.button.y;
        button_up(v, e);
        break;
    case SDL_ACTIVEEVENT:
        // The mouse gone from the window leaves no cell under it (and no
        // ghost drawn where it left).
        if ((e.active.state & SDL_APPMOUSEFOCUS) && !e.active.gain && v.drag == Drag::none) v.mouseX = v.mouseY = -1;
        break;
    default: break;
    }
}

void repeat_keys(View& v) {
    // The modifiers as they are now: Shift let go while an arrow is held
    // turns a page into a cell.
    if (!v.keyHeld || static_cast<Sint32>(SDL_GetTicks() - v.repeatAt) < 0) return;
    v.repeatAt += REPEAT_MS;
    SDL_Event e = v.heldKey;
    e.key.keysym.mod = SDL_GetModState();
    key_down(v, e);
}

}  // namespace editor_view
