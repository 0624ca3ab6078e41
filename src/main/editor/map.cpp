// The map on the screen: the camera, the window of the document that the
// game's own loader and map drawing show, the grid, the markers over it and
// the ghost of what the mouse would place.
#include <algorithm>

#include "view.h"

namespace editor_view {

// Plain division rounds towards zero, which would put the cells on both sides of 0 in one cell.
// This rounds down for a positive b: with b 16, a of -1 gives -(16 / 16) = -1 and -17 gives -(32 /
// 16) = -2.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

namespace {

Uint32 colour(const Rgb& c) { return SDL_MapRGB(screen->format, c.r, c.g, c.b); }

}  // namespace

// Cut to the screen in int before the narrowing to SDL_Rect's 16-bit fields, where a far or
// negative value would wrap. An x of -10 with w 30 leaves 0 to 20. An empty or negative size draws
// nothing, and callers rely on that.
void fill_rect(int x, int y, int w, int h, const Rgb& c) {
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + w, static_cast<int>(screen->w));
    const int bottom = std::min(y + h, static_cast<int>(screen->h));
    if (right <= left || bottom <= top) return;
    SDL_Rect r = {static_cast<Sint16>(left), static_cast<Sint16>(top), static_cast<Uint16>(right - left),
                  static_cast<Uint16>(bottom - top)};
    SDL_FillRect(screen, &r, colour(c));
}

// The four sides lie inside the w by h area. Each is cut on its own, so a frame partly off the
// screen loses its hidden sides and is not squeezed into view.
void frame_rect(int x, int y, int w, int h, const Rgb& c) {
    fill_rect(x, y, w, 1, c);
    fill_rect(x, y + h - 1, w, 1, c);
    fill_rect(x, y, 1, h, c);
    fill_rect(x + w - 1, y, 1, h, c);
}

// The cell can lie outside the document, negative or past its last column, so callers that need a
// real cell check the range themselves.
int mouse_col(const View& v) { return floor_div(v.mouseX + v.camX, TILE); }
int mouse_row(const View& v) { return floor_div(v.mouseY + v.camY, TILE); }

// True means the map's part of the screen, not a cell of the document. The -1 that handle() stores
// when the mouse leaves the window fails the first test.
bool mouse_on_map(const View& v) {
    return v.mouseX >= 0 && v.mouseX < SCREEN_W && v.mouseY >= BAR_H && v.mouseY < problem_list_top(v) &&
           !v.paletteOpen && v.dialog == Dialog::none;
}

// The mouse is first pulled into the area between the status bar and the problem list, so a drag
// that strays over a panel still has a cell: the nearest one on show.
void held_cell(const View& v, int& col, int& row) {
    const int x = std::max(0, std::min(v.mouseX, SCREEN_W - 1));
    const int y = std::max(BAR_H, std::min(v.mouseY, problem_list_top(v) - 1));
    col = floor_div(x + v.camX, TILE);
    row = floor_div(y + v.camY, TILE);
}

void camera_home(View& v) {
    v.camX = 0;
    // Row 0 then lands at screen y 0 - (-BAR_H) = BAR_H, just under the status bar.
    v.camY = -BAR_H;
}

// The entries must be filled and v.current within them before this is called; there is no check
// here.
const editor::PaletteEntry& current_entry(const View& v) { return v.entries[static_cast<size_t>(v.current)]; }

int placed_char(const View& v) { return v.eraser ? ' ' : current_entry(v).ch; }

// The selection shifted by as many cells as the held cell is from moveCol, moveRow. With the
// selection at column 5, moveCol 6 and the mouse held at 9, it goes to 8. The result may hang over
// the map's edge.
editor::Rect moved_selection(const View& v) {
    int col, row;
    held_cell(v, col, row);
    editor::Rect r = v.selection;
    r.col += col - v.moveCol;
    r.row += row - v.moveRow;
    return r;
}

void update_replaced(View& v) {
    const bool placing = mouse_on_map(v) && v.tool == Tool::paint && !v.eraser && !v.pasting &&
                         (v.drag == Drag::none || v.drag == Drag::paint);
    if (!placing) {
        v.replaced.clear();
        v.replacedText.clear();
        // The lists are now empty, so the key must not match when the mouse comes back to the same
        // cell with nothing edited.
        v.replacedVersion = -1;
        return;
    }
    const int col = mouse_col(v);
    const int row = mouse_row(v);
    const int ch = current_entry(v).ch;
    // This runs every frame, so the answer is kept until the document, the cell or the object
    // changes. A new input to the answer has to join this key.
    if (v.replacedVersion == v.version && v.replacedCol == col && v.replacedRow == row && v.replacedCh == ch) return;
    v.replaced = editor::replaced_by_place(v.ed.doc, col, row, ch);
    v.replacedText = editor::replaced_text(v.replaced);
    v.replacedVersion = v.version;
    v.replacedCol = col;
    v.replacedRow = row;
    v.replacedCh = ch;
}

