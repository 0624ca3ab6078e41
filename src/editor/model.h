// Inside the editor's model: the history's recording, the map's cells as an
// edit sees them, and the one rule of what writing cells removes. Not for
// the view: editor.h is the interface.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "editor.h"

namespace editor {

// ---------------------------------------------------------------------------
// The history (history.cpp)
// ---------------------------------------------------------------------------

// The splices applied to the document, forward in their order or backward
// in the reverse order, and the row index brought up to date.
void apply_splices(Document& doc, const std::vector<Splice>& splices, bool forward);
// Applies the splices and records them: as a new command, or as more of the
// open stroke's. False, recording nothing, for none.
bool record(Editor& ed, std::vector<Splice> splices);
// Records splices already applied to ed.doc.
bool commit(Editor& ed, std::vector<Splice> splices);

// A text splice that turns `before` (line `line`'s text) into `after`: the
// bytes between their common start and their common end. False for equal
// texts.
bool text_splice(int line, const std::string& before, const std::string& after, Splice& out);

// New lines before line pos. A last line without a line end gets one, and
// the last new line goes without, as the file did.
Splice insert_lines(const Document& doc, int pos, std::vector<Line> lines);

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

// Bytes that no edit writes into a map row: they would end it, make it a
// comment or a setting, or (0) are no cell. Also anything outside a byte.
bool refused_byte(int ch);

// The object that a character places as a block of more than one cell;
// nullptr for a pattern, sky, a one-cell object and a byte that places
// nothing.
const TileProp* block_prop(int ch);

// An object of the map: its character and the rectangle of its block (one
// cell for all but block objects). Its cells are those of the rectangle,
// inside the grid, that hold its character.
struct Object {
    int ch = ' ';
    int col = 0;
    int row = 0;
    int cols = 1;
    int rows = 1;
};

// A grid of cells read by at(col, row): 0 outside, ' ' for sky.
// The object at a cell: a block's top-left from the runs of its byte
// through the cell, along the row and along the column, cut into blocks of
// its size from each run's first cell.
template <class Grid>
Object object_at(const Grid& grid, int col, int row) {
    Object o;
    o.ch = grid.at(col, row);
    o.col = col;
    o.row = row;
    const TileProp* p = block_prop(o.ch);
    if (!p) return o;
    const int left = grid.run_left(col, row, o.ch);
    const int top = grid.run_top(col, row, o.ch);
    o.col = left + (col - left) / p->cols * p->cols;
    o.row = top + (row - top) / p->rows * p->rows;
    o.cols = p->cols;
    o.rows = p->rows;
    return o;
}

template <class Grid>
std::vector<Cell> object_cells(const Grid& grid, const Object& o) {
    std::vector<Cell> cells;
    for (int k = 0; k < o.rows; k++)
        for (int l = 0; l < o.cols; l++)
            if (grid.at(o.col + l, o.row + k) == o.ch) cells.push_back({o.col + l, o.row + k});
    return cells;
}

// The first column of the run of ch that holds (col, row), walking left;
// and the first row of the run in the column, walking up. Grids whose runs
// can be long remember them per row and per column.
template <class Grid>
int walk_left(const Grid& grid, int col, int row, int ch) {
    while (grid.at(col - 1, row) == ch) col--;
    return col;
}
template <class Grid>
int walk_up(const Grid& grid, int col, int row, int ch) {
    while (grid.at(col, row - 1) == ch) row--;
    return row;
}

// The map's cells as an edit sees them: the document, with the edit's
// writes so far over it. Only the cells inside the map can be written; the
// rows written become text splices at the end. Runs are remembered while
// nothing is written.
class Canvas {
public:
    explicit Canvas(const Document& doc) : doc_(doc) {}
    int cols() const { return doc_.width; }
    int rows() const { return static_cast<int>(doc_.rowLine.size()); }
    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < cols() && row < rows(); }
    int at(int col, int row) const {
        if (!inside(col, row)) return 0;
        const std::string& t = text(row);
        return col < static_cast<int>(t.size()) ? static_cast<unsigned char>(t[static_cast<size_t>(col)]) : ' ';
    }
    // Inside the map only; sky past the end of a row leaves the row as it is.
    void set(int col, int row, int ch);
    int run_left(int col, int row, int ch) const;
    int run_top(int col, int row, int ch) const;
    // One text splice per row whose text changed, top row first.
    std::vector<Splice> splices() const;

private:
    const std::string& text(int row) const {
        if (!slot_.empty() && slot_[static_cast<size_t>(row)] >= 0)
            return texts_[static_cast<size_t>(slot_[static_cast<size_t>(row)])];
        return doc_.lines[static_cast<size_t>(doc_.rowLine[static_cast<size_t>(row)])].text;
    }
    const Document& doc_;
    std::vector<int> slot_;  // per row: its index in texts_, -1 while unwritten
    std::vector<std::string> texts_;
    std::vector<int> written_;                                   // the rows in texts_, in the order first written
    mutable std::unordered_map<int, std::vector<int>> rowRuns_;  // row -> each cell's run start
    mutable std::unordered_map<int, std::vector<int>> colRuns_;  // column -> each cell's run start
};

// A byte written into a cell.
struct Write {
    int col;
    int row;
    char ch;
};

// What writing the cells removes, by the one rule of editor.h: every
// object with a cell among the writes, unless each of its cells is written
// with its own byte. The writes are inside the map, each cell once.
struct Removal {
    std::vector<Replaced> removed;  // every cell of the removed objects, in reading order
    std::vector<Cell> cleared;      // those cells that the writes do not cover: they become sky
};
Removal plan_writes(const Canvas& canvas, const std::vector<Write>& writes);
// The removal's cleared cells set to sky, then the writes made.
void make_writes(Canvas& canvas, const std::vector<Write>& writes, const Removal& removal);
// Both, and the splices recorded.
bool write_and_record(Editor& ed, const std::vector<Write>& writes);

// The cells of the object ch placed with its top-left at (col, row), inside
// the map; none when (col, row) is outside.
std::vector<Write> footprint(const Canvas& canvas, int col, int row, int ch);

}  // namespace editor
