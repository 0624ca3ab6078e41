// Regions of the map: copy, delete, paste and move a rectangle's objects,
// and the flood fill of a connected area.
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "model.h"

namespace editor {

namespace {

bool in_rect(const Rect& r, int col, int row) {
    return col >= r.col && row >= r.row && static_cast<long long>(col) < static_cast<long long>(r.col) + r.cols &&
           static_cast<long long>(row) < static_cast<long long>(r.row) + r.rows;
}

// The rectangle's cells inside the map: [left, right] x [top, bottom].
struct Span {
    int left, right, top, bottom;
    bool empty() const { return left > right || top > bottom; }
};

Span span_in_map(const Canvas& canvas, const Rect& r) {
    Span s;
    s.left = static_cast<int>(std::max<long long>(r.col, 0));
    s.top = static_cast<int>(std::max<long long>(r.row, 0));
    s.right = static_cast<int>(std::min<long long>(static_cast<long long>(r.col) + r.cols - 1, canvas.cols() - 1));
    s.bottom = static_cast<int>(std::min<long long>(static_cast<long long>(r.row) + r.rows - 1, canvas.rows() - 1));
    if (r.cols < 1 || r.rows < 1) s.right = s.left - 1;
    return s;
}

// The cells of the rectangle that hold an object whose cells are all
// inside it, in reading order.
std::vector<Cell> region_cells(const Canvas& canvas, const Rect& r) {
    std::vector<Cell> cells;
    const Span s = span_in_map(canvas, r);
    if (s.empty()) return cells;
    std::unordered_map<long long, bool> blockInside;
    for (int row = s.top; row <= s.bottom; row++) {
        for (int col = s.left; col <= s.right; col++) {
            const int ch = canvas.at(col, row);
            if (ch == ' ') continue;
            if (block_prop(ch)) {
                const Object o = object_at(canvas, col, row);
                const long long key =
                    static_cast<long long>((static_cast<unsigned long long>(static_cast<unsigned int>(o.row)) << 32 |
                                            static_cast<unsigned int>(o.col)) ^
                                           (static_cast<unsigned long long>(ch) << 56));
                auto it = blockInside.find(key);
                if (it == blockInside.end()) {
                    const std::vector<Cell> own = object_cells(canvas, o);
                    const bool inside =
                        std::all_of(own.begin(), own.end(), [&r](const Cell& c) { return in_rect(r, c.col, c.row); });
                    it = blockInside.emplace(key, inside).first;
                }
                if (!it->second) continue;
            }
            cells.push_back({col, row});
        }
    }
    return cells;
}

Clip clip_of(const Canvas& canvas, const Rect& r) {
    Clip clip;
    if (r.cols < 1 || r.rows < 1 || static_cast<long long>(r.cols) * r.rows > 4 * MAX_MAP_CELLS) return clip;
    clip.cols = r.cols;
    clip.rows = r.rows;
    clip.cells.assign(static_cast<size_t>(r.cols) * static_cast<size_t>(r.rows), ' ');
    for (const Cell& c : region_cells(canvas, r))
        clip.cells[static_cast<size_t>(c.row - r.row) * static_cast<size_t>(r.cols) +
                   static_cast<size_t>(c.col - r.col)] = static_cast<char>(canvas.at(c.col, c.row));
    return clip;
}

// A clip's cells as a grid, for finding its blocks; the runs read once.
class ClipGrid {
public:
    explicit ClipGrid(const Clip& clip) : clip_(clip) {
        const size_t n = clip.cells.size();
        rowStart_.resize(n);
        colStart_.resize(n);
        for (int j = 0; j < clip.rows; j++) {
            for (int i = 0; i < clip.cols; i++) {
                const size_t k = index(i, j);
                rowStart_[k] = i > 0 && clip.cells[k] == clip.cells[k - 1] ? rowStart_[k - 1] : i;
                colStart_[k] = j > 0 && clip.cells[k] == clip.cells[index(i, j - 1)] ? colStart_[index(i, j - 1)] : j;
            }
        }
    }
    int at(int i, int j) const {
        if (i < 0 || j < 0 || i >= clip_.cols || j >= clip_.rows) return 0;
        return static_cast<unsigned char>(clip_.cells[index(i, j)]);
    }
    int run_left(int i, int j, int) const { return rowStart_[index(i, j)]; }
    int run_top(int i, int j, int) const { return colStart_[index(i, j)]; }

private:
    size_t index(int i, int j) const {
        return static_cast<size_t>(j) * static_cast<size_t>(clip_.cols) + static_cast<size_t>(i);
    }
    const Clip& clip_;
    std::vector<int> rowStart_;
    std::vector<int> colStart_;
};

bool clip_sound(const Clip& clip) {
    if (clip.cols < 1 || clip.rows < 1) return false;
    if (clip.cells.size() != static_cast<size_t>(clip.cols) * static_cast<size_t>(clip.rows)) return false;
    return std::none_of(clip.cells.begin(), clip.cells.end(),
                        [](char c) { return refused_byte(static_cast<unsigned char>(c)); });
}

// The clip's cells inside the map with its top-left at (col, row); a block
// whose top-left falls outside the map becomes sky.
std::vector<Write> paste_writes(const Canvas& canvas, const Clip& clip, int col, int row) {
    std::vector<Write> writes;
    const Span s = span_in_map(canvas, {col, row, clip.cols, clip.rows});
    if (s.empty()) return writes;
    // Only a clip reaching out left of or above the map can lose a block.
    const bool nearEdge = col < 0 || row < 0;
    std::optional<ClipGrid> grid;
    if (nearEdge) grid.emplace(clip);
    for (int r = s.top; r <= s.bottom; r++) {
        for (int c = s.left; c <= s.right; c++) {
            const int i = c - col;
            const int j = r - row;
            char ch = clip.cells[static_cast<size_t>(j) * static_cast<size_t>(clip.cols) + static_cast<size_t>(i)];
            if (nearEdge && block_prop(static_cast<unsigned char>(ch))) {
                const Object o = object_at(*grid, i, j);
                if (col + o.col < 0 || row + o.row < 0) ch = ' ';
            }
            writes.push_back({c, r, ch});
        }
    }
    return writes;
}

void write_on(Canvas& canvas, const std::vector<Write>& writes) {
    make_writes(canvas, writes, plan_writes(canvas, writes));
}

}  // namespace

Rect rect_between(int col0, int row0, int col1, int row1) {
    Rect r;
    r.col = std::min(col0, col1);
    r.row = std::min(row0, row1);
    r.cols = std::max(col0, col1) - r.col + 1;
    r.rows = std::max(row0, row1) - r.row + 1;
    return r;
}

Clip copy_region(const Document& doc, const Rect& r) { return clip_of(Canvas(doc), r); }

bool delete_region(Editor& ed, const Rect& r) {
    std::vector<Write> writes;
    for (const Cell& c : region_cells(Canvas(ed.doc), r)) writes.push_back({c.col, c.row, ' '});
    return write_and_record(ed, writes);
}

bool paste(Editor& ed, const Clip& clip, int col, int row) {
    if (!clip_sound(clip)) return false;
    Canvas canvas(ed.doc);
    return write_and_record(ed, paste_writes(canvas, clip, col, row));
}

bool move_region(Editor& ed, const Rect& r, int dcols, int drows) {
    if (dcols == 0 && drows == 0) return false;
    Canvas canvas(ed.doc);
    const Clip clip = clip_of(canvas, r);
    if (clip.cells.empty()) return false;
    std::vector<Write> vacate;
    for (const Cell& c : region_cells(canvas, r)) vacate.push_back({c.col, c.row, ' '});
    write_on(canvas, vacate);
    const long long col = static_cast<long long>(r.col) + dcols;
    const long long row = static_cast<long long>(r.row) + drows;
    if (col > -static_cast<long long>(r.cols) && row > -static_cast<long long>(r.rows) && col < canvas.cols() &&
        row < canvas.rows())
        write_on(canvas, paste_writes(canvas, clip, static_cast<int>(col), static_cast<int>(row)));
    return record(ed, canvas.splices());
}

bool flood_fill(Editor& ed, int col, int row, int ch) {
    if (refused_byte(ch) || block_prop(ch)) return false;
    Canvas canvas(ed.doc);
    if (!canvas.inside(col, row)) return false;
    const int from = canvas.at(col, row);
    // A NUL byte of a hand-made file reads as the outside of the map: its
    // area would have no end.
    if (from == ch || from == 0) return false;
    // A block's byte: the cells go through the one rule, in case a block
    // of a hand-made file reaches beyond the area.
    const bool blocks = block_prop(from) != nullptr;
    std::vector<Write> writes;
    // Scan lines: each run of the area's byte along a row is filled, and
    // the runs above and below it are to be done.
    std::vector<Cell> todo{{col, row}};
    while (!todo.empty()) {
        const Cell at = todo.back();
        todo.pop_back();
        if (canvas.at(at.col, at.row) != from) continue;
        int left = at.col;
        while (canvas.at(left - 1, at.row) == from) left--;
        int right = at.col;
        while (canvas.at(right + 1, at.row) == from) right++;
        for (int c = left; c <= right; c++) {
            canvas.set(c, at.row, ch);
            if (blocks) writes.push_back({c, at.row, static_cast<char>(ch)});
        }
        for (const int r : {at.row - 1, at.row + 1}) {
            for (int c = left; c <= right; c++)
                if (canvas.at(c, r) == from && canvas.at(c - 1, r) != from) todo.push_back({c, r});
            // A run that starts left of this one is reached at its cell
            // above or below `left`.
            if (canvas.at(left, r) == from && canvas.at(left - 1, r) == from) todo.push_back({left, r});
        }
    }
    if (blocks) return write_and_record(ed, writes);
    return record(ed, canvas.splices());
}

}  // namespace editor