void clamp_camera(View& v) {
    const int mapW = v.ed.doc.width * TILE;
    const int mapH = editor::map_rows(v.ed.doc) * TILE;
    // The inner max is for a map narrower than the screen, whose right limit would fall below the
    // left one. With a screen of 320, a margin of 32 and a map of 160, the limit -128 is raised to
    // -32 and the camera stays there.
    v.camX = std::max(-SCROLL_MARGIN, std::min(v.camX, std::max(-SCROLL_MARGIN, mapW - SCREEN_W + SCROLL_MARGIN)));
    // The top limit is BAR_H further out, because the status bar covers that much of the screen.
    v.camY = std::max(-SCROLL_MARGIN - BAR_H,
                      std::min(v.camY, std::max(-SCROLL_MARGIN, mapH - SCREEN_H + SCROLL_MARGIN)));
}

namespace {

// The window's text with the clip written at (col, row), cut at the map's
// edges as a paste is.
void put_clip(const View& v, std::string& text, int col0, int row0, int cols, int rows, const editor::Clip& clip,
              int col, int row) {
    // The overlap of clip, window and map, in document cells. Without one, left reaches right or
    // top reaches bottom, and the loops write nothing.
    const int left = std::max({col, col0, 0});
    const int right = std::min({col + clip.cols, col0 + cols, v.ed.doc.width});
    const int top = std::max({row, row0, 0});
    const int bottom = std::min({row + clip.rows, row0 + rows, editor::map_rows(v.ed.doc)});
    // A row of the window's text is cols + 1 bytes long, for its newline. With cols 10, the cell 3
    // across and 2 down is at 2 * 11 + 3 = 25. The clip's rows have no newline.
    for (int r = top; r < bottom; r++)
        for (int c = left; c < right; c++)
            text[static_cast<size_t>((r - row0) * (cols + 1) + c - col0)] =
                clip.cells[static_cast<size_t>((r - row) * clip.cols + c - col)];
}

// A paste or a move of the selection shows in the window as it would leave
// the map: the cells the paste writes, the sky a move leaves behind.
void put_carried(const View& v, std::string& text, int col0, int row0, int cols, int rows) {
    if (v.drag == Drag::move) {
        // The sky goes in before the moved cells: where the new place overlaps the old one, the
        // moved cells must win.
        editor::Clip sky{v.selection.cols, v.selection.rows,
                         std::string(static_cast<size_t>(v.selection.cols) * v.selection.rows, ' ')};
        put_clip(v, text, col0, row0, cols, rows, sky, v.selection.col, v.selection.row);
        const editor::Rect to = moved_selection(v);
        put_clip(v, text, col0, row0, cols, rows, v.moving, to.col, to.row);
    } else if (v.pasting && mouse_on_map(v)) {
        put_clip(v, text, col0, row0, cols, rows, v.clip, mouse_col(v), mouse_row(v));
    }
}

// The part of the map on the screen, loaded by the game's own loader and
// drawn by its own map drawing: the cost of a frame does not grow with the
// map. Bytes that place nothing are left out, so the loader has nothing to
// say about them every frame.
void load_window(View& v) {
    constexpr int MARGIN = 4;  // the widest object reaches 3 cells into the window
    // The window starts at a multiple of WINDOW_ALIGN, rounded down, so it can start left of the
    // map. With an alignment of 4, a camera at cell 3 gives -1 and then -4.
    const int col0 = floor_div(floor_div(v.camX, TILE) - MARGIN, editor::WINDOW_ALIGN) * editor::WINDOW_ALIGN;
    const int row0 = floor_div(floor_div(v.camY, TILE) - MARGIN, editor::WINDOW_ALIGN) * editor::WINDOW_ALIGN;
    // The window ends one column past the cell that holds the first pixel beyond the screen's
    // right edge, so a partly scrolled cell is covered too.
    const int cols = floor_div(v.camX + SCREEN_W, TILE) + 2 - col0;
    const int rows = floor_div(v.camY + SCREEN_H, TILE) + 2 - row0;
    std::string text = editor::window_text(v.ed.doc, col0, row0, cols, rows);
    put_carried(v, text, col0, row0, cols, rows);
    // This comes after put_carried so that carried cells are filtered as well. Newlines stay, as
    // they part the rows.
    for (char& c : text)
        if (c != '\n' && ch_to_tile(static_cast<unsigned char>(c)) < 0) c = ' ';
    // The last frame may have left this null, so it is set again before the load and
    // put_player_at_start.
    game.player.prop = tile_to_prop(0);
    // This overwrites the game's global level every frame, so nothing else may count on that level
    // lasting while the editor draws.
    load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "editor");
    // The loaded level begins at col0, row0, so the game's scroll counts from there: with camX 0,
    // col0 -4 and a TILE of 16 it is 64.
    game.scrollX = v.camX - col0 * TILE;
    game.scrollY = v.camY - row0 * TILE;
    const bool startShown = v.hasStart && v.startCol >= col0 && v.startRow >= row0 &&
                            v.startCol < col0 + cols && v.startRow < row0 + rows;
    game.player.frame = 0;  // as a level starts, whatever a play-test left
    if (startShown) {
        game.startCol = v.startCol - col0;
        game.startRow = v.startRow - row0;
        put_player_at_start();
    } else {
        game.player.prop = nullptr;  // no start on the screen: no hero drawn
    }
}

