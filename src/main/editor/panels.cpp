// The panels over the map: the status bar at the top, the problems that the
// checks found at the bottom, and the palette.
#include <algorithm>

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


// A slot shows one tile of the object: its middle one, which for the
// hero, the rings and the doors shows more than the top-left corner does.
int slot_tile(const TileProp& p) {
    if (p.flags & TP_PATTERN) return p.tile;
    return p.tile + 16 * (p.rows / 2) + p.cols / 2;
}

std::vector<int> palette_results(const View& v) { return editor::search_palette(v.entries, v.query); }

void choose(View& v, int resultIndex) {
    const std::vector<int> results = palette_results(v);
    if (resultIndex < 0 || resultIndex >= static_cast<int>(results.size())) return;
    v.current = results[static_cast<size_t>(resultIndex)];
    v.eraser = false;
    v.paletteOpen = false;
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
    const std::vector<int> results = palette_results(v);
    const int rows = std::max(1, (static_cast<int>(results.size()) + SLOTS_PER_ROW - 1) / SLOTS_PER_ROW);
    const int h = rows * SLOT + PREVIEW_H + 8;
    fill_rect(PALETTE_X - 2, PALETTE_Y - 2, SLOTS_PER_ROW * SLOT + 4, h + 4, OUTSIDE_COLOUR);
    fill_rect(PALETTE_X, PALETTE_Y, SLOTS_PER_ROW * SLOT, h, PANEL_COLOUR);
    for (size_t i = 0; i < results.size(); i++) {
        const editor::PaletteEntry& e = v.entries[static_cast<size_t>(results[i])];
        const int x = PALETTE_X + static_cast<int>(i % SLOTS_PER_ROW) * SLOT;
        const int y = PALETTE_Y + static_cast<int>(i / SLOTS_PER_ROW) * SLOT;
        fill_rect(x + 5, y + 5, TILE + 2, TILE + 2, {SKY_R, SKY_G, SKY_B});
        draw_tile(slot_tile(*e.prop), x + 6, y + 6);
        if (static_cast<int>(i) == v.paletteChoice) {
            frame_rect(x + 1, y + 1, SLOT - 2, SLOT - 2, SELECTED_COLOUR);
            frame_rect(x + 2, y + 2, SLOT - 4, SLOT - 4, SELECTED_COLOUR);
        }
    }
    std::string chosen = "no match";
    const int textY = PALETTE_Y + rows * SLOT + 2;
    if (v.paletteChoice < static_cast<int>(results.size())) {
        const editor::PaletteEntry& e = v.entries[static_cast<size_t>(results[static_cast<size_t>(v.paletteChoice)])];
        const TileProp* p = e.prop;
        const bool pattern = (p->flags & TP_PATTERN) != 0;
        chosen = std::string("'") + static_cast<char>(e.ch) + "' " + e.name + "  " +
                 (pattern ? std::string("pattern") : std::to_string(p->cols) + "x" + std::to_string(p->rows));
        // The chosen object whole, as the map shows it.
        const int cols = pattern ? 1 : p->cols;
        const int rowsOf = pattern ? 1 : p->rows;
        const int x = PALETTE_X + SLOTS_PER_ROW * SLOT - cols * TILE - 6;
        fill_rect(x - 1, textY - 1, cols * TILE + 2, rowsOf * TILE + 2, {SKY_R, SKY_G, SKY_B});
        draw_tile_rect(p->tile, x, textY, cols, rowsOf);
    }
    draw_status_text(PALETTE_X + 4, textY, ("Find: " + v.query + "_"));
    draw_status_text(PALETTE_X + 4, textY + LINE_H, chosen);
}

void open_palette(View& v) {
    v.paletteOpen = true;
    v.query.clear();
    v.paletteChoice = v.current;
}

void palette_key(View& v, const SDL_Event& e) {
    const SDLKey key = e.key.keysym.sym;
    const int count = static_cast<int>(palette_results(v).size());
    if (key == SDLK_ESCAPE || key == SDLK_TAB) {
        v.paletteOpen = false;
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        choose(v, v.paletteChoice);
    } else if (key == SDLK_BACKSPACE) {
        if (!v.query.empty()) v.query.pop_back();
        v.paletteChoice = 0;
    } else if (key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_UP || key == SDLK_DOWN) {
        const int step = key == SDLK_LEFT ? -1 : key == SDLK_RIGHT ? 1 : key == SDLK_UP ? -SLOTS_PER_ROW : SLOTS_PER_ROW;
        if (count > 0) v.paletteChoice = std::max(0, std::min(count - 1, v.paletteChoice + step));
    } else if (e.key.keysym.unicode >= 32 && e.key.keysym.unicode < 127) {
        v.query += static_cast<char>(e.key.keysym.unicode);
        v.paletteChoice = 0;
    }
}

void palette_click(View& v, int x, int y) {
    const int col = (x - PALETTE_X) / SLOT;
    const int row = (y - PALETTE_Y) / SLOT;
    if (x < PALETTE_X || y < PALETTE_Y || col >= SLOTS_PER_ROW) return;
    choose(v, row * SLOTS_PER_ROW + col);
}

}  // namespace editor_view
