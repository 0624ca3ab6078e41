// The editing operations as commands: each records what it changed, the
// bytes inside a line or the lines themselves, and what was there before,
// so that undo and redo give back the file byte for byte.
#include <algorithm>

#include "model.h"

namespace editor {

namespace {

bool holds_marker(const std::string& s) { return s.find_first_of("\"=") != std::string::npos; }

// One line for one line is assigned in place, which spares moving all the lines after it.
// Otherwise the insert position is worked out again, because the erase invalidates the iterator.
void replace_lines(Document& doc, int pos, const std::vector<Line>& out, const std::vector<Line>& in) {
    if (out.size() == 1 && in.size() == 1) {
        doc.lines[static_cast<size_t>(pos)] = in[0];
        return;
    }
    const auto at = doc.lines.begin() + pos;
    doc.lines.erase(at, at + static_cast<long>(out.size()));
    doc.lines.insert(doc.lines.begin() + pos, in.begin(), in.end());
}

// What applying a command does to the row index: while every line stays a
// map row or not, only the width can change, and only the changed rows'
// lengths tell how.
struct Reindex {
    bool rows = false;   // lines came or went, or a line became a row or stopped being one
    bool width = false;  // a row as long as the map got shorter: measure them all

    // Needs rowLine in ascending order for the binary search. With a width of 40, a row going from
    // 35 to 42 widens the map at once, one from 40 to 38 asks for a new measure, as another row
    // may still be 40 long, and one from 35 to 33 changes nothing.
    void length(const Document& doc, int line, size_t before, size_t after, Document& into) {
        if (rows || !std::binary_search(doc.rowLine.begin(), doc.rowLine.end(), line)) return;
        if (after >= before)
            into.width = std::max(into.width, static_cast<int>(after));
        else if (static_cast<int>(before) >= doc.width)
            width = true;
    }
};

void apply_one(Document& doc, const Splice& s, bool forward, Reindex& re) {
    if (s.offset < 0) {
        const std::vector<Line>& out = forward ? s.removed : s.inserted;
        const std::vector<Line>& in = forward ? s.inserted : s.removed;
        // One row for one row, or one other line for another, leaves the line numbers in rowLine
        // right; anything else calls for a new index.
        if (out.size() == 1 && in.size() == 1 && is_map_line(out[0].text) == is_map_line(in[0].text)) {
            re.length(doc, s.pos, out[0].text.size(), in[0].text.size(), doc);
        } else {
            re.rows = true;
        }
        replace_lines(doc, s.pos, out, in);
        return;
    }
    std::string& text = doc.lines[static_cast<size_t>(s.pos)].text;
    const std::string& out = forward ? s.removedText : s.insertedText;
    const std::string& in = forward ? s.insertedText : s.removedText;
    const size_t before = text.size();
    // Only a marker going or coming, or the line going empty or coming back,
    // can make it a row or no row.
    const bool risky = before == 0 || before == out.size() || holds_marker(out) || holds_marker(in);
    // Has to be read before the replace below changes the text.
    const bool wasRow = risky && is_map_line(text);
    // The old bytes are not compared with the splice, so the line must be in the very state that
    // the splice was made for or left behind.
    text.replace(static_cast<size_t>(s.offset), out.size(), in);
    if (risky && wasRow != is_map_line(text)) re.rows = true;
    re.length(doc, s.pos, before, text.size(), doc);
}

// A longer string has a buffer of its own, with one byte more for the closing zero: a capacity of
// 30 counts as 31.
size_t text_bytes(const std::string& s) {
    // Short strings live inside the string itself (libstdc++: 15 bytes).
    return s.capacity() > 15 ? s.capacity() + 1 : 0;
}

size_t lines_bytes(const std::vector<Line>& lines) {
    size_t n = lines.capacity() * sizeof(Line);
    for (const Line& l : lines) n += text_bytes(l.text) + text_bytes(l.end);
    return n;
}

// Counts capacities, not sizes, so the spare slots of each vector are included.
size_t commands_bytes(const std::vector<Command>& commands) {
    size_t n = commands.capacity() * sizeof(Command);
    for (const Command& c : commands) {
        n += c.splices.capacity() * sizeof(Splice);
        for (const Splice& s : c.splices)
            n += lines_bytes(s.removed) + lines_bytes(s.inserted) + text_bytes(s.removedText) +
                 text_bytes(s.insertedText);
    }
    return n;
}

}  // namespace

void apply_splices(Document& doc, const std::vector<Splice>& splices, bool forward) {
    // One Reindex gathers the needs of all splices, so the rows are indexed or measured at most
    // once per command, however many rows it wrote.
    Reindex re;
    if (forward) {
        for (const Splice& s : splices) apply_one(doc, s, true, re);
    } else {
        // Each position holds for the document as the splices before it left it, so the last one
        // made must be undone first.
        for (auto s = splices.rbegin(); s != splices.rend(); ++s) apply_one(doc, *s, false, re);
    }
    if (re.rows) {
        index_rows(doc);
    } else if (re.width) {
        doc.width = 0;
        for (int line : doc.rowLine)
            doc.width = std::max(doc.width, static_cast<int>(doc.lines[static_cast<size_t>(line)].text.size()));
    }
}

bool commit(Editor& ed, std::vector<Splice> splices) {
    if (splices.empty()) return false;
    // The undone commands hold positions in a document that this edit has just changed, so they
    // can no longer be applied.
    ed.undone.clear();
    if (ed.strokeOpen && ed.strokeStarted) {
        Command& open = ed.done.back();
        open.splices.insert(open.splices.end(), std::make_move_iterator(splices.begin()),
                            std::make_move_iterator(splices.end()));
        // A fresh id although the command is the same: a save in mid-stroke at id 4 followed by
        // more of the stroke gives id 5, and dirty sees the difference.
        open.id = ed.nextId++;
        return true;
    }
    Command c;
    c.splices = std::move(splices);
    c.splices.shrink_to_fit();
    c.id = ed.nextId++;
    ed.done.push_back(std::move(c));
    // From here to the end of an open stroke, further commits join the command just pushed.
    ed.strokeStarted = ed.strokeOpen;
    return true;
}

bool record(Editor& ed, std::vector<Splice> splices) {
    if (splices.empty()) return false;
    // Applied before commit, which takes the splices over.
    apply_splices(ed.doc, splices, true);
    return commit(ed, std::move(splices));
}

bool text_splice(int line, const std::string& before, const std::string& after, Splice& out) {
    if (before == after) return false;
    const size_t shorter = std::min(before.size(), after.size());
    size_t head = 0;
    while (head < shorter && before[head] == after[head]) head++;
    // The tail may not reach into the head. For "aa" to "aaa" the head is 2, leaving 0 for the
    // tail, so "a" is inserted at offset 2; counting the same bytes twice would make the lengths
    // below wrap around.
    size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) tail++;
    out = Splice();
    out.pos = line;
    out.offset = static_cast<int>(head);
    out.removedText = before.substr(head, before.size() - head - tail);
    out.insertedText = after.substr(head, after.size() - head - tail);
    return true;
}