// Each band is worked out as if its side were in view. When it is not, the width or height is zero
// or less and fill_rect drops it.
void draw_outside(const View& v) {
    const int left = -v.camX;
    const int top = -v.camY;
    const int right = v.ed.doc.width * TILE - v.camX;
    const int bottom = editor::map_rows(v.ed.doc) * TILE - v.camY;
    fill_rect(0, 0, left, SCREEN_H, OUTSIDE_COLOUR);
    fill_rect(right, 0, SCREEN_W - right, SCREEN_H, OUTSIDE_COLOUR);
    fill_rect(0, 0, SCREEN_W, top, OUTSIDE_COLOUR);
    fill_rect(0, bottom, SCREEN_W, SCREEN_H - bottom, OUTSIDE_COLOUR);
}

void draw_grid(const View& v) {
    const int right = std::min(v.ed.doc.width * TILE - v.camX, SCREEN_W);
    const int bottom = std::min(editor::map_rows(v.ed.doc) * TILE - v.camY, SCREEN_H);
    // Starts at the map's left edge or the last cell boundary at or before the screen's. With a
    // TILE of 16, camX 20 gives -20 + 16 = -4, then 12; camX -32 gives 32.
    for (int x = -v.camX + std::max(0, floor_div(v.camX, TILE)) * TILE; x < right; x += TILE)
        fill_rect(x, std::max(0, -v.camY), 1, bottom - std::max(0, -v.camY), GRID_COLOUR);
    for (int y = -v.camY + std::max(0, floor_div(v.camY, TILE)) * TILE; y < bottom; y += TILE)
        fill_rect(std::max(0, -v.camX), y, right - std::max(0, -v.camX), 1, GRID_COLOUR);
}

// Spawn markers around the actors the window placed, and the start.
void draw_markers(const View& v) {
    // Actors are placed in the window's coordinates and need game.scrollX and scrollY, while the
    // start below is in document cells and needs the camera. Mixing the two shifts the frames by
    // the window's origin.
    for (int i = 0; i < game.npcCount; i++) {
        const Actor& a = game.npcs[i];
        frame_rect(a.x - a.prop->boxX - game.scrollX, a.y - a.prop->boxY - game.scrollY, a.prop->cols * TILE,
                   a.prop->rows * TILE, ACTOR_COLOUR);
    }
    if (v.hasStart) {
        const int x = v.startCol * TILE - v.camX;
        const int y = v.startRow * TILE - v.camY;
        frame_rect(x, y, 3 * TILE, 3 * TILE, START_COLOUR);
        frame_rect(x + 1, y + 1, 3 * TILE - 2, 3 * TILE - 2, START_COLOUR);
    }
}

void draw_problem_cells(const View& v) {
    for (const levelchecks::Problem& p : v.problems) {
        // A problem with a negative column has no cells to frame.
        if (p.col < 0) continue;
        frame_rect(p.col * TILE - v.camX, p.row * TILE - v.camY, p.cols * TILE, p.rows * TILE, PROBLEM_COLOUR);
    }
}

void frame_cells(const View& v, const editor::Rect& r, const Rgb& outside, const Rgb& inside) {
    const int x = r.col * TILE - v.camX;
    const int y = r.row * TILE - v.camY;
    frame_rect(x - 1, y - 1, r.cols * TILE + 2, r.rows * TILE + 2, outside);
    frame_rect(x, y, r.cols * TILE, r.rows * TILE, inside);
}

