// One session of the editor fuzz target, shared with the test that replays
// the committed corpus and the regression inputs. The bytes are a level file
// followed by operations, five bytes each, from the end backwards (so a plain
// level file is a good seed): place, erase, fill, resize, undo, redo, a
// stroke begun or ended, a save, a line of a stroke placed or erased, a
// region copied, pasted, deleted or moved, a flood fill, a resize to a size
// and a header line set. After every step the document's row
// index must equal a fresh one; a save must write exactly the document's
// bytes; and undoing everything must give back the bytes opened.
// Returns nullptr, or what broke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "brakkel.h"
#include "editor.h"
#include "files.h"

namespace editor_session {

// Small documents run fast; resizing stops at a map of MAX_CELLS.
constexpr size_t MAX_BYTES = 4096;
constexpr int MAX_OPS = 40;
constexpr int OP_BYTES = 5;
constexpr long long MAX_CELLS = 20000;

inline bool same_index(const editor::Document& doc) {
    editor::Document fresh = doc;
    editor::index_rows(fresh);
    return fresh.rowLine == doc.rowLine && fresh.width == doc.width;
}

inline const char* run(const uint8_t* data, size_t size, const std::string& savePath) {
    using namespace editor;
    const int ops = static_cast<int>(std::min<size_t>(MAX_OPS, size / (2 * OP_BYTES)));
    const size_t textSize = size - static_cast<size_t>(ops) * OP_BYTES;
    if (textSize > MAX_BYTES) return nullptr;
    const std::string opened(reinterpret_cast<const char*>(data), textSize);

    new_game();
    static const std::vector<PaletteEntry> entries = palette();
    Editor ed = make_editor(parse_document(opened));
    if (document_bytes(ed.doc) != opened) return "the document does not keep the file's bytes";
    if (!same_index(ed.doc)) return "the opened document's row index is not a fresh one";

    bool saved = false;
    Clip clip;
    for (int i = 0; i < ops; i++) {
        const uint8_t* op = data + size - static_cast<size_t>(i + 1) * OP_BYTES;
        // Positions reach a little past every edge of the map.
        const int col = op[1] % (ed.doc.width + 6) - 3;
        const int row = op[2] % (map_rows(ed.doc) + 6) - 3;
        const int ch = op[3] % (entries.size() + 1) == entries.size() ? ' ' : entries[op[3] % (entries.size() + 1)].ch;
        const Rect region = rect_between(col, row, col + op[4] % 8, row + op[4] / 32);
        const bool small = static_cast<long long>(ed.doc.width + 8) * (map_rows(ed.doc) + 8) <= MAX_CELLS;
        switch (op[0] % 18) {
        case 0: place(ed, col, row, ch); break;
        case 1: erase(ed, col, row); break;
        case 2: fill(ed, col, row, col + op[4] % 16 - 4, row + op[4] / 16 - 4, ch); break;
        case 3:
            if (small) resize(ed, static_cast<Edge>(op[1] % 4), op[4] % 13 - 6);
            break;
        case 4: undo(ed); break;
        case 5: redo(ed); break;
        case 6: begin_stroke(ed); break;
        case 7: end_stroke(ed); break;
        case 8:
            if (!saved && !savePath.empty()) {
                saved = true;
                std::string why;
                if (!save(ed, savePath, why)) return "a save failed";
                std::string bytes;
                if (!files::read_file(savePath, MAX_LEVEL_FILE_BYTES, bytes).ok || bytes != document_bytes(ed.doc))
                    return "a save did not write the document's bytes";
                if (dirty(ed)) return "a saved document is still dirty";
            }
            break;
        case 9: place_line(ed, col, row, col + op[4] % 16 - 8, row + op[4] / 16 - 8, ch); break;
        case 10: erase_line(ed, col, row, col + op[4] % 16 - 8, row + op[4] / 16 - 8); break;
        case 11: clip = copy_region(ed.doc, region); break;
        case 12: paste(ed, clip, col, row); break;
        case 13: delete_region(ed, region); break;
        case 14: move_region(ed, region, op[3] % 7 - 3, op[3] / 7 % 7 - 3); break;
        case 15: flood_fill(ed, col, row, ch); break;
        case 16:
            if (small)
                resize_to(ed, ed.doc.width + op[4] % 13 - 6, map_rows(ed.doc) + op[3] % 13 - 6,
                          op[1] % 2 ? Edge::left : Edge::right, op[2] % 2 ? Edge::top : Edge::bottom);
            break;
        case 17: {
            std::string why;
            set_header(ed, op[1] % 2 ? "Name" : "Author", std::string(op[4] % 48, static_cast<char>(op[3])), why);
            break;
        }
        }
        if (!same_index(ed.doc)) return "after an edit the row index is not a fresh one";
        if (ed.doc.width < 0 || map_rows(ed.doc) < 0) return "a map of negative size";
    }
    while (undo(ed)) {
        if (!same_index(ed.doc)) return "after an undo the row index is not a fresh one";
    }
    if (document_bytes(ed.doc) != opened) return "undoing everything does not give back the opened bytes";
    while (redo(ed)) {
    }
    return same_index(ed.doc) ? nullptr : "after the redos the row index is not a fresh one";
}

}  // namespace editor_session
