// The editing operations as commands: each records the lines it replaced
// and the lines it put in their place, so that undo and redo give back the
// file byte for byte.
#include <algorithm>
#include <map>

#include "editor.h"

namespace editor {

namespace {

// Line replacements that keep every line a map row or not leave the rows
// where they were: only the width can change.
bool keeps_rows(const Splice& s) {
    return s.removed.size() == 1 && s.inserted.size() == 1 &&
           is_map_line(s.removed[0].text) == is_map_line(s.inserted[0].text);
}

void replace_lines(Document& doc, int pos, const std::vector<Line>& out, const std::vector<Line>& in) {
    if (out.size() == 1 && in.size() == 1) {
        doc.lines[pos] = in[0];
        return;
    }
    const auto at = doc.lines.begin() + pos;
    doc.lines.erase(at, at + static_cast<long>(out.size()));
    doc.lines.insert(doc.lines.begin() + pos, in.begin(), in.end());
}

void reindex(Document& doc, const Command& c) {
    if (std::all_of(c.splices.begin(), c.splices.end(), keeps_rows)) {
        doc.width = 0;
        for (int line : doc.rowLine) doc.width = std::max(doc.width, static_cast<int>(doc.lines[line].text.size()));
    } else {
        index_rows(doc);
    }
}

void apply_forward(Document& doc, const Command& c) {
    for (const Splice& s : c.splices) replace_lines(doc, s.pos, s.removed, s.inserted);
    reindex(doc, c);
}

void apply_backward(Document& doc, const Command& c) {
    for (auto s = c.splices.rbegin(); s != c.splices.rend(); ++s) replace_lines(doc, s->pos, s->inserted, s->removed);
    reindex(doc, c);
}

// Applies the splices and records them: as a new command, or as more of the
// open stroke's.
bool record(Editor& ed, std::vector<Splice> splices) {
    if (splices.empty()) return false;
    Command c;
    c.splices = std::move(splices);
    apply_forward(ed.doc, c);
    ed.undone.clear();
    if (ed.strokeOpen && ed.strokeStarted) {
        Command& open = ed.done.back();
        open.splices.insert(open.splices.end(), std::make_move_iterator(c.splices.begin()),
                            std::make_move_iterator(c.splices.end()));
        open.id = ed.nextId++;
        return true;
    }
    c.id = ed.nextId++;
    ed.done.push_back(std::move(c));
    ed.strokeStarted = ed.strokeOpen;
    return true;
}

struct CellWrite {
    int col;
    int row;
    char ch;
};

// One splice per row that changes; cells past a short row's end extend it
// with sky.
std::vector<Splice> write_cells(const Document& doc, const std::vector<CellWrite>& writes) {
    std::map<int, Line> rows;
    for (const CellWrite& w : writes) {
        if (w.row < 0 || w.row >= map_rows(doc) || w.col < 0 || w.col >= doc.width) continue;
        const int line = doc.rowLine[w.row];
        auto it = rows.find(line);
        if (it == rows.end()) it = rows.emplace(line, doc.lines[line]).first;
        std::string& text = it->second.text;
        if (w.col >= static_cast<int>(text.size())) {
            if (w.ch == ' ') continue;
            text.resize(static_cast<size_t>(w.col) + 1, ' ');
        }
        text[w.col] = w.ch;
    }
    std::vector<Splice> splices;
    for (auto& [line, changed] : rows) {
        if (changed.text == doc.lines[line].text) continue;
        splices.push_back({line, {doc.lines[line]}, {std::move(changed)}});
    }
    return splices;
}

// The object that a character places as a block of cells; none for a
// pattern, for sky and for a byte that places nothing.
const TileProp* block_prop(int ch) {
    const int tile = ch_to_tile(ch);
    const TileProp* p = tile_to_prop(tile);
    if (!p || (p->flags & TP_PATTERN)) return nullptr;
    return p;
}

Line sky_row(const Document& doc, int width) { return {std::string(static_cast<size_t>(width), ' '), doc.newline}; }

// New lines before line pos. A last line without a line end gets one, and
// the last new line goes without, as the file did.
Splice insert_lines(const Document& doc, int pos, std::vector<Line> rows) {
    const int count = static_cast<int>(doc.lines.size());
    if (pos > 0 && pos == count && doc.lines[pos - 1].end.empty()) {
        Line last = doc.lines[pos - 1];
        last.end = doc.newline;
        rows.back().end.clear();
        rows.insert(rows.begin(), last);
        return {pos - 1, {doc.lines[pos - 1]}, std::move(rows)};
    }
    return {pos, {}, std::move(rows)};
}

std::vector<Splice> resize_splices(const Document& doc, Edge edge, int delta) {
    std::vector<Splice> splices;
    const int rows = map_rows(doc);
    const int width = std::max(doc.width, 1);
    const bool sideways = edge == Edge::left || edge == Edge::right;
    const int size = sideways ? doc.width : rows;
    const int least = sideways ? MIN_COLS : MIN_ROWS;
    if (delta < 0) {
        if (size <= least) return splices;
        delta = std::max(delta, least - size);
    }
    if (sideways && rows == 0) return splices;

    if (sideways) {
        for (int r = 0; r < rows; r++) {
            const int line = doc.rowLine[r];
            Line changed = doc.lines[line];
            std::string& text = changed.text;
            if (edge == Edge::left && delta > 0) {
                text.insert(0, static_cast<size_t>(delta), ' ');
            } else if (edge == Edge::left) {
                text.erase(0, std::min(text.size(), static_cast<size_t>(-delta)));
                if (text.empty()) text = " ";  // an empty line would be no row
            } else if (delta > 0) {
                text.resize(static_cast<size_t>(doc.width + delta), ' ');
            } else if (static_cast<int>(text.size()) > doc.width + delta) {
                text.resize(static_cast<size_t>(doc.width + delta));
            }
            if (text != doc.lines[line].text) splices.push_back({line, {doc.lines[line]}, {std::move(changed)}});
        }
        return splices;
    }

    if (delta > 0) {
        const std::vector<Line> fresh(static_cast<size_t>(delta), sky_row(doc, rows ? width : MIN_COLS));
        int pos = static_cast<int>(doc.lines.size());
        if (rows > 0) pos = edge == Edge::top ? doc.rowLine.front() : doc.rowLine.back() + 1;
        splices.push_back(insert_lines(doc, pos, fresh));
        return splices;
    }
    // Rows cut from the bottom up, so that every splice's line number still
    // holds when it is applied.
    const int first = edge == Edge::top ? 0 : rows + delta;
    for (int r = first - delta - 1; r >= first; r--) {
        const int line = doc.rowLine[r];
        splices.push_back({line, {doc.lines[line]}, {}});
    }
    return splices;
}

}  // namespace

Editor make_editor(Document doc) {
    Editor ed;
    ed.doc = std::move(doc);
    return ed;
}

bool dirty(const Editor& ed) { return (ed.done.empty() ? 0 : ed.done.back().id) != ed.savedId; }

void mark_saved(Editor& ed) { ed.savedId = ed.done.empty() ? 0 : ed.done.back().id; }

void begin_stroke(Editor& ed) {
    ed.strokeOpen = true;
    ed.strokeStarted = false;
}

void end_stroke(Editor& ed) {
    ed.strokeOpen = false;
    ed.strokeStarted = false;
}

bool place(Editor& ed, int col, int row, int ch) {
    const TileProp* p = block_prop(ch);
    const int cols = p ? p->cols : 1;
    const int rows = p ? p->rows : 1;
    std::vector<CellWrite> writes;
    for (int k = 0; k < rows; k++)
        for (int l = 0; l < cols; l++) writes.push_back({col + l, row + k, static_cast<char>(ch)});
    return record(ed, write_cells(ed.doc, writes));
}

bool erase(Editor& ed, int col, int row) {
    const int ch = cell(ed.doc, col, row);
    if (ch == 0 || ch == ' ') return false;
    const TileProp* p = block_prop(ch);
    int left = col;
    int top = row;
    // The block's top-left: back over its own character, at most its size.
    if (p) {
        while (left > col - p->cols + 1 && cell(ed.doc, left - 1, row) == ch) left--;
        while (top > row - p->rows + 1 && cell(ed.doc, left, top - 1) == ch) top--;
    }
    const int cols = p ? p->cols : 1;
    const int rows = p ? p->rows : 1;
    std::vector<CellWrite> writes;
    for (int k = 0; k < rows; k++)
        for (int l = 0; l < cols; l++)
            if (cell(ed.doc, left + l, top + k) == ch) writes.push_back({left + l, top + k, ' '});
    return record(ed, write_cells(ed.doc, writes));
}

bool fill(Editor& ed, int col0, int row0, int col1, int row1, int ch) {
    const int left = std::max(std::min(col0, col1), 0);
    const int right = std::min(std::max(col0, col1), ed.doc.width - 1);
    const int top = std::max(std::min(row0, row1), 0);
    const int bottom = std::min(std::max(row0, row1), map_rows(ed.doc) - 1);
    std::vector<CellWrite> writes;
    for (int r = top; r <= bottom; r++)
        for (int c = left; c <= right; c++) writes.push_back({c, r, static_cast<char>(ch)});
    return record(ed, write_cells(ed.doc, writes));
}

bool resize(Editor& ed, Edge edge, int delta) {
    if (delta == 0) return false;
    return record(ed, resize_splices(ed.doc, edge, delta));
}

bool replace_document(Editor& ed, const Document& doc) {
    if (document_bytes(doc) == document_bytes(ed.doc)) return false;
    std::vector<Splice> splices;
    splices.push_back({0, ed.doc.lines, doc.lines});
    const bool changed = record(ed, std::move(splices));
    ed.doc.newline = doc.newline;
    return changed;
}

bool undo(Editor& ed) {
    end_stroke(ed);
    if (ed.done.empty()) return false;
    apply_backward(ed.doc, ed.done.back());
    ed.undone.push_back(std::move(ed.done.back()));
    ed.done.pop_back();
    return true;
}

bool redo(Editor& ed) {
    end_stroke(ed);
    if (ed.undone.empty()) return false;
    apply_forward(ed.doc, ed.undone.back());
    ed.done.push_back(std::move(ed.undone.back()));
    ed.undone.pop_back();
    return true;
}

int pick(const Document& doc, int col, int row) {
    const int own = cell(doc, col, row);
    if (own == 0) return ' ';
    if (own != ' ') return own;
    // Nearest first: a block object that starts up to two cells up or left.
    for (int k = 0; k < 3; k++) {
        for (int l = 0; l < 3; l++) {
            const int ch = cell(doc, col - l, row - k);
            const TileProp* p = block_prop(ch);
            if (p && p->cols > l && p->rows > k) return ch;
        }
    }
    return ' ';
}

}  // namespace editor
