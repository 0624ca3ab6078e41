// Strokes: what a drag of the mouse places or erases between two motion
// events, along the line between their cells.
#include <algorithm>
#include <cstdlib>

#include "model.h"

namespace editor {

namespace {

// The rectangles are half open, so blocks side by side do not overlap: with a at column 2, two
// cells wide, and b at column 4, the test 4 < 2 + 2 fails.
bool overlap(const Rect& a, const Rect& b) {
    return a.col < b.col + b.cols && b.col < a.col + a.cols && a.row < b.row + b.rows && b.row < a.row + a.rows;
}

}  // namespace

// Bresenham's line with both ends included. err holds the running error, and dy is kept negative
// so that one pair of tests serves every slope. From (0,0) to (3,1) it gives (0,0), (1,0), (2,1),
// (3,1).
std::vector<Cell> line_cells(int col0, int row0, int col1, int row1) {
    std::vector<Cell> cells;
    const long long dx = std::llabs(static_cast<long long>(col1) - col0);
    const long long dy = -std::llabs(static_cast<long long>(row1) - row0);
    const int sx = col0 < col1 ? 1 : -1;
    const int sy = row0 < row1 ? 1 : -1;
    cells.reserve(static_cast<size_t>(std::max(dx, -dy)) + 1);
    long long err = dx + dy;
    int c = col0;
    int r = row0;
    for (;;) {
        cells.push_back({c, r});
        if (c == col1 && r == row1) break;
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            c += sx;
        }
        if (e2 <= dx) {
            err += dx;
            r += sy;
        }
    }
    return cells;
}

bool place_line(Editor& ed, int col0, int row0, int col1, int row1, int ch) {
    if (refused_byte(ch)) return false;
    const TileProp* p = block_prop(ch);
    std::vector<Rect> lineBlocks;
    // While a stroke is open its blocks outlast this call, so the next segment of the drag does
    // not lay a block over one from an earlier segment.
    std::vector<Rect>& blocks = ed.strokeOpen ? ed.strokeBlocks : lineBlocks;
    std::vector<Write> writes;
    {
        const Canvas canvas(ed.doc);
        for (const Cell& at : line_cells(col0, row0, col1, row1)) {
            if (!canvas.inside(at.col, at.row)) continue;
            if (p) {
                const Rect block{at.col, at.row, p->cols, p->rows};
                // A block two cells wide dragged right from column 0 to 4 lands at 0, 2 and 4
                // only.
                if (std::any_of(blocks.begin(), blocks.end(), [&block](const Rect& b) { return overlap(b, block); }))
                    continue;
                blocks.push_back(block);
            }
            const std::vector<Write> cells = footprint(canvas, at.col, at.row, ch);
            writes.insert(writes.end(), cells.begin(), cells.end());
        }
    }
    return write_and_record(ed, writes);
}

bool erase_line(Editor& ed, int col0, int row0, int col1, int row1) {
    return place_line(ed, col0, row0, col1, row1, ' ');
}

}  // namespace editor
