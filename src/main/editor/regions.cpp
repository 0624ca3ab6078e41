// Regions of the map: the selection made with the select tool or a
// Shift+drag, its copy, cut, deletion and moves, and the paste that follows
// the mouse until a click places it. The cells move in the model, one
// command each; the view keeps the selection's rectangle and the cells
// copied.
#include <algorithm>

#include "view.h"

namespace editor_view {

namespace {

// The part of the rectangle on the map; false when none of it is.
bool within_map(const View& v, editor::Rect& r) {
    const int left = std::max(r.col, 0);
    const int top = std::max(r.row, 0);
    const int right = std::min(r.col + r.cols, v.ed.doc.width);
    const int bottom = std::min(r.row + r.rows, editor::map_rows(v.ed.doc));
    if (right <= left || bottom <= top) return false;
    r = {left, top, right - left, bottom - top};
    return true;
}

void select_rect(View& v, editor::Rect r) {
    v.hasSelection = within_map(v, r);
    if (v.hasSelection) v.selection = r;
}

bool inside(const editor::Rect& r, int col, int row) {
    return col >= r.col && col < r.col + r.cols && row >= r.row && row < r.row + r.rows;
}

bool need_selection(View& v) {
    if (!v.hasSelection) say(v, "Nothing selected: S and a drag, or Shift+drag, selects a region");
    return v.hasSelection;
}

std::string size_text(int cols, int rows) { return std::to_string(cols) + " x " + std::to_string(rows); }

}  // namespace

void select_press(View& v) {
    const int col = mouse_col(v);
    const int row = mouse_row(v);
    v.pasting = false;
    v.dragButton = SDL_BUTTON_LEFT;
    if (v.hasSelection && inside(v.selection, col, row)) {
        v.drag = Drag::move;
        v.moveCol = col;
        v.moveRow = row;
        v.moving = editor::copy_region(v.ed.doc, v.selection);
        return;
    }
    v.drag = Drag::select;
    v.rectCol = col;
    v.rectRow = row;
    select_rect(v, editor::rect_between(col, row, col, row));
}

void select_motion(View& v) {
    if (v.drag != Drag::select) return;
    int col, row;
    held_cell(v, col, row);
    select_rect(v, editor::rect_between(v.rectCol, v.rectRow, col, row));
}

void select_release(View& v) {
    if (v.drag == Drag::move) {
        const editor::Rect to = moved_selection(v);
        move_selection(v, to.col - v.selection.col, to.row - v.selection.row);
        v.moving = {};
    }
}

void move_selection(View& v, int dcols, int drows) {
    if (!need_selection(v) || (dcols == 0 && drows == 0)) return;
    if (editor::move_region(v.ed, v.selection, dcols, drows)) changed(v);
    editor::Rect to = v.selection;
    to.col += dcols;
    to.row += drows;
    select_rect(v, to);
}

void copy_selection(View& v) {
    if (!need_selection(v)) return;
    v.clip = editor::copy_region(v.ed.doc, v.selection);
    say(v, "Copied " + size_text(v.clip.cols, v.clip.rows) + ": Ctrl+V pastes");
}

void cut_selection(View& v) {
    if (!need_selection(v)) return;
    v.clip = editor::copy_region(v.ed.doc, v.selection);
    if (editor::delete_region(v.ed, v.selection)) changed(v);
    say(v, "Cut " + size_text(v.clip.cols, v.clip.rows) + ": Ctrl+V pastes");
}

void delete_selection(View& v) {
    if (need_selection(v) && editor::delete_region(v.ed, v.selection)) changed(v);
}

void select_all(View& v) { select_rect(v, {0, 0, v.ed.doc.width, editor::map_rows(v.ed.doc)}); }

void start_paste(View& v) {
    if (v.clip.cols == 0) {
        say(v, "Nothing to paste: Ctrl+C or Ctrl+X a selection first");
        return;
    }
    v.pasting = true;
}

// The pasted cells become the selection, to be moved on at once.
void place_paste(View& v) {
    const int col = mouse_col(v);
    const int row = mouse_row(v);
    if (editor::paste(v.ed, v.clip, col, row)) changed(v);
    v.pasting = false;
    select_rect(v, {col, row, v.clip.cols, v.clip.rows});
}

bool drop_paste_or_selection(View& v) {
    if (v.pasting) {
        v.pasting = false;
        return true;
    }
    if (v.hasSelection) {
        v.hasSelection = false;
        return true;
    }
    return false;
}

}  // namespace editor_view
