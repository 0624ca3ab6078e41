// The level file as the editor's document: its lines, and the map rows
// among them.
#include <algorithm>
#include <cstring>

#include "editor.h"

namespace editor {

namespace {

// Splits the level's bytes into lines that each keep the bytes of their own line end, so
// document_bytes can join them back into exactly the same file. index_rows then notes which lines
// are map rows, and cell, find_start and window_text go through that rowLine table to reach a
// row's text. A change that adds, removes or reclassifies lines must be followed by index_rows, or
// the table points at the wrong lines.
constexpr char QUOTE = '"';
constexpr char EQUALS = '=';

}  // namespace

bool is_map_line(const std::string& text) {
    return !text.empty() && text.find(QUOTE) == std::string::npos && text.find(EQUALS) == std::string::npos;
}

void index_rows(Document& doc) {
    doc.rowLine.clear();
    doc.width = 0;
    for (size_t i = 0; i < doc.lines.size(); i++) {
        if (!is_map_line(doc.lines[i].text)) continue;
        doc.rowLine.push_back(static_cast<int>(i));
        doc.width = std::max(doc.width, static_cast<int>(doc.lines[i].text.size()));
    }
}

// The loader ends a line at a CR or an LF; an LF right after a CR ends an
// empty line that counts for nothing, so CR LF is one line end here.
Document parse_document(const std::string& bytes) {
    Document doc;
    size_t start = 0;
    // Bytes that finish with a line end leave start at the size, so no empty last line is added.
    // "ab\r\ncd" gives "ab" with "\r\n", then "cd" with no end.
    while (start < bytes.size()) {
        const size_t stop = bytes.find_first_of("\r\n", start);
        if (stop == std::string::npos) {
            doc.lines.push_back({bytes.substr(start), ""});
            break;
        }
        size_t after = stop + 1;
        if (bytes[stop] == '\r' && after < bytes.size() && bytes[after] == '\n') after++;
        doc.lines.push_back({bytes.substr(start, stop - start), bytes.substr(stop, after - stop)});
        start = after;
    }
    for (const Line& l : doc.lines) {
        if (!l.end.empty()) {
            doc.newline = l.end;
            break;
        }
    }
    index_rows(doc);
    return doc;
}

Document new_document() {
    Document doc;
    for (int r = 0; r < MIN_ROWS; r++) doc.lines.push_back({std::string(MIN_COLS, ' '), "\n"});
    index_rows(doc);
    return doc;
}

std::string document_bytes(const Document& doc) {
    size_t size = 0;
    for (const Line& l : doc.lines) size += l.text.size() + l.end.size();
    std::string out;
    out.reserve(size);
    for (const Line& l : doc.lines) {
        out += l.text;
        out += l.end;
    }
    return out;
}

int map_rows(const Document& doc) { return static_cast<int>(doc.rowLine.size()); }

int cell(const Document& doc, int col, int row) {
    // The column is checked against the widest row, so the missing cells of a short row pass and
    // come out as sky. With rows of 30 and 12 cells, column 20 of the short one is ' ' and column
    // 30 is 0.
    if (row < 0 || row >= map_rows(doc) || col < 0 || col >= doc.width) return 0;
    const std::string& text = doc.lines[doc.rowLine[row]].text;
    return col < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[col]) : ' ';
}

std::vector<std::string> unshown_text_notes(const Document& doc) {
    std::vector<std::string> notes;
    for (size_t i = 0; i < doc.lines.size(); i++) {
        const std::string& text = doc.lines[i].text;
        if (is_map_line(text) || text.empty() || text[0] == QUOTE || text[0] == EQUALS) continue;
        notes.push_back("line " + std::to_string(i + 1) +
                        ": text in front of a '\"' or '=' reaches the map; the editor keeps the line as "
                        "written and does not show its cells");
    }
    return notes;
}

bool find_start(const Document& doc, int& col, int& row) {
    for (int r = 0; r < map_rows(doc); r++) {
        const std::string& text = doc.lines[doc.rowLine[r]].text;
        const void* at = std::memchr(text.data(), '!', text.size());
        if (at) {
            col = static_cast<int>(static_cast<const char*>(at) - text.data());
            row = r;
            return true;
        }
    }
    return false;
}

std::string window_text(const Document& doc, int col, int row, int cols, int rows) {
    std::string out;
    out.reserve(static_cast<size_t>(cols + 1) * static_cast<size_t>(rows));
    for (int r = row; r < row + rows; r++) {
        const size_t lineStart = out.size();
        if (r >= 0 && r < map_rows(doc)) {
            const std::string& text = doc.lines[doc.rowLine[r]].text;
            const int from = std::max(col, 0);
            const int to = std::min(col + cols, static_cast<int>(text.size()));
            // A window that starts left of the map gets its missing columns as sky: col -2 with 5
            // columns over "abcd" gives from 0 and to 3, so two spaces, then "abc".
            out.append(static_cast<size_t>(from - col), ' ');
            // When the row ends before the window starts, from can lie past the text, where append
            // would throw.
            if (to > from) out.append(text, static_cast<size_t>(from), static_cast<size_t>(to - from));
        }
        // Pads short rows and rows outside the map, and cuts the excess spaces when the whole
        // window lies left of it, so each line has exactly cols cells.
        out.resize(lineStart + static_cast<size_t>(cols), ' ');
        out += '\n';
    }
    return out;
}

}  // namespace editor