Splice insert_lines(const Document& doc, int pos, std::vector<Line> lines) {
    const int count = static_cast<int>(doc.lines.size());
    Splice s;
    // Appending after a last line "ab" without an end would run the texts together. So "ab" is
    // replaced by itself with the newline, followed by the new lines, the last without an end.
    // This needs at least one new line.
    if (pos > 0 && pos == count && doc.lines[static_cast<size_t>(pos - 1)].end.empty()) {
        Line last = doc.lines[static_cast<size_t>(pos - 1)];
        last.end = doc.newline;
        lines.back().end.clear();
        lines.insert(lines.begin(), last);
        s.pos = pos - 1;
        s.removed = {doc.lines[static_cast<size_t>(pos - 1)]};
        s.inserted = std::move(lines);
        return s;
    }
    s.pos = pos;
    s.inserted = std::move(lines);
    return s;
}

Editor make_editor(Document doc) {
    Editor ed;
    ed.doc = std::move(doc);
    return ed;
}

// Ids are not reused, so undoing back to the saved command makes the document clean again, while a
// different edit made from there gets a new id and counts as unsaved.
bool dirty(const Editor& ed) { return (ed.done.empty() ? 0 : ed.done.back().id) != ed.savedId; }

void mark_saved(Editor& ed) { ed.savedId = ed.done.empty() ? 0 : ed.done.back().id; }

void begin_stroke(Editor& ed) {
    ed.strokeOpen = true;
    // Makes the first edit push a command of its own instead of joining the one before the stroke.
    // A stroke without changes leaves no command.
    ed.strokeStarted = false;
    ed.strokeBlocks.clear();
}

// Does no harm when no stroke is open, which undo and redo rely on. The splices added one commit
// at a time leave spare capacity, given back here.
void end_stroke(Editor& ed) {
    if (ed.strokeOpen && ed.strokeStarted && !ed.done.empty()) ed.done.back().splices.shrink_to_fit();
    ed.strokeOpen = false;
    ed.strokeStarted = false;
    ed.strokeBlocks.clear();
    ed.strokeBlocks.shrink_to_fit();
}

size_t history_bytes(const Editor& ed) { return commands_bytes(ed.done) + commands_bytes(ed.undone); }

bool replace_document(Editor& ed, const Document& doc) {
    if (document_bytes(doc) == document_bytes(ed.doc)) return false;
    Splice s;
    s.pos = 0;
    s.removed = ed.doc.lines;
    s.inserted = doc.lines;
    std::vector<Splice> splices;
    splices.push_back(std::move(s));
    const bool changed = record(ed, std::move(splices));
    ed.doc.newline = doc.newline;
    return changed;
}

bool undo(Editor& ed) {
    // With the stroke left open, the next edit would be merged into whatever command is then on
    // top of done.
    end_stroke(ed);
    if (ed.done.empty()) return false;
    apply_splices(ed.doc, ed.done.back().splices, false);
    ed.undone.push_back(std::move(ed.done.back()));
    ed.done.pop_back();
    return true;
}

bool redo(Editor& ed) {
    end_stroke(ed);
    if (ed.undone.empty()) return false;
    apply_splices(ed.doc, ed.undone.back().splices, true);
    // Moved only after its splices were applied, and with its id kept, so redoing up to the saved
    // command makes the document clean.
    ed.done.push_back(std::move(ed.undone.back()));
    ed.undone.pop_back();
    return true;
}

}  // namespace editor
