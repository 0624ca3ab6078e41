// The objects of the map and the one rule of what writing cells removes:
// placing, erasing and filling, and the words for what a placement
// replaces.
#include <algorithm>
#include <map>
#include <unordered_set>

#include "model.h"

namespace editor {

namespace {

// A walk longer than this reads the whole row's (or column's) runs once.
constexpr int SHORT_WALK = 32;

// The row fills the high 32 bits and the column the low 32, so column 3 of row 2 gives 2 * 2^32 +
// 3. Both pass through unsigned int first, because a negative column would otherwise sign-extend
// and overwrite the row's half.
long long cell_key(int col, int row) {
    return static_cast<long long>((static_cast<unsigned long long>(static_cast<unsigned int>(row)) << 32) |
                                  static_cast<unsigned int>(col));
}

// An object by its top-left and its byte.
long long object_key(const Object& o) {
    // The byte is mixed into the top eight bits, which belong to the row's half of the key. Keys
    // of different objects stay distinct as long as rows are in the range 0 to 2^24 - 1.
    return cell_key(o.col, o.row) ^ static_cast<long long>(static_cast<unsigned long long>(o.ch) << 56);
}

// The bytes written, by cell: an array over the writes' bounding box when
// they fill enough of it, a hash map when they are few and spread out (a
// long diagonal line).
class WrittenCells {
public:
    explicit WrittenCells(const std::vector<Write>& writes) {
        // The bounding box starts from writes[0], so an empty list has to leave here. Both
        // containers then stay empty and get() answers -1 for every cell.
        if (writes.empty()) return;
        int left = writes[0].col, right = left, top = writes[0].row, bottom = top;
        for (const Write& w : writes) {
            left = std::min(left, w.col);
            right = std::max(right, w.col);
            top = std::min(top, w.row);
            bottom = std::max(bottom, w.row);
        }
        const long long area = static_cast<long long>(right - left + 1) * (bottom - top + 1);
        // A diagonal of 60 writes spans 3600 cells, under its limit of 4336, and uses the array.
        // One of 100 writes spans 10000 against 4496 and uses the map. In both forms a later write
        // to the same cell replaces an earlier one.
        if (area <= 4 * static_cast<long long>(writes.size()) + 4096) {
            left_ = left;
            top_ = top;
            cols_ = right - left + 1;
            rows_ = bottom - top + 1;
            // The elements are short rather than char so that -1 stays apart from all the byte
            // values 0 to 255.
            dense_.assign(static_cast<size_t>(area), -1);
            for (const Write& w : writes)
                dense_[static_cast<size_t>(w.row - top_) * static_cast<size_t>(cols_) +
                       static_cast<size_t>(w.col - left_)] = static_cast<unsigned char>(w.ch);
        } else {
            sparse_.reserve(writes.size());
            for (const Write& w : writes) sparse_[cell_key(w.col, w.row)] = static_cast<unsigned char>(w.ch);
        }
    }
    // The byte written into the cell; -1 for none.
    int get(int col, int row) const {
        // A non-empty array marks the dense form, since its area is at least one cell whenever it
        // is chosen.
        if (!dense_.empty()) {
            if (col < left_ || row < top_ || col >= left_ + cols_ || row >= top_ + rows_) return -1;
            return dense_[static_cast<size_t>(row - top_) * static_cast<size_t>(cols_) +
                          static_cast<size_t>(col - left_)];
        }
        const auto it = sparse_.find(cell_key(col, row));
        return it == sparse_.end() ? -1 : it->second;
    }

private:
    int left_ = 0, top_ = 0, cols_ = 0, rows_ = 0;
    std::vector<short> dense_;
    std::unordered_map<long long, int> sparse_;
};

// The run starts of every cell of a line of cells, read by at(i).
template <class At>
std::vector<int> run_starts(int count, const At& at) {
    // A negative count would turn into a huge size in the cast, so it is raised to zero. A cell
    // equal to the one before it inherits that cell's start, which makes one pass enough: the
    // bytes "aabbb" give 0, 0, 2, 2, 2.
    std::vector<int> starts(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; i++)
        starts[static_cast<size_t>(i)] = i > 0 && at(i) == at(i - 1) ? starts[static_cast<size_t>(i - 1)] : i;
    return starts;
}

// A grid of the cells that a list of Replaced holds, for counting their
// blocks by the same rule that found them.
struct ReplacedGrid {
    std::map<long long, int> cells;
    // A cell that is not in the list reads as 0, which no entry from plan_writes holds, so a run
    // ends at the edge of what was replaced.
    int at(int col, int row) const {
        const auto it = cells.find(cell_key(col, row));
        return it == cells.end() ? 0 : it->second;
    }
    int run_left(int col, int row, int ch) const { return walk_left(*this, col, row, ch); }
    int run_top(int col, int row, int ch) const { return walk_up(*this, col, row, ch); }
};

// Where the palette lists a character: the order of equal counts.
int palette_rank(const std::vector<PaletteEntry>& entries, int ch) {
    for (size_t i = 0; i < entries.size(); i++)
        if (entries[i].ch == ch) return static_cast<int>(i);
    // Characters missing from the palette come after all the listed ones, ordered among themselves
    // by byte.
    return static_cast<int>(entries.size()) + ch;
}

}  // namespace

// A space passes, and erase() depends on that. Zero is refused because a cell reading 0 counts as
// outside the map.
bool refused_byte(int ch) { return ch <= 0 || ch > 255 || ch == '\n' || ch == '\r' || ch == '"' || ch == '='; }

// Null means "treat as one cell": callers get it for patterns, for 1 x 1 tiles, for bytes without
// a tile and for the 0 read outside the map. A non-null result therefore covers more than one
// cell.
const TileProp* block_prop(int ch) {
    if (ch <= 0 || ch > 255) return nullptr;
    const TileProp* p = tile_to_prop(ch_to_tile(ch));
    if (!p || (p->flags & TP_PATTERN) || (p->cols <= 1 && p->rows <= 1)) return nullptr;
    return p;
}

// ---------------------------------------------------------------------------
// The canvas
// ---------------------------------------------------------------------------

void Canvas::set(int col, int row, int ch) {
    if (!inside(col, row)) return;
    // Leaving before any state changes keeps the cached runs valid and the row uncopied when
    // nothing differs.
    if (at(col, row) == ch) return;
    // One changed cell can split or join runs both along its row and down its column, so both
    // caches go.
    if (!rowRuns_.empty()) rowRuns_.clear();
    if (!colRuns_.empty()) colRuns_.clear();
    if (slot_.empty()) slot_.assign(static_cast<size_t>(rows()), -1);
    int& slot = slot_[static_cast<size_t>(row)];
    // A row's text is copied on its first real change, and later changes reuse the copy. texts_
    // and written_ grow together, so texts_[i] always belongs to row written_[i], and each row is
    // listed once.
    if (slot < 0) {
        slot = static_cast<int>(texts_.size());
        texts_.push_back(doc_.lines[static_cast<size_t>(doc_.rowLine[static_cast<size_t>(row)])].text);
        written_.push_back(row);
    }
    std::string& t = texts_[static_cast<size_t>(slot)];
    // A line may be shorter than the map is wide. Writing column 8 of a 5-character line extends
    // it to 9, with spaces in columns 5 to 7.
    if (col >= static_cast<int>(t.size())) t.resize(static_cast<size_t>(col) + 1, ' ');
    t[static_cast<size_t>(col)] = static_cast<char>(ch);
}

// The cell itself must already hold ch, or the walk and the cached answer could disagree. In a run
// starting at column 10, a call for column 15 walks five cells and returns 10. A call for column
// 42 uses up all 32 steps and reads the start from the row's cache, which is built on first need
// and dropped by set().
int Canvas::run_left(int col, int row, int ch) const {
    int c = col;
    for (int n = 0; n < SHORT_WALK; n++) {
        if (at(c - 1, row) != ch) return c;
        c--;
    }
    auto it = rowRuns_.find(row);
    if (it == rowRuns_.end())
        it = rowRuns_.emplace(row, run_starts(cols(), [this, row](int i) { return at(i, row); })).first;
    return it->second[static_cast<size_t>(col)];
}

// The same scheme as run_left, turned to columns: the cache is keyed by column and indexed by row.
int Canvas::run_top(int col, int row, int ch) const {
    int r = row;
    for (int n = 0; n < SHORT_WALK; n++) {
        if (at(col, r - 1) != ch) return r;
        r--;
    }
    auto it = colRuns_.find(col);
    if (it == colRuns_.end())
        it = colRuns_.emplace(col, run_starts(rows(), [this, col](int i) { return at(col, i); })).first;
    return it->second[static_cast<size_t>(row)];
}

std::vector<Splice> Canvas::splices() const {
    // written_ is in the order the rows were first touched, so a sorted copy gives the splices
    // from top to bottom.
    std::vector<int> rows = written_;
    std::sort(rows.begin(), rows.end());
    std::vector<Splice> out;
    for (int row : rows) {
        const int line = doc_.rowLine[static_cast<size_t>(row)];
        Splice s;
        if (text_splice(line, doc_.lines[static_cast<size_t>(line)].text,
                        texts_[static_cast<size_t>(slot_[static_cast<size_t>(row)])], s))
            out.push_back(std::move(s));
    }
    return out;
}

// ---------------------------------------------------------------------------
// The rule
// ---------------------------------------------------------------------------

Removal plan_writes(const Canvas& canvas, const std::vector<Write>& writes) {
    // Only reads the canvas, so it must run before the writes are made. An object survives only if
    // each of its cells is rewritten with its own byte; otherwise all of it goes. With a 2 x 2
    // block at column 4, row 2, a coin written at column 5, row 3 reports four cells removed and
    // three cleared.
    Removal removal;
    const WrittenCells written(writes);
    std::unordered_set<long long> blocksSeen;
    for (const Write& w : writes) {
        const int old = canvas.at(w.col, w.row);
        if (old == ' ' || old == 0) continue;
        const Object o = object_at(canvas, w.col, w.row);
        const bool block = o.cols > 1 || o.rows > 1;
        // Many writes can hit the same block; the first one settles it for all its cells.
        if (block && !blocksSeen.insert(object_key(o)).second) continue;
        const std::vector<Cell> cells = block ? object_cells(canvas, o) : std::vector<Cell>{{w.col, w.row}};
        const bool kept =
            std::all_of(cells.begin(), cells.end(), [&](const Cell& c) { return written.get(c.col, c.row) == o.ch; });
        if (kept) continue;
        for (const Cell& c : cells) {
            removal.removed.push_back({c.col, c.row, o.ch});
            // Cells that get a new byte are left out, so clearing never touches a written cell.
            if (written.get(c.col, c.row) < 0) removal.cleared.push_back(c);
        }
    }
    // Reading order, each cell once (odd blocks of a hand-made file can
    // share cells).
    auto& r = removal.removed;
    std::sort(r.begin(), r.end(),
              [](const Replaced& a, const Replaced& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    // unique() drops only neighbours, so it relies on the sort just above.
    r.erase(std::unique(r.begin(), r.end(),
                        [](const Replaced& a, const Replaced& b) { return a.row == b.row && a.col == b.col; }),
            r.end());
    return removal;
}

// The removal must come from these same writes and from the canvas as it was before them.
void make_writes(Canvas& canvas, const std::vector<Write>& writes, const Removal& removal) {
    for (const Cell& c : removal.cleared) canvas.set(c.col, c.row, ' ');
    // Without the cast, a byte above 127 could arrive as a negative number where char is signed.
    for (const Write& w : writes) canvas.set(w.col, w.row, static_cast<unsigned char>(w.ch));
}

bool write_and_record(Editor& ed, const std::vector<Write>& writes) {
    if (writes.empty()) return false;
    Canvas canvas(ed.doc);
    // The plan is an argument, so it is complete before make_writes changes the first cell.
    make_writes(canvas, writes, plan_writes(canvas, writes));
    return record(ed, canvas.splices());
}

std::vector<Write> footprint(const Canvas& canvas, int col, int row, int ch) {
    std::vector<Write> writes;
    // The top-left cell has to be inside the map, or nothing is written. A block reaching past the
    // right or bottom edge is cut there instead: a 3 x 2 block in the last column keeps only its
    // left column.
    if (!canvas.inside(col, row)) return writes;
    const TileProp* p = block_prop(ch);
    const int cols = p ? p->cols : 1;
    const int rows = p ? p->rows : 1;
    for (int k = 0; k < rows; k++)
        for (int l = 0; l < cols; l++)
            if (canvas.inside(col + l, row + k)) writes.push_back({col + l, row + k, static_cast<char>(ch)});
    return writes;
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------

bool place(Editor& ed, int col, int row, int ch) {
    if (refused_byte(ch)) return false;
    std::vector<Write> writes;
    {
        const Canvas canvas(ed.doc);
        writes = footprint(canvas, col, row, ch);
    }
    if (writes.empty()) return false;
    if (ed.strokeOpen) {
        // Records the block's full size, even where the footprint was cut at the map's edge.
        if (const TileProp* p = block_prop(ch)) ed.strokeBlocks.push_back({col, row, p->cols, p->rows});
    }
    return write_and_record(ed, writes);
}

// Writing a space over part of a block makes plan_writes clear the rest of it as well.
bool erase(Editor& ed, int col, int row) { return place(ed, col, row, ' '); }

bool fill(Editor& ed, int col0, int row0, int col1, int row1, int ch) {
    if (refused_byte(ch)) return false;
    // The corners may come in any order and lie outside the map: columns 7 and -2 become 0 to 7. A
    // rectangle wholly outside ends with left > right or top > bottom.
    const int left = std::max(std::min(col0, col1), 0);
    const int right = std::min(std::max(col0, col1), ed.doc.width - 1);
    const int top = std::max(std::min(row0, row1), 0);
    const int bottom = std::min(std::max(row0, row1), map_rows(ed.doc) - 1);
    if (left > right || top > bottom) return false;
    const Canvas canvas(ed.doc);
    std::vector<Write> writes;
    const TileProp* p = block_prop(ch);
    if (!p) {
        for (int r = top; r <= bottom; r++)
            for (int c = left; c <= right; c++) writes.push_back({c, r, static_cast<char>(ch)});
        return write_and_record(ed, writes);
    }
    // Whole blocks side by side from the top-left corner, sky in the rest.
    const int across = std::max(1, (right - left + 1) / p->cols);
    // Division drops the remainder, but at least one block is placed even in a smaller rectangle.
    // With 3-column blocks, a width of 7 holds two and leaves one column of sky; a width of 1
    // still gets a whole block, reaching beyond the rectangle.
    const int down = std::max(1, (bottom - top + 1) / p->rows);
    const int blockRight = left + across * p->cols - 1;
    const int blockBottom = top + down * p->rows - 1;
    for (int r = top; r <= std::max(bottom, blockBottom); r++) {
        for (int c = left; c <= std::max(right, blockRight); c++) {
            const bool inBlock = c <= blockRight && r <= blockBottom;
            const bool inRect = c <= right && r <= bottom;
            // The loops cover the box around both areas, so a corner can lie in neither. For a 7 x
            // 1 rectangle and 3 x 2 blocks, the seventh cell of the second row is such a corner
            // and keeps its content.
            if ((inBlock || inRect) && canvas.inside(c, r))
                writes.push_back({c, r, inBlock ? static_cast<char>(ch) : ' '});
        }
    }
    return write_and_record(ed, writes);
}

std::vector<Replaced> replaced_by_place(const Document& doc, int col, int row, int ch) {
    if (refused_byte(ch)) return {};
    const Canvas canvas(doc);
    // Runs the same footprint and plan as place(), but makes no writes, so the document stays as
    // it is.
    return plan_writes(canvas, footprint(canvas, col, row, ch)).removed;
}

std::string replaced_text(const std::vector<Replaced>& replaced) {
    if (replaced.empty()) return "";
    ReplacedGrid grid;
    // The grid has to be complete before the first object_at, which looks at neighbouring cells to
    // find a block's extent.
    for (const Replaced& r : replaced) grid.cells[cell_key(r.col, r.row)] = r.ch;
    // Objects per character: a block once, a pattern's cell each.
    std::map<int, int> counts;
    std::unordered_set<long long> blocksSeen;
    for (const Replaced& r : replaced) {
        const Object o = object_at(grid, r.col, r.row);
        if ((o.cols > 1 || o.rows > 1) && !blocksSeen.insert(object_key(o)).second) continue;
        counts[o.ch]++;
    }
    const std::vector<PaletteEntry> entries = palette();
    // A map is ordered by its key, so the pairs are copied out to sort them by count, largest
    // first, with palette order deciding ties.
    std::vector<std::pair<int, int>> order(counts.begin(), counts.end());
    std::sort(order.begin(), order.end(), [&entries](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        return a.second != b.second ? a.second > b.second
                                    : palette_rank(entries, a.first) < palette_rank(entries, b.first);
    });
    // Counts of 3 for '+' and 1 for 'j' give "replaces 3 coin, 1 tree"; names stay singular.
    std::string text = "replaces ";
    for (size_t i = 0; i < order.size(); i++) {
        if (i > 0) text += ", ";
        text += std::to_string(order[i].second) + " " + object_name(order[i].first);
    }
    return text;
}

int pick(const Document& doc, int col, int row) {
    const int own = cell(doc, col, row);
    // Outside the map there is nothing to pick, so the answer is the same as for sky.
    if (own == 0) return ' ';
    if (own != ' ') return own;
    // Nearest first: a block object that starts up to two cells up or left.
    for (int k = 0; k < 3; k++) {
        for (int l = 0; l < 3; l++) {
            const int ch = cell(doc, col - l, row - k);
            const TileProp* p = block_prop(ch);
            // The block must be large enough to reach the picked cell. One of 2 x 1 at column 4,
            // row 6 is found from column 5, row 6 (l = 1, k = 0), but not from row 7, where k = 1
            // is not below its one row.
            if (p && p->cols > l && p->rows > k) return ch;
        }
    }
    return ' ';
}

}  // namespace editor