// Each cell the placement would take away, tinted and framed in red; they
// are few, near the mouse.
void draw_replaced(View& v) {
    if (v.replaced.empty()) return;
    // Made once and kept in the View. If the surface cannot be made, the frames are still drawn
    // and the next call tries again.
    if (!v.redTint) {
        v.redTint.reset(SDL_CreateRGBSurface(SDL_SWSURFACE, TILE, TILE, 32, 0, 0, 0, 0));
        if (v.redTint) {
            SDL_FillRect(v.redTint.get(), nullptr, SDL_MapRGB(v.redTint->format, 255, 0, 0));
            SDL_SetAlpha(v.redTint.get(), SDL_SRCALPHA, 96);
        }
    }
    for (const editor::Replaced& r : v.replaced) {
        const int x = r.col * TILE - v.camX;
        const int y = r.row * TILE - v.camY;
        if (v.redTint) {
            SDL_Rect dst = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
            SDL_BlitSurface(v.redTint.get(), nullptr, screen, &dst);
        }
        frame_rect(x, y, TILE, TILE, REPLACED_COLOUR);
    }
}

void draw_object_ghost(View& v) {
    const int x = mouse_col(v) * TILE - v.camX;
    const int y = mouse_row(v) * TILE - v.camY;
    if (v.eraser) {
        frame_rect(x, y, TILE, TILE, PROBLEM_COLOUR);
        return;
    }
    const TileProp* p = current_entry(v).prop;
    // A pattern object is shown as a single cell, any other at its full cols by rows.
    const bool block = !(p->flags & TP_PATTERN);
    const int cols = block ? p->cols : 1;
    const int rows = block ? p->rows : 1;
    draw_tile_rect(p->tile, x, y, cols, rows);
    frame_rect(x, y, cols * TILE, rows * TILE, GHOST_COLOUR);
    draw_replaced(v);
}

void draw_ghost(View& v) {
    // Tested before mouse_on_map, since held_cell keeps the rectangle going while the mouse is
    // over a panel.
    if (v.drag == Drag::rect) {
        int col, row;
        held_cell(v, col, row);
        const editor::Rect r = editor::rect_between(v.rectCol, v.rectRow, col, row);
        frame_rect(r.col * TILE - v.camX, r.row * TILE - v.camY, r.cols * TILE, r.rows * TILE, RECT_COLOUR);
        return;
    }
    if (v.drag == Drag::move)
        frame_cells(v, moved_selection(v), SELECTION_COLOUR, SELECTION_INSIDE);
    else if (v.hasSelection)
        frame_cells(v, v.selection, SELECTION_COLOUR, SELECTION_INSIDE);
    // The selection's frame above is drawn wherever the mouse is; what follows needs a cell under
    // it.
    if (!mouse_on_map(v) || v.drag == Drag::select || v.drag == Drag::move) return;
    if (v.pasting) {
        frame_cells(v, {mouse_col(v), mouse_row(v), v.clip.cols, v.clip.rows}, PASTE_COLOUR, SELECTION_INSIDE);
        return;
    }
    if (v.tool == Tool::select) {
        frame_rect(mouse_col(v) * TILE - v.camX, mouse_row(v) * TILE - v.camY, TILE, TILE, SELECTION_COLOUR);
        return;
    }
    draw_object_ghost(v);
}

}  // namespace

void draw_map_window(View& v) {
    // First, because draw_map and draw_markers read the level and the scroll it sets.
    load_window(v);
    // The sky alone: the parallax background would jump with the window.
    fill_rect(0, 0, SCREEN_W, SCREEN_H, SKY_COLOUR);
    draw_map();
    // After the map, to cover what the window drew past the document's edges, and before the grid
    // and the frames, which stay on top.
    draw_outside(v);
    if (v.grid) draw_grid(v);
    draw_markers(v);
    draw_problem_cells(v);
    draw_ghost(v);
}

void draw_no_tile_sheet() {
    const char* lines[] = {"No tile sheet (gfx.png) was found: the map cannot be drawn", "Start the editor where the game's data is, or name it: --data DIR"};
    fill_rect(0, 0, SCREEN_W, SCREEN_H, OUTSIDE_COLOUR);
    // One line sits above the screen's middle and one below it; the panel adds 3 pixels over and
    // under the pair.
    const int y = SCREEN_H / 2 - LINE_H;
    fill_rect(0, y - 3, SCREEN_W, 2 * LINE_H + 6, PANEL_COLOUR);
    for (int i = 0; i < 2; i++)
        draw_status_text((SCREEN_W - status_text_width(lines[i])) / 2, y + i * LINE_H, lines[i]);
}

}  // namespace editor_view
