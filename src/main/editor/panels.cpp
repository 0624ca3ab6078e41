// The panels over the map: the status bar at the top, the problems that the
// checks found at the bottom, and the palette.
#include <algorithm>
#include <cstdlib>

#include "view.h"

namespace editor_view {

namespace {

constexpr const char* HELP_HINT = "F1: help";
constexpr int STATUS_X = 3;

void text_strip(int y, int lines) { fill_rect(0, y, SCREEN_W, lines * LINE_H + 2, PANEL_COLOUR); }

// The text cut with "..." to the width: a long path or message stops short
// of "F1: help" instead of running under it.
std::string fit_status_text(const std::string& text, int width) {
    if (status_text_width(text) <= width) return text;
    for (size_t keep = text.size(); keep-- > 0;) {
        const std::string cut = text.substr(0, keep) + "...";
        if (status_text_width(cut) <= width) return cut;
    }
    return "";
}


// The palette: a row of slots for each group of objects, its name at the
// row's left, and under the rows the search and the object the mouse or
// the arrows are on, drawn whole.
constexpr int PALETTE_X = 4;
constexpr int PALETTE_Y = BAR_H + 2;
constexpr int PALETTE_W = SCREEN_W - 2 * PALETTE_X;
constexpr int HEADING_W = 88;  // "keys and doors"
constexpr int SLOT = TILE + 6;
constexpr int SLOTS_X = PALETTE_X + HEADING_W;
constexpr int SLOTS_PER_ROW = (PALETTE_W - HEADING_W - 4) / SLOT;
constexpr int PREVIEW_H = 3 * TILE + 4;  // the largest object, 3 x 3

struct Slot {
    int x;
    int y;
};

struct PaletteLayout {
    std::vector<int> results;    // entries, by the search
    std::vector<Slot> slots;     // the slot of each result
    std::vector<Slot> headings;  // where each group's name goes
    std::vector<editor::Group> headingGroups;
    int infoY = 0;               // the search and the object's name
    int h = 0;
};

PaletteLayout palette_layout(const View& v) {
    PaletteLayout l;
    l.results = editor::search_palette(v.entries, v.query);
    int y = PALETTE_Y + 4 - SLOT;
    int inRow = SLOTS_PER_ROW;
    bool first = true;
    editor::Group group = editor::Group::terrain;
    for (const int i : l.results) {
        const editor::PaletteEntry& e = v.entries[static_cast<size_t>(i)];
        if (first || e.group != group || inRow == SLOTS_PER_ROW) {
            y += SLOT;
            inRow = 0;
            if (first || e.group != group) {
                l.headings.push_back({PALETTE_X + 6, y + (SLOT - LINE_H) / 2 - 1});
                l.headingGroups.push_back(e.group);
            }
            group = e.group;
            first = false;
        }
        l.slots.push_back({SLOTS_X + inRow * SLOT, y});
        inRow++;
    }
    l.infoY = (first ? PALETTE_Y + 4 : y + SLOT) + 4;
    l.h = l.infoY + PREVIEW_H - PALETTE_Y;
    return l;
}

int slot_at(const PaletteLayout& l, int x, int y) {
    for (size_t i = 0; i < l.slots.size(); i++)
        if (x >= l.slots[i].x && x < l.slots[i].x + SLOT && y >= l.slots[i].y && y < l.slots[i].y + SLOT)
            return static_cast<int>(i);
    return -1;
}

// A slot shows one tile of the object: its middle one, which for the
// hero, the rings and the doors shows more than the top-left corner does.
int slot_tile(const TileProp& p) {
    if (p.flags & TP_PATTERN) return p.tile;
    return p.tile + 16 * (p.rows / 2) + p.cols / 2;
}

void choose(View& v, int resultIndex) {
    const std::vector<int> results = editor::search_palette(v.entries, v.query);
    if (resultIndex < 0 || resultIndex >= static_cast<int>(results.size())) return;
    v.current = results[static_cast<size_t>(resultIndex)];
    v.eraser = false;
    v.tool = Tool::paint;
    v.paletteOpen = false;
}

// The arrows: left and right through the results, up and down to the
// nearest slot of the row above or below.
int palette_step(const PaletteLayout& l, int from, SDLKey key) {
    const int count = static_cast<int>(l.slots.size());
    if (count == 0) return 0;
    from = std::max(0, std::min(from, count - 1));
    if (key == SDLK_LEFT) return std::max(0, from - 1);
    if (key == SDLK_RIGHT) return std::min(count - 1, from + 1);
    const Slot at = l.slots[static_cast<size_t>(from)];
    int best = from;
    int bestRow = key == SDLK_UP ? -1 : 1 << 30;
    for (int i = 0; i < count; i++) {
        const Slot s = l.slots[static_cast<size_t>(i)];
        const bool beyond = key == SDLK_UP ? s.y < at.y && s.y >= bestRow : s.y > at.y && s.y <= bestRow;
        if (!beyond) continue;
        const Slot b = l.slots[static_cast<size_t>(best)];
        if (s.y != bestRow || std::abs(s.x - at.x) < std::abs(b.x - at.x)) {
            best = i;
            bestRow = s.y;
        }
    }
    return best;
}

}  // namespace

int status_help_width() { return status_text_width(HELP_HINT) + 2 * STATUS_X; }

namespace {

// What the left button does now, in a word or two.
std::string tool_text(const View& v) {
    const editor::PaletteEntry& e = current_entry(v);
    const std::string object = std::string("'") + static_cast<char>(e.ch) + "' " + e.name;
    if (v.pasting) return "PASTE " + std::to_string(v.clip.cols) + "x" + std::to_string(v.clip.rows) + ": click places it";
    if (v.tool == Tool::select) return "SELECT";
    if (v.eraser) return "ERASER";
    return object;
}

}  // namespace

void draw_status_bar(const View& v) {
    text_strip(0, 1);
    const size_t slash = v.path.find_last_of('/');
    std::string line = slash == std::string::npos ? v.path : v.path.substr(slash + 1);
    if (editor::dirty(v.ed)) line += "*";
    line += "  " + std::to_string(v.ed.doc.width) + "x" + std::to_string(editor::map_rows(v.ed.doc));
    line += mouse_on_map(v) ? "  cell " + std::to_string(mouse_col(v)) + "," + std::to_string(mouse_row(v)) : "  cell -";
    line += "  " + tool_text(v);
    if (!v.replacedText.empty()) line += "  " + v.replacedText;
    if (v.hasSelection)
        line += "  selected " + std::to_string(v.selection.cols) + "x" + std::to_string(v.selection.rows);
    if (!v.grid) line += "  no grid";
    if (!v.message.empty() && SDL_GetTicks() - v.messageAt < MESSAGE_MS) line = v.message;
    const int helpW = status_help_width();
    draw_status_text(STATUS_X, 1, fit_status_text(line, SCREEN_W - helpW - STATUS_X));
    draw_status_text(SCREEN_W - helpW + STATUS_X, 1, HELP_HINT);
}

int problem_list_top(const View& v) {
    const int count = static_cast<int>(v.notes.size() + v.problems.size());
    return count == 0 ? SCREEN_H : SCREEN_H - std::min(count, PROBLEM_LINES) * LINE_H - 2;
}

void draw_problem_list(const View& v) {
    std::vector<std::string> lines = v.notes;
    for (const levelchecks::Problem& p : v.problems) lines.push_back(p.text);
    if (lines.empty()) return;
    const int count = static_cast<int>(lines.size());
    const int shown = std::min(count, PROBLEM_LINES);
    const int first = std::min(v.problemFirst, count - shown);
    const int y = problem_list_top(v);
    text_strip(y, shown);
    for (int i = 0; i < shown; i++) {
        std::string text = lines[static_cast<size_t>(first + i)];
        if (i == shown - 1 && count > first + shown)
            text = "(" + std::to_string(count - first - shown + 1) + " more) " + text;
        draw_status_text(3, y + 1 + i * LINE_H, text);
    }
}

void problem_list_button(View& v, int button, int y) {
    const int count = static_cast<int>(v.notes.size() + v.problems.size());
    const int shown = std::min(count, PROBLEM_LINES);
    v.problemFirst = std::max(0, std::min(v.problemFirst, count - shown));
    if (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN) {
        const int step = button == SDL_BUTTON_WHEELUP ? -1 : 1;
        v.problemFirst = std::max(0, std::min(v.problemFirst + step, count - shown));
        return;
    }
    if (button != SDL_BUTTON_LEFT) return;
    // A problem's line shows its cells in the middle of the map's part of
    // the screen; a note of a text line has none.
    const int line = v.problemFirst + std::max(0, y - problem_list_top(v) - 1) / LINE_H - static_cast<int>(v.notes.size());
    if (line < 0 || line >= static_cast<int>(v.problems.size())) return;
    const levelchecks::Problem& p = v.problems[static_cast<size_t>(line)];
    if (p.col < 0) return;
    v.camX = (2 * p.col + p.cols) * TILE / 2 - SCREEN_W / 2;
    v.camY = (2 * p.row + p.rows) * TILE / 2 - (BAR_H + problem_list_top(v)) / 2;
    clamp_camera(v);
}

void draw_palette(const View& v) {
    const PaletteLayout l = palette_layout(v);
    fill_rect(PALETTE_X - 2, PALETTE_Y - 2, PALETTE_W + 4, l.h + 4, OUTSIDE_COLOUR);
    fill_rect(PALETTE_X, PALETTE_Y, PALETTE_W, l.h, PANEL_COLOUR);
    for (size_t i = 0; i < l.headings.size(); i++)
        draw_status_text(l.headings[i].x, l.headings[i].y, editor::group_name(l.headingGroups[i]));
    for (size_t i = 0; i < l.slots.size(); i++) {
        const editor::PaletteEntry& e = v.entries[static_cast<size_t>(l.results[i])];
        const Slot s = l.slots[i];
        fill_rect(s.x + 2, s.y + 2, TILE + 2, TILE + 2, SKY_COLOUR);
        draw_tile(slot_tile(*e.prop), s.x + 3, s.y + 3);
        if (static_cast<int>(i) == v.paletteChoice) {
            frame_rect(s.x, s.y, SLOT, SLOT, SELECTED_COLOUR);
            frame_rect(s.x + 1, s.y + 1, SLOT - 2, SLOT - 2, SELECTED_COLOUR);
        }
    }
    // The object under the mouse, else the one the arrows are on.
    int shown = slot_at(l, v.mouseX, v.mouseY);
    if (shown < 0) shown = v.paletteChoice;
    std::string about = "no match";
    if (shown >= 0 && shown < static_cast<int>(l.results.size())) {
        const editor::PaletteEntry& e = v.entries[static_cast<size_t>(l.results[static_cast<size_t>(shown)])];
        const TileProp* p = e.prop;
        const bool pattern = (p->flags & TP_PATTERN) != 0;
        about = std::string("'") + static_cast<char>(e.ch) + "' " + e.name + "  " +
                (pattern ? std::string("pattern") : std::to_string(p->cols) + "x" + std::to_string(p->rows)) +
                "  (" + editor::group_name(e.group) + ")";
        const int cols = pattern ? 1 : p->cols;
        const int rows = pattern ? 1 : p->rows;
        const int x = PALETTE_X + PALETTE_W - cols * TILE - 8;
        fill_rect(x - 1, l.infoY - 1, cols * TILE + 2, rows * TILE + 2, SKY_COLOUR);
        draw_tile_rect(p->tile, x, l.infoY, cols, rows);
    }
    draw_status_text(PALETTE_X + 6, l.infoY, "Find: " + v.query + "_");
    draw_status_text(PALETTE_X + 6, l.infoY + LINE_H, about);
    draw_status_text(PALETTE_X + 6, l.infoY + 2 * LINE_H + 4,
                     "Type a name, a group or the character; arrows, Enter or a click choose");
}

void open_palette(View& v) {
    v.paletteOpen = true;
    v.query.clear();
    v.paletteChoice = v.current;
}

void palette_key(View& v, const SDL_Event& e) {
    const SDLKey key = e.key.keysym.sym;
    if (key == SDLK_ESCAPE || key == SDLK_TAB) {
        v.paletteOpen = false;
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        choose(v, v.paletteChoice);
    } else if (key == SDLK_BACKSPACE) {
        if (!v.query.empty()) v.query.pop_back();
        v.paletteChoice = 0;
    } else if (key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN) {
        v.paletteChoice = palette_step(palette_layout(v), v.paletteChoice, key);
    } else if (e.key.keysym.unicode >= 32 && e.key.keysym.unicode < 127) {
        v.query += static_cast<char>(e.key.keysym.unicode);
        v.paletteChoice = 0;
    }
}

// A click on a slot chooses it; one outside the palette closes it, and
// never reaches the map.
void palette_click(View& v, int x, int y) {
    const PaletteLayout l = palette_layout(v);
    const int slot = slot_at(l, x, y);
    if (slot >= 0) return choose(v, slot);
    if (x < PALETTE_X || x >= PALETTE_X + PALETTE_W || y < PALETTE_Y || y >= PALETTE_Y + l.h) v.paletteOpen = false;
}

}  // namespace editor_view
