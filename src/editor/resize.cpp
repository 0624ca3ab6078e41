// The map's size: columns added or cut at a side, rows at the top or the
// bottom. A column changes each row by the bytes at its side only, and is
// recorded as that (a text splice per row), not as the rows whole.
#include <algorithm>

#include "model.h"

namespace editor {

namespace {

Line sky_row(const Document& doc, int width) { return {std::string(static_cast<size_t>(width), ' '), doc.newline}; }

// No block object is more than this many cells wide or high.
constexpr int MAX_BLOCK = 4;

// The cells in [from, to) of the row that a block cut by the map's right
// edge at `from` reaches: column and byte.
std::vector<std::pair<int, int>> completed_cells(const Canvas& canvas, int row, int from, int to) {
    std::vector<std::pair<int, int>> cells;
    const int ch = canvas.at(from - 1, row);
    if (!block_prop(ch)) return cells;
    const Object o = object_at(canvas, from - 1, row);
    for (int x = from; x < o.col + o.cols && x < to; x++) cells.push_back({x, ch});
    return cells;
}

Splice text_change(int line, int offset, std::string removed, std::string inserted) {
    Splice s;
    s.pos = line;
    s.offset = offset;
    s.removedText = std::move(removed);
    s.insertedText = std::move(inserted);
    return s;
}

std::vector<Splice> resize_splices(const Document& doc, Edge edge, int delta) {
    std::vector<Splice> splices;
    const int rows = map_rows(doc);
    const int width = std::max(doc.width, 1);
    const bool sideways = edge == Edge::left || edge == Edge::right;
    const int size = sideways ? doc.width : rows;
    const int least = sideways ? MIN_COLS : MIN_ROWS;
    if (delta == 0) return splices;
    if (delta < 0) {
        if (size <= least) return splices;
        delta = std::max(delta, least - size);
    }
    if (sideways && rows == 0) return splices;
    // Nor past the largest map that the loader loads.
    const long long cellsAfter =
        sideways ? static_cast<long long>(doc.width + static_cast<long long>(delta)) * rows
                 : static_cast<long long>(rows ? width : MIN_COLS) * (rows + static_cast<long long>(delta));
    if (delta > 0 && cellsAfter > MAX_MAP_CELLS) return splices;

    const Canvas canvas(doc);
    if (sideways) {
        const size_t cut = delta < 0 ? static_cast<size_t>(-delta) : 0;
        const size_t add = delta > 0 ? static_cast<size_t>(delta) : 0;
        for (int r = 0; r < rows; r++) {
            const int line = doc.rowLine[static_cast<size_t>(r)];
            const std::string& text = doc.lines[static_cast<size_t>(line)].text;
            const size_t length = text.size();
            if (edge == Edge::left && add) {
                splices.push_back(text_change(line, 0, "", std::string(add, ' ')));
            } else if (edge == Edge::left) {
                const size_t n = std::min(length, cut);
                // The rest of a block that the new edge cuts becomes sky.
                std::string after = text.substr(n);
                bool broken = false;
                for (int c = static_cast<int>(cut);
                     c < static_cast<int>(cut) + MAX_BLOCK && c < static_cast<int>(length); c++) {
                    if (block_prop(canvas.at(c, r)) && object_at(canvas, c, r).col < static_cast<int>(cut)) {
                        after[static_cast<size_t>(c) - cut] = ' ';
                        broken = true;
                    }
                }
                // An empty line would be no row: what is cut away whole
                // leaves one cell of sky.
                if (after.empty()) after = " ";
                Splice s;
                if (!broken)
                    splices.push_back(text_change(line, 0, text.substr(0, n), n == length ? " " : ""));
                else if (text_splice(line, text, after, s))
                    splices.push_back(std::move(s));
            } else if (add) {
                const size_t to = static_cast<size_t>(doc.width) + add;
                if (to <= length) continue;
                // A block that the old edge cut is whole again, as the loader
                // draws it.
                std::string fresh(to - length, ' ');
                for (const auto& [c, ch] : completed_cells(canvas, r, doc.width, static_cast<int>(to)))
                    fresh[static_cast<size_t>(c) - length] = static_cast<char>(ch);
                splices.push_back(text_change(line, static_cast<int>(length), "", std::move(fresh)));
            } else {
                const size_t to = static_cast<size_t>(doc.width) - cut;
                if (length > to) splices.push_back(text_change(line, static_cast<int>(to), text.substr(to), ""));
            }
        }
        return splices;
    }

    if (delta > 0) {
        std::vector<Line> fresh(static_cast<size_t>(delta), sky_row(doc, rows ? width : MIN_COLS));
        // Blocks that the old bottom edge cut are whole again.
        if (edge == Edge::bottom) {
            for (int r = std::max(rows - MAX_BLOCK + 1, 0); r < rows; r++) {
                for (int c = 0; c < doc.width; c++) {
                    if (!block_prop(canvas.at(c, r))) continue;
                    const Object o = object_at(canvas, c, r);
                    if (o.col != c || o.row != r) continue;
                    for (int k = rows - r; k < o.rows && k - (rows - r) < delta; k++)
                        for (int l = 0; l < o.cols && c + l < doc.width; l++)
                            fresh[static_cast<size_t>(k - (rows - r))].text[static_cast<size_t>(c + l)] =
                                static_cast<char>(o.ch);
                }
            }
        }
        int pos = static_cast<int>(doc.lines.size());
        if (rows > 0) pos = edge == Edge::top ? doc.rowLine.front() : doc.rowLine.back() + 1;
        splices.push_back(insert_lines(doc, pos, fresh));
        return splices;
    }
    // The rest of a block that the new top edge cuts becomes sky; then the
    // rows are cut from the bottom up, so that every splice's line number
    // still holds when it is applied.
    if (edge == Edge::top) {
        const int cut = -delta;
        for (int r = cut; r < cut + MAX_BLOCK && r < rows; r++) {
            const int line = doc.rowLine[static_cast<size_t>(r)];
            const std::string& text = doc.lines[static_cast<size_t>(line)].text;
            std::string after = text;
            for (int c = 0; c < static_cast<int>(text.size()); c++)
                if (block_prop(canvas.at(c, r)) && object_at(canvas, c, r).row < cut)
                    after[static_cast<size_t>(c)] = ' ';
            Splice s;
            if (text_splice(line, text, after, s)) splices.push_back(std::move(s));
        }
    }
    const int first = edge == Edge::top ? 0 : rows + delta;
    for (int r = first - delta - 1; r >= first; r--) {
        const int line = doc.rowLine[static_cast<size_t>(r)];
        Splice s;
        s.pos = line;
        s.removed = {doc.lines[static_cast<size_t>(line)]};
        splices.push_back(std::move(s));
    }
    return splices;
}

// The splices of one resize applied to the document and kept in `all`.
void resize_step(Document& doc, Edge edge, int delta, std::vector<Splice>& all) {
    std::vector<Splice> splices = resize_splices(doc, edge, delta);
    if (splices.empty()) return;
    apply_splices(doc, splices, true);
    all.insert(all.end(), std::make_move_iterator(splices.begin()), std::make_move_iterator(splices.end()));
}

}  // namespace

bool resize(Editor& ed, Edge edge, int delta) { return record(ed, resize_splices(ed.doc, edge, delta)); }

bool resize_to(Editor& ed, int cols, int rows, Edge sideways, Edge upDown) {
    const Edge side = sideways == Edge::left ? Edge::left : Edge::right;
    const Edge end = upDown == Edge::top ? Edge::top : Edge::bottom;
    std::vector<Splice> all;
    // Rows cut first (the history keeps them at the old width) and rows
    // added last (at the new width); a map without rows gets its rows
    // first, for the columns need rows.
    const bool rowsFirst = rows < map_rows(ed.doc) || map_rows(ed.doc) == 0;
    if (rowsFirst) resize_step(ed.doc, end, rows - map_rows(ed.doc), all);
    resize_step(ed.doc, side, cols - ed.doc.width, all);
    if (!rowsFirst) resize_step(ed.doc, end, rows - map_rows(ed.doc), all);
    return commit(ed, std::move(all));
}

}  // namespace editor
