// The level editor's model: the document, every operation with undo and
// redo, resizing, saving, the autosave, and the level checks it shares with
// levelcheck.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "brakkel.h"
#include "checks.h"
#include "editor.h"
#include "files.h"

// Drives the editor's model with no window: a test builds an Editor from text or a file, runs
// operations on it, and compares the document's bytes, its grid of cells and its history of steps
// with what it expects. Edits are mostly judged twice, by the map they leave and by undo giving
// back the exact starting text. Blocks of several cells are checked by a reader of the test's own,
// so the editor's idea of a block is not what judges it. Tests that load a level share the global
// game, and those that save work in a folder of their own.
void play_sound(int) {}

namespace {

namespace fs = std::filesystem;
using namespace editor;

// Sorted because directory iteration comes in no fixed order, while tests take front() and back()
// as particular levels: the header tests expect the first one to be named "First Steps". A level
// file added with a name that sorts before it changes what those tests read.
std::vector<fs::path> shipped_levels() {
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(fs::path(BRAKKEL_DATA_DIR) / "map"))
        if (e.path().extension() == ".txt") paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Uses EXPECT and not ASSERT, since an ASSERT returns without a value and so fits only functions
// returning void. After a failed read the caller still goes on, with whatever bytes were filled
// in.
std::string file_text(const fs::path& p) {
    std::string bytes;
    EXPECT_TRUE(files::read_file(p.string(), MAX_LEVEL_FILE_BYTES, bytes).ok) << p;
    return bytes;
}

// Returns void so that ASSERT_TRUE can be used here. That ASSERT leaves just this function, not
// the test calling it, which is why the callers wrap the call in ASSERT_NO_FATAL_FAILURE.
void write_file(const std::string& path, const std::string& bytes) {
    std::string why;
    ASSERT_TRUE(files::save_file(path, bytes, why)) << path << ": " << why;
}

// For saves that must succeed: it records the failure with the reason, and returns the result so
// that a caller can also stop with ASSERT_TRUE. A test that expects a refusal calls editor::save
// itself, as a refusal here would count as a failure.
bool save(Editor& ed, const std::string& path) {
    std::string why;
    const bool saved = editor::save(ed, path, why);
    EXPECT_TRUE(saved) << path << ": " << why;
    return saved;
}

// The Editor starts with an empty history and not dirty, and the tests count on it: done.size() is
// then the number of steps the test itself made.
Editor editor_of(const std::string& text) {
    new_game();
    return make_editor(parse_document(text));
}

// The bytes of the whole file, comments and line ends included, so comparing them after an undo
// also notices a change outside the map's cells.
std::string text_of(const Editor& ed) { return document_bytes(ed.doc); }

// A level's map rows, each padded to the map's width.
std::vector<std::string> grid(const Editor& ed) {
    std::vector<std::string> rows;
    for (int r = 0; r < map_rows(ed.doc); r++) {
        std::string row;
        // The padding comes from cell(), which is asked for each column up to the map's width,
        // also past the end of a short row.
        for (int c = 0; c < ed.doc.width; c++) row += static_cast<char>(cell(ed.doc, c, r));
        rows.push_back(row);
    }
    return rows;
}

// The first block object that is not whole, read as the loader reads
// blocks (in reading order, the first cell of a block's byte not yet taken
// is its top-left and takes the block's cells): a cell of the block inside
// the map that holds another byte, or one that another block took. "" for
// none.
std::string broken_block(const Document& doc) {
    const int w = doc.width;
    const int h = map_rows(doc);
    // One flag for each cell, row after row, so cell c,r is at r * w + c. It holds char and not
    // bool because the loop below takes a char& to a flag, which a vector<bool> cannot give.
    std::vector<char> taken(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int r = 0; r < h; r++) {
        for (int c = 0; c < w; c++) {
            const int ch = cell(doc, c, r);
            const TileProp* p = tile_to_prop(ch_to_tile(ch));
            // Bytes that cannot make a broken block are passed over: those without a tile, pattern
            // tiles, which are written a cell at a time, and objects of a single cell.
            if (!p || (p->flags & TP_PATTERN) || (p->cols == 1 && p->rows == 1)) continue;
            // A cell that an earlier block took is not a new top-left. In a row "OOOOOO" the ring
            // at column 0 takes columns 0 to 2, so 1 and 2 are skipped and column 3 starts the
            // second ring.
            if (taken[static_cast<size_t>(r) * w + c]) continue;
            // Both loops stop at the map's edge, so a block cut at the right or bottom is not
            // reported. A block cut at the left or top is: what remains of it is read from a wrong
            // top-left and comes up short of cells.
            for (int k = 0; k < p->rows && r + k < h; k++) {
                for (int l = 0; l < p->cols && c + l < w; l++) {
                    char& t = taken[static_cast<size_t>(r + k) * w + c + l];
                    // Two rings that overlap show up here by the flag, since their bytes are the
                    // same. With one at 2,0 and one at 0,1 the first takes columns 2 to 4 of row
                    // 1, and the second then gives "O at 0,1: cell 2,1".
                    if (cell(doc, c + l, r + k) != ch || t)
                        return std::string(1, static_cast<char>(ch)) + " at " + std::to_string(c) + "," +
                               std::to_string(r) + ": cell " + std::to_string(c + l) + "," + std::to_string(r + k);
                    t = 1;
                }
            }
        }
    }
    return "";
}

// Each row gets its own LF, the last one too, and a count of 0 gives an empty string. A row of 30
// cells is therefore 31 bytes, which matters where a test works out an offset in the text.
std::string rows_of(int count, const std::string& row) {
    std::string s;
    for (int i = 0; i < count; i++) s += row + "\n";
    return s;
}

// 30 x 17 of sky under a comment: the smallest level.
const std::string small = "\"A comment\n" + rows_of(17, std::string(30, ' '));

// ---------------------------------------------------------------------------
// The document
// ---------------------------------------------------------------------------

struct TempDir {
    fs::path path;
    TempDir() {
        // Null when no test is running, so a TempDir has to be made inside a test's body and not
        // as a global.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() /
               ("brakkel-editor-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
        // Clears what a run that was killed may have left under the same process number and test
        // name. Removing a folder that does not exist is no error.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // Runs too when an ASSERT returns early from the test, so a failing test leaves no folder
    // behind.
    ~TempDir() { fs::remove_all(path); }
};

// Works on a copy of each level in the temporary folder, so a save that changes bytes cannot touch
// the shipped file. Opening must leave the editor not dirty, and saving without an edit must still
// write the same bytes, whatever mix of comments, settings and rows the level has.
TEST(EditorDocument, EveryShippedLevelOpensAndSavesByteForByte) {
    const auto levels = shipped_levels();
    ASSERT_FALSE(levels.empty());
    TempDir dir;
    for (const fs::path& p : levels) {
        const std::string bytes = file_text(p);
        const std::string copy = (dir.path / p.filename()).string();
        ASSERT_NO_FATAL_FAILURE(write_file(copy, bytes));
        Opened opened = open_level(copy);
        EXPECT_FALSE(dirty(opened.editor)) << p;
        ASSERT_TRUE(save(opened.editor, copy));
        EXPECT_EQ(file_text(copy), bytes) << p;
        EXPECT_GE(map_rows(opened.editor.doc), MIN_ROWS) << p;
        EXPECT_TRUE(unshown_text_notes(opened.editor.doc).empty()) << p;
        EXPECT_EQ(broken_block(opened.editor.doc), "") << p;
    }
}

// The parser has to keep two promises at once: document_bytes() gives back the input exactly, and
// the rows and width are those of the map alone. So the CR in "## \r\n" is kept in the bytes but
// the width is 3, while trailing spaces do count and make "#   " four cells wide.
TEST(EditorDocument, OddFilesKeepEveryByteAndTheLoadersRows) {
    const struct {
        const char* what;
        std::string text;
        int rows;
        int width;
        // How many lines unshown_text_notes() reports. A line with a quote or an equals sign in it
        // is no row, and it gets a note when other bytes stand in front of that sign: "##\"note"
        // and "ab=1" make 2, while "=x" and "\"y" make none.
        size_t notes;
    } cases[] = {
        {"CR LF", "\"c\r\n## \r\n  +\r\n", 2, 3, 0},
        {"no final line end", "#\n ##", 2, 3, 0},
        {"CR alone", "#\r#\r", 2, 1, 0},
        {"trailing spaces", "#   \n+\n", 2, 4, 0},
        {"empty lines are no rows", "#\n\n\n#\n", 2, 1, 0},
        {"a setting and a comment", "=x\n\"y\n#\n", 1, 1, 0},
        {"bytes in front of a marker", "##\"note\n#\nab=1\n", 1, 1, 2},
        {"indented comment", "  \"shifted\n#\n", 1, 1, 1},
        {"empty file", "", 0, 0, 0},
        {"high bytes and tabs", "\t\xff#\n", 1, 3, 0},
    };
    for (const auto& c : cases) {
        const Document doc = parse_document(c.text);
        EXPECT_EQ(document_bytes(doc), c.text) << c.what;
        EXPECT_EQ(map_rows(doc), c.rows) << c.what;
        EXPECT_EQ(doc.width, c.width) << c.what;
        EXPECT_EQ(unshown_text_notes(doc).size(), c.notes) << c.what;
    }
}

TEST(EditorDocument, NewLevelIsTheLoadersSmallestMap) {
    const Document doc = new_document();
    EXPECT_EQ(map_rows(doc), MIN_ROWS);
    EXPECT_EQ(doc.width, MIN_COLS);
    // A document built in memory and the same text read from a file must agree on which lines are
    // rows, or edits would go to other lines after the level is opened again.
    EXPECT_EQ(parse_document(document_bytes(doc)).rowLine, doc.rowLine);
}

// Drawing loads only a window of the map: its tiles must be the ones the
// whole map has there, patterns included.
TEST(EditorDocument, WindowTextLoadsTheSameTilesAsTheWholeMap) {
    const fs::path level = shipped_levels().front();
    const Document doc = parse_document(file_text(level));
    // The loader works on the global game, so it is reset before the first load.
    new_game();
    const std::string whole = document_bytes(doc);
    load_level_data(reinterpret_cast<const unsigned char*>(whole.data()), whole.size(), "whole");
    const int w = game.width;
    // Copied out, together with the width, because the second load writes the same global game and
    // would replace the tiles to compare with.
    const std::vector<int16_t> tiles(game.tiles.get(), game.tiles.get() + game.width * game.height);

    // A start at a multiple of WINDOW_ALIGN, and not at 0, so that the window begins inside the
    // map: column c of the window has to match column col0 + c of the whole map.
    const int col0 = 2 * WINDOW_ALIGN;
    const int cols = 40;
    const std::string window = window_text(doc, col0, 0, cols, map_rows(doc));
    load_level_data(reinterpret_cast<const unsigned char*>(window.data()), window.size(), "window");
    // Stops the test here if the width is another one, as the loop below uses cols as the row
    // length when it indexes game.tiles.
    ASSERT_EQ(game.width, cols);
    // Objects reaching in from the left of the window are not in it: compare
    // from three cells in.
    for (int r = 0; r < map_rows(doc); r++)
        for (int c = 3; c < cols; c++)
            ASSERT_EQ(game.tiles[r * cols + c], tiles[r * w + col0 + c]) << "cell " << col0 + c << "," << r;
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------

TEST(EditorOperations, EachWritesTheCellsOfItsObject) {
    const std::string row = std::string(30, ' ');
    const struct {
        const char* what;
        // The numbers are column, then row, and the byte comes last. place() at 28,0 with '?'
        // writes a block three cells wide on a map of 30, so columns 28 and 29 get the byte and
        // the third cell is dropped. fill() from -5,-5 to 0,0 leaves just cell 0,0 inside the map.
        bool (*op)(Editor&);
        std::vector<std::string> top;  // the first rows afterwards, trailing sky cut
    } cases[] = {
        {"a door by its top-left", [](Editor& e) { return place(e, 1, 0, 'G'); }, {" GG", " GG", " GG"}},
        {"a ground pattern, one cell", [](Editor& e) { return place(e, 2, 1, '#'); }, {"", "  #"}},
        {"an object cut at the right edge", [](Editor& e) { return place(e, 28, 0, '?'); },
         {"                            ??"}},
        {"a rectangle of coins", [](Editor& e) { return fill(e, 3, 1, 1, 2, '+'); }, {"", " +++", " +++"}},
        {"a rectangle past the map's corner", [](Editor& e) { return fill(e, -5, -5, 0, 0, '#'); }, {"#"}},
    };
    for (const auto& c : cases) {
        Editor ed = editor_of(small);
        ASSERT_TRUE(c.op(ed)) << c.what;
        const std::vector<std::string> g = grid(ed);
        for (size_t r = 0; r < c.top.size(); r++) {
            std::string shown = g[r];
            // On a row of sky alone find_last_not_of() gives npos, and npos + 1 wraps round to 0,
            // so the whole row is erased and compares equal to "".
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_EQ(shown, c.top[r]) << c.what << ", row " << r;
        }
        EXPECT_EQ(ed.doc.width, 30) << c.what;
        // Each case is a single step, so one undo has to give back the starting text byte for
        // byte, the comment line included.
        ASSERT_TRUE(undo(ed));
        EXPECT_EQ(text_of(ed), small) << c.what;
    }
}

// Erasing works on objects, not cells: the rings fill columns 4 to 6 and 7 to 9, and a click on
// 5,3 takes all nine cells of the first and none of the second, though their bytes are the same
// and they touch.
TEST(EditorOperations, EraseClearsTheWholeBlockAndPickFindsIt) {
    Editor ed = editor_of(small);
    place(ed, 4, 2, 'O');  // a 3 x 3 ring
    place(ed, 7, 2, 'O');  // and one beside it
    EXPECT_EQ(pick(ed.doc, 6, 4), 'O');
    EXPECT_TRUE(erase(ed, 5, 3));  // the middle of the first
    EXPECT_EQ(cell(ed.doc, 4, 2), ' ');
    EXPECT_EQ(cell(ed.doc, 6, 4), ' ');
    EXPECT_EQ(cell(ed.doc, 7, 2), 'O');
    EXPECT_FALSE(erase(ed, 0, 0));  // sky: nothing to record
    // Two placements and one erase. The erase of sky returned false and must not have added a
    // step, or an undo would seem to do nothing.
    EXPECT_EQ(ed.done.size(), 3u);

    // A single letter places a block too (a hand-made file): its cells
    // pick it.
    std::string text = small;
    // Writes one byte into the text at column 10 of row 5: past the comment line, then five rows
    // of 31 bytes, then 10. The door it stands for is 2 x 3, so it covers columns 10 and 11 of
    // rows 5 to 7; that is why 11,7 picks 'G' below and 12,7 picks sky.
    text.replace(text.find('\n') + 1 + 5 * 31 + 10, 1, "G");
    Editor single = editor_of(text);
    // An edit elsewhere must leave the lone letter's block as it is, so that its cells still pick
    // the door afterwards.
    place(single, 0, 0, '#');
    EXPECT_EQ(pick(single.doc, 11, 7), 'G');
    EXPECT_EQ(pick(single.doc, 12, 7), ' ');
    EXPECT_EQ(pick(single.doc, 0, 0), '#');
    EXPECT_EQ(pick(single.doc, -1, 0), ' ');
}

// Between begin_stroke() and end_stroke() the ten placements gather into one step, so with the
// coin there are two steps, and two undos give back the file.
TEST(EditorOperations, AStrokeIsOneUndoAndNewEditsDropTheRedos) {
    Editor ed = editor_of(small);
    begin_stroke(ed);
    for (int c = 0; c < 10; c++) place(ed, c, 16, '#');
    end_stroke(ed);
    place(ed, 0, 0, '+');
    EXPECT_EQ(ed.done.size(), 2u);
    undo(ed);
    undo(ed);
    EXPECT_EQ(text_of(ed), small);
    redo(ed);
    // One redo brings back the stroke alone. The eleventh character is in the comparison to show
    // that the stroke ended at column 9.
    EXPECT_EQ(grid(ed)[16].substr(0, 11), "########## ");
    place(ed, 1, 1, 'B');
    // The coin's step was still waiting to be redone when the 'B' was placed. It was made on a map
    // that no longer exists, so the new edit has to drop it.
    EXPECT_FALSE(redo(ed));
}

// Dirty is about where the history stands against the last save, not about whether anything was
// edited: undoing past the save makes the document dirty, and redoing back to that point makes it
// clean again.
TEST(EditorOperations, DirtyUntilSavedAndAgainAfterUndoingPastTheSave) {
    Editor ed = editor_of(small);
    EXPECT_FALSE(dirty(ed));
    place(ed, 0, 0, '+');
    EXPECT_TRUE(dirty(ed));
    mark_saved(ed);
    EXPECT_FALSE(dirty(ed));
    undo(ed);
    EXPECT_TRUE(dirty(ed));
    redo(ed);
    EXPECT_FALSE(dirty(ed));
    // A stroke that goes on after a save is unsaved again.
    begin_stroke(ed);
    place(ed, 1, 0, '+');
    // Saved in the middle of a stroke, with the step still open. The next placement joins that
    // same step, so comparing the number of steps alone would miss it; the document must be dirty
    // all the same.
    mark_saved(ed);
    place(ed, 2, 0, '+');
    EXPECT_TRUE(dirty(ed));
}

// A 30 x 17 level under a comment: the rows given at the top, sky below.
std::string level_of(const std::vector<std::string>& top) {
    std::string s = "\"A comment\n";
    for (size_t r = 0; r < 17; r++) {
        std::string row = r < top.size() ? top[r] : "";
        // Pads a short row with sky, and would cut one longer than 30. Rows given past the 17th
        // are not used, so the level has the same size whatever is passed in.
        row.resize(30, ' ');
        s += row + "\n";
    }
    return s;
}

// The map's first rows, trailing sky cut.
std::vector<std::string> top_rows(const Editor& ed, size_t count) {
    std::vector<std::string> rows = grid(ed);
    // Takes no more rows than the map has. Growing the list instead would add empty strings, which
    // look like rows of sky and would hide a map with too few rows.
    rows.resize(std::min(rows.size(), count));
    for (std::string& r : rows) r.erase(r.find_last_not_of(' ') + 1);
    return rows;
}

// Coins on a ledge of stone, a ring beside it, a patch of ground.
const std::vector<std::string> ledge = {
    "                    #####",
    "  +++",
    " MMMMM    OOO",
    "          OOO",
    "          OOO",
};

// Plays a drag as the mouse makes it: a press at the first point, then a line from each point to
// the next. The list needs at least one point. The result is gathered with |=, which still runs
// each segment after one has changed something, where || would skip the rest.
bool stroke(Editor& e, const std::vector<Cell>& points, int ch) {
    begin_stroke(e);
    bool changed = place(e, points[0].col, points[0].row, ch);
    for (size_t i = 1; i < points.size(); i++)
        changed |= place_line(e, points[i - 1].col, points[i - 1].row, points[i].col, points[i].row, ch);
    end_stroke(e);
    return changed;
}

// Runs each operation through the same checks: one step in the history, the expected rows and
// size, no broken block, rows that agree with a fresh reading of the text, and undo and redo that
// give the exact bytes before and after.
TEST(EditorOperations, EachNewOperationIsOneUndoStep) {
    const std::string sky = level_of({});
    const std::string ledged = level_of(ledge);
    const std::string boxed = level_of({"#####", "#   #", "#   #", "#####"});
    // 20 rows, 36 wide, the first one a single space to have a short row as well. Resized to 31 x
    // 18 at the right and bottom, the ground in columns 30 to 34 of row 1 keeps one cell, and the
    // last two rows, the full row of ground among them, are cut.
    const std::string larger = "\"c\n" + rows_of(1, " ") + rows_of(1, std::string(30, ' ') + "#####") +
                               rows_of(17, std::string(36, ' ')) + rows_of(1, std::string(36, '#'));
    const struct {
        const char* what;
        // A reference to one of the strings above, so those have to be declared before this table
        // and live as long as it does.
        const std::string& level;
        // Blocks in a stroke are placed at steps of their own size: the line from 0,0 to 7,0 puts
        // rings at columns 0, 3 and 6, nine cells in all, and the diagonal to 8,8 puts them at
        // 0,0, 3,3 and 6,6. The line cells in between would overlap a ring already there and add
        // nothing.
        bool (*op)(Editor&);
        // Rows below the list are not compared, so a closing "" is there to require sky under the
        // change. The fill of rings from 18,0 to 24,2 is seven columns wide: two rings take 18 to
        // 23, and column 24, which held ground, is cleared because no whole ring fits.
        std::vector<std::string> top;  // the first rows afterwards, trailing sky cut
        // The size afterwards. Cases that give none expect the map to keep its 30 x 17; the
        // resizing ones name their own.
        int cols = 30;
        int rows = 17;
    } cases[] = {
        {"a stroke of ground along a line", sky, [](Editor& e) { return stroke(e, {{0, 1}, {5, 3}}, '#'); },
         {"", "##", "  ##", "    ##"}},
        {"rings along a line, at steps of their size", sky,
         [](Editor& e) { return stroke(e, {{0, 0}, {7, 0}}, 'O'); }, {"OOOOOOOOO", "OOOOOOOOO", "OOOOOOOOO", ""}},
        {"a drag back over the stroke's rings adds none", sky,
         [](Editor& e) { return stroke(e, {{0, 0}, {7, 0}, {1, 1}}, 'O'); },
         {"OOOOOOOOO", "OOOOOOOOO", "OOOOOOOOO", ""}},
        {"rings along a diagonal", sky, [](Editor& e) { return stroke(e, {{0, 0}, {8, 8}}, 'O'); },
         {"OOO", "OOO", "OOO", "   OOO", "   OOO", "   OOO", "      OOO", "      OOO", "      OOO", ""}},
        {"a line outside a stroke", sky, [](Editor& e) { return place_line(e, 27, 5, 33, 5, '+'); },
         {"", "", "", "", "", "                           +++"}},
        {"erasing along a line takes each object whole", ledged,
         [](Editor& e) { return erase_line(e, 0, 2, 12, 2); }, {"                    #####", "  +++", "", "", "", ""}},
        {"copy and paste: the clip's sky written too", ledged,
         [](Editor& e) { return paste(e, copy_region(e.doc, rect_between(1, 1, 5, 2)), 20, 0); },
         {"                     +++", "  +++               MMMMM", " MMMMM    OOO"}},
        {"a paste cut at the map's right edge", ledged,
         [](Editor& e) { return paste(e, copy_region(e.doc, rect_between(1, 1, 5, 2)), 27, 1); },
         {"                    #####", "  +++                       ++", " MMMMM    OOO              MMM"}},
        {"a ring copied whole", ledged,
         [](Editor& e) { return paste(e, copy_region(e.doc, rect_between(9, 2, 12, 4)), 0, 10); },
         {"                    #####", "  +++", " MMMMM    OOO", "          OOO", "          OOO", "", "", "", "", "",
          " OOO", " OOO", " OOO", ""}},
        {"cut: the region's objects go", ledged, [](Editor& e) { return delete_region(e, rect_between(0, 1, 4, 2)); },
         {"                    #####", "", "     M    OOO", "          OOO"}},
        {"a ring that the region cuts stays whole", ledged,
         [](Editor& e) { return delete_region(e, rect_between(0, 2, 11, 3)); },
         {"                    #####", "  +++", "          OOO", "          OOO", "          OOO"}},
        {"a move down: the objects there, sky left behind", ledged,
         [](Editor& e) { return move_region(e, rect_between(1, 1, 5, 2), 0, 5); },
         {"                    #####", "", "          OOO", "          OOO", "          OOO", "", "  +++", " MMMMM", ""}},
        {"a move over its own cells", ledged,
         [](Editor& e) { return move_region(e, rect_between(1, 1, 5, 2), 2, 0); },
         {"                    #####", "    +++", "   MMMMM  OOO", "          OOO"}},
        {"a move onto a ring takes it away whole", ledged,
         [](Editor& e) { return move_region(e, rect_between(1, 1, 5, 2), 8, 1); },
         {"                    #####", "", "          +++", "         MMMMM", ""}},
        {"a flood fill of sky closed in by ground", boxed, [](Editor& e) { return flood_fill(e, 2, 2, '+'); },
         {"#####", "#+++#", "#+++#", "#####", ""}},
        {"a flood fill of coins with sky", ledged, [](Editor& e) { return flood_fill(e, 3, 1, ' '); },
         {"                    #####", "", " MMMMM    OOO"}},
        {"a flood fill of a ring with coins", ledged, [](Editor& e) { return flood_fill(e, 11, 3, '+'); },
         {"                    #####", "  +++", " MMMMM    +++", "          +++", "          +++", ""}},
        {"a fill of rings: whole blocks, sky in the rest", ledged,
         [](Editor& e) { return fill(e, 18, 0, 24, 2, 'O'); },
         {"                  OOOOOO", "  +++             OOOOOO", " MMMMM    OOO     OOOOOO", "          OOO"}},
        {"a fill of a door smaller than the door", sky, [](Editor& e) { return fill(e, 3, 3, 3, 3, 'G'); },
         {"", "", "", "   GG", "   GG", "   GG", ""}},
        {"resize to a larger map at the right and bottom", ledged,
         [](Editor& e) { return resize_to(e, 33, 19, Edge::right, Edge::bottom); },
         {"                    #####", "  +++", " MMMMM    OOO"}, 33, 19},
        {"resize to at the left and top", ledged,
         [](Editor& e) { return resize_to(e, 32, 18, Edge::left, Edge::top); },
         {"", "                      #####", "    +++", "   MMMMM    OOO", "            OOO"}, 32, 18},
        {"resize to a smaller map, rows and columns", larger,
         [](Editor& e) { return resize_to(e, 31, 18, Edge::right, Edge::bottom); },
         {"", "                              #", ""}, 31, 18},
        {"a header line", sky,
         [](Editor& e) {
             std::string why;
             // A header line is a comment, so the map must come out with the same rows and width
             // although the file has one line more.
             return set_header(e, "Name", "Test", why);
         },
         {"", ""}},
    };
    for (const auto& c : cases) {
        Editor ed = editor_of(c.level);
        ASSERT_TRUE(c.op(ed)) << c.what;
        EXPECT_EQ(ed.done.size(), 1u) << c.what;
        EXPECT_EQ(top_rows(ed, c.top.size()), c.top) << c.what;
        EXPECT_EQ(ed.doc.width, c.cols) << c.what;
        EXPECT_EQ(map_rows(ed.doc), c.rows) << c.what;
        EXPECT_EQ(broken_block(ed.doc), "") << c.what;
        const std::string edited = text_of(ed);
        const Document again = parse_document(edited);
        // The editor updates its list of rows as lines come and go. Reading the edited text afresh
        // shows whether that list still names the right lines.
        EXPECT_EQ(again.rowLine, ed.doc.rowLine) << c.what;
        EXPECT_EQ(again.width, ed.doc.width) << c.what;
        ASSERT_TRUE(undo(ed));
        EXPECT_EQ(text_of(ed), c.level) << c.what;
        ASSERT_TRUE(redo(ed));
        EXPECT_EQ(text_of(ed), edited) << c.what;
    }
}

// An operation that leaves the map as it was returns false and adds no step, so an undo always has
// something to show. That holds for refused input as well as for edits that happen to write what
// is already there.
TEST(EditorOperations, WhatChangesNothingRecordsNothing) {
    const struct {
        const char* what;
        // The cases run on the ledge level. The ring there fills columns 10 to 12, so deleting
        // columns 11 to 14 holds only a part of it and removes nothing. The clip of the wrong size
        // says 2 x 2 but brings three cells instead of four. Resizing to 10 x 5 is held at the
        // smallest map, which the level already is.
        bool (*op)(Editor&);
    } cases[] = {
        {"a coin on a coin", [](Editor& e) { return place(e, 2, 1, '+'); }},
        {"a ring on the same ring", [](Editor& e) { return place(e, 10, 2, 'O'); }},
        {"a placement outside the map", [](Editor& e) { return place(e, -1, 0, '#'); }},
        {"a ring with its top-left outside the map", [](Editor& e) { return place(e, -1, -1, 'O'); }},
        {"erasing sky", [](Editor& e) { return erase(e, 0, 5); }},
        {"a line of sky erased", [](Editor& e) { return erase_line(e, 0, 8, 29, 8); }},
        {"a line outside the map", [](Editor& e) { return place_line(e, -5, -1, 40, -1, '#'); }},
        {"deleting sky", [](Editor& e) { return delete_region(e, rect_between(0, 8, 29, 16)); }},
        {"deleting a ring's part", [](Editor& e) { return delete_region(e, rect_between(11, 2, 14, 4)); }},
        {"pasting the map onto itself",
         [](Editor& e) { return paste(e, copy_region(e.doc, rect_between(0, 0, 29, 16)), 0, 0); }},
        {"a paste outside the map",
         [](Editor& e) { return paste(e, copy_region(e.doc, rect_between(0, 0, 5, 5)), 30, 0); }},
        {"an empty clip", [](Editor& e) { return paste(e, Clip(), 0, 0); }},
        {"a clip of the wrong size", [](Editor& e) { return paste(e, Clip{2, 2, "+++"}, 0, 0); }},
        {"a move by nothing", [](Editor& e) { return move_region(e, rect_between(1, 1, 5, 2), 0, 0); }},
        {"a move of sky", [](Editor& e) { return move_region(e, rect_between(0, 8, 5, 9), 3, 1); }},
        {"a flood fill with the same byte", [](Editor& e) { return flood_fill(e, 2, 1, '+'); }},
        {"a flood fill with a block object", [](Editor& e) { return flood_fill(e, 0, 10, 'O'); }},
        {"a flood fill outside the map", [](Editor& e) { return flood_fill(e, 30, 0, '+'); }},
        {"a fill outside the map", [](Editor& e) { return fill(e, 30, 0, 35, 4, '+'); }},
        {"resize to the same size", [](Editor& e) { return resize_to(e, 30, 17, Edge::right, Edge::bottom); }},
        {"resize to below the smallest map", [](Editor& e) { return resize_to(e, 10, 5, Edge::left, Edge::top); }},
        {"resize past the largest map", [](Editor& e) { return resize(e, Edge::right, 1 << 30); }},
    };
    const std::string level = level_of(ledge);
    for (const auto& c : cases) {
        Editor ed = editor_of(level);
        EXPECT_FALSE(c.op(ed)) << c.what;
        EXPECT_TRUE(ed.done.empty()) << c.what;
        EXPECT_EQ(text_of(ed), level) << c.what;
    }
}

// No edit writes a byte that would end a row, make it a comment or a
// setting.
TEST(EditorOperations, BytesThatWouldBreakTheRowsAreRefused) {
    const std::string level = level_of(ledge);
    // 256 and -1 are no bytes at all; cut down to a char they would turn into other values, so
    // they have to be refused before the cast.
    for (const int ch : std::vector<int>{0, '\n', '\r', '"', '=', 256, -1}) {
        Editor ed = editor_of(level);
        EXPECT_FALSE(place(ed, 0, 5, ch)) << ch;
        EXPECT_FALSE(place(ed, 2, 1, ch)) << ch;
        EXPECT_FALSE(fill(ed, 0, 5, 10, 8, ch)) << ch;
        EXPECT_FALSE(place_line(ed, 0, 5, 10, 8, ch)) << ch;
        EXPECT_FALSE(flood_fill(ed, 0, 5, ch)) << ch;
        // What a placement would replace has to agree with place(): a byte that is refused
        // replaces nothing, even on the coin at 2,1.
        EXPECT_TRUE(replaced_by_place(ed.doc, 2, 1, ch).empty()) << ch;
        // A clip holds chars, so only values that fit a byte can be tried. The clip has the two
        // cells its size asks for, which leaves the byte itself as the reason for the refusal.
        if (ch >= 0 && ch < 256) {
            EXPECT_FALSE(paste(ed, Clip{2, 1, std::string("+") + static_cast<char>(ch)}, 0, 5)) << ch;
        }
        EXPECT_TRUE(ed.done.empty()) << ch;
        EXPECT_EQ(text_of(ed), level) << ch;
    }
    // Any other byte is written as it is: the loader names what it cannot
    // place.
    Editor ed = editor_of(level);
    EXPECT_TRUE(place(ed, 0, 5, 'q'));
    EXPECT_TRUE(place(ed, 1, 5, '\t'));
    EXPECT_EQ(top_rows(ed, 6).back(), "q\t");
}

// ---------------------------------------------------------------------------
// What a placement replaces
// ---------------------------------------------------------------------------

TEST(EditorReplaced, ARingOnALedgeReplacesThreeStoneAndThreeCoins) {
    // Coins on a ledge of stone two rows thick; the ring goes over its end.
    const std::string level = level_of({"", "", "", "", "", " ++++++", " MMMMMM", " MMMMMM"});
    Editor ed = editor_of(level);
    // The ring covers columns 4 to 6 of rows 4 to 6. Row 4 is sky and is not listed, row 5 gives
    // three coins and row 6 three stones, while the lower layer of stone in row 7 is out of reach.
    const std::vector<Replaced> replaced = replaced_by_place(ed.doc, 4, 4, 'O');
    std::vector<std::vector<int>> cells;
    // Turned into lists of numbers, which compare with == and which gtest can print when they
    // differ.
    for (const Replaced& r : replaced) cells.push_back({r.col, r.row, r.ch});
    EXPECT_EQ(cells, (std::vector<std::vector<int>>{
                         {4, 5, '+'}, {5, 5, '+'}, {6, 5, '+'}, {4, 6, 'M'}, {5, 6, 'M'}, {6, 6, 'M'}}));
    // The text counts objects by name. Here both counts are 3, and stone is named first although
    // the coins come first in reading order.
    EXPECT_EQ(replaced_text(replaced), "replaces 3 stone, 3 coin");
    ASSERT_TRUE(place(ed, 4, 4, 'O'));
    EXPECT_EQ(top_rows(ed, 9), (std::vector<std::string>{"", "", "", "", "    OOO", " +++OOO", " MMMOOO", " MMMMMM", ""}));
    undo(ed);
    EXPECT_EQ(text_of(ed), level);
}

// The level has rings at columns 10 to 12 and 13 to 15 of rows 2 to 4, and a door at 18 and 19.
// Counts are of whole objects: a ring put at 14,2 cuts just the second ring, one put at 11,2
// covers columns 11 to 13 and so cuts both.
TEST(EditorReplaced, APlacementRemovesTheWholeBlocksItCuts) {
    const std::string level = level_of({"", "", "          OOOOOO  GG", "          OOOOOO  GG",
                                        "          OOOOOO  GG", "", "  ++M"});
    const auto text = [&level](int col, int row, int ch) {
        Editor ed = editor_of(level);
        return replaced_text(replaced_by_place(ed.doc, col, row, ch));
    };
    EXPECT_EQ(text(11, 3, '+'), "replaces 1 ring") << "a coin in a ring";
    EXPECT_EQ(text(14, 2, 'O'), "replaces 1 ring") << "a ring one cell right of a ring";
    EXPECT_EQ(text(11, 2, 'O'), "replaces 2 ring") << "a ring over two rings side by side";
    EXPECT_EQ(text(12, 2, 'G'), "replaces 2 ring") << "a door over two rings";
    EXPECT_EQ(text(11, 2, 'G'), "replaces 1 ring") << "a door over one";
    EXPECT_EQ(text(15, 3, 't'), "replaces 1 ring, 1 green door") << "a trampoline over a ring and a door";
    EXPECT_EQ(text(2, 5, 'O'), "replaces 2 coin, 1 stone") << "the most first";
    EXPECT_EQ(text(10, 2, 'O'), "") << "the same ring";
    EXPECT_EQ(text(2, 6, '+'), "") << "a coin on a coin";
    EXPECT_EQ(text(0, 0, '#'), "") << "on sky";
    // With ' ' as the byte, a placement is an erase, and the answer is the object under that cell:
    // one coin here, a whole ring in the next line.
    EXPECT_EQ(text(2, 6, ' '), "replaces 1 coin") << "sky is placed as an eraser";
    EXPECT_EQ(text(12, 4, ' '), "replaces 1 ring");
    EXPECT_EQ(text(-1, 2, '#'), "") << "outside the map";
    EXPECT_EQ(replaced_text({}), "");

    // place() removes exactly what it said.
    for (const auto& [col, row, ch] : std::vector<std::tuple<int, int, int>>{
             {11, 3, '+'}, {14, 2, 'O'}, {11, 2, 'O'}, {12, 2, 'G'}, {15, 3, 't'}, {2, 5, 'O'}, {12, 4, ' '}}) {
        Editor ed = editor_of(level);
        const std::vector<Replaced> replaced = replaced_by_place(ed.doc, col, row, ch);
        const std::vector<std::string> before = grid(ed);
        ASSERT_TRUE(place(ed, col, row, ch));
        const std::vector<std::string> after = grid(ed);
        // changed is worked out from the map before and after, listed from what
        // replaced_by_place() said. Cells that were sky are left out of changed, as writing on
        // them replaces nothing.
        std::vector<std::vector<int>> changed, listed;
        const std::vector<Replaced> none;
        for (int r = 0; r < map_rows(ed.doc); r++)
            for (int c = 0; c < ed.doc.width; c++)
                if (before[r][c] != ' ' && after[r][c] != before[r][c]) changed.push_back({c, r, before[r][c]});
        for (const Replaced& x : replaced) listed.push_back({x.col, x.row, x.ch});
        // Cells that kept their byte (a ring moved by one over itself) are
        // listed but not changed.
        for (const auto& l : changed) EXPECT_NE(std::find(listed.begin(), listed.end(), l), listed.end());
        for (const Replaced& x : replaced) {
            // Each listed cell ends as part of the new object or as sky; a remnant of the old
            // block in any other state fails. For the eraser the new byte is sky itself, so just
            // the second half of the check applies.
            const bool written = after[x.row][x.col] == ch && ch != ' ';
            EXPECT_TRUE(written || after[x.row][x.col] == ' ') << x.col << "," << x.row;
        }
        EXPECT_EQ(broken_block(ed.doc), "") << static_cast<char>(ch) << " at " << col << "," << row;
    }

    // Erasing any cell of a block takes the block; two rings side by side
    // are two.
    Editor ed = editor_of(level);
    // 13,4 is the lower left cell of the second ring, right beside the first. Only columns 13 to
    // 15 go, so the blocks are told apart by where they start and not by bytes that touch.
    ASSERT_TRUE(erase(ed, 13, 4));
    EXPECT_EQ(top_rows(ed, 5), (std::vector<std::string>{"", "", "          OOO     GG", "          OOO     GG",
                                                         "          OOO     GG"}));
}

TEST(EditorReplaced, NamesOfThePalette) {
    new_game();
    EXPECT_STREQ(object_name('M'), "stone");
    EXPECT_STREQ(object_name('+'), "coin");
    EXPECT_STREQ(object_name('O'), "ring");
    // 'q' has no tile. It gets the general name "object", so a hand-made file with unknown bytes
    // still gives a readable text; names are not put in the plural.
    EXPECT_STREQ(object_name('q'), "object");
    EXPECT_EQ(replaced_text({{0, 0, 'q'}, {1, 0, 'q'}}), "replaces 2 object");
}

// ---------------------------------------------------------------------------
// Strokes
// ---------------------------------------------------------------------------

TEST(EditorStrokes, LineCellsAreBresenhamBothEndsInOrder) {
    // Turns the cells into pairs, which can be compared and printed, and keeps their order, since
    // the order along the drag is part of what is checked.
    const auto cells = [](int c0, int r0, int c1, int r1) {
        std::vector<std::pair<int, int>> out;
        for (const Cell& c : line_cells(c0, r0, c1, r1)) out.push_back({c.col, c.row});
        return out;
    };
    using P = std::vector<std::pair<int, int>>;
    EXPECT_EQ(cells(2, 2, 2, 2), (P{{2, 2}}));
    EXPECT_EQ(cells(0, 0, 3, 0), (P{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(cells(3, 0, 0, 0), (P{{3, 0}, {2, 0}, {1, 0}, {0, 0}}));
    // Column by column the exact line is at 0, 0.6, 1.2, 1.8, 2.4 and 3, and the rows are those
    // rounded: 0, 1, 1, 2, 2, 3. The steep line after it passes 0.5 at row 2 and takes column 1,
    // which fixes how a tie is rounded from this end.
    EXPECT_EQ(cells(0, 0, 5, 3), (P{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}}));
    EXPECT_EQ(cells(0, 0, 1, 4), (P{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}));
    EXPECT_EQ(cells(0, 0, -2, -2), (P{{0, 0}, {-1, -1}, {-2, -2}}));
    std::mt19937 rng(5);
    const auto any = [&rng] { return std::uniform_int_distribution<int>(-40, 40)(rng); };
    for (int i = 0; i < 2000; i++) {
        const int c0 = any(), r0 = any(), c1 = any(), r1 = any();
        const P line = cells(c0, r0, c1, r1);
        ASSERT_EQ(line.front(), std::make_pair(c0, r0));
        ASSERT_EQ(line.back(), std::make_pair(c1, r1));
        // The longer of the two distances plus one, so a line from 0,0 to 1,4 has 5 cells.
        // Together with steps of at most one cell and no cell twice in a row, this means the line
        // has no gap and no detour.
        ASSERT_EQ(line.size(), static_cast<size_t>(std::max(std::abs(c1 - c0), std::abs(r1 - r0)) + 1));
        for (size_t k = 1; k < line.size(); k++) {
            ASSERT_LE(std::abs(line[k].first - line[k - 1].first), 1);
            ASSERT_LE(std::abs(line[k].second - line[k - 1].second), 1);
            ASSERT_NE(line[k], line[k - 1]);
        }
    }
}

// A long random drag crosses its own path many times. Each block placed must stay whole, so a
// later point that would overlap a block of the same stroke has to be passed over instead of
// replacing it.
TEST(EditorStrokes, TheBlocksOfAStrokeNeverOverlap) {
    std::mt19937 rng(9);
    for (const int ch : {'O', 'G', 't', '$', '<', 'E'}) {
        Editor ed = editor_of(document_bytes(new_document()));
        ASSERT_TRUE(resize_to(ed, 60, 40, Edge::right, Edge::bottom));
        std::vector<Cell> drag{{30, 20}};
        // Each point is at most 4 cells from the last in either direction; the random number is
        // made an int before the 4 is taken off, as the subtraction would wrap round in unsigned
        // numbers. The last point allowed is 56,37, from where a block of 4 x 3 still ends inside
        // the 60 x 40 map.
        for (int i = 0; i < 40; i++) {
            const Cell last = drag.back();
            // Inside enough for the blocks to be whole.
            drag.push_back({std::clamp(last.col + static_cast<int>(rng() % 9) - 4, 0, 56),
                            std::clamp(last.row + static_cast<int>(rng() % 9) - 4, 0, 37)});
        }
        ASSERT_TRUE(stroke(ed, drag, ch)) << static_cast<char>(ch);
        // The first step is the resize that made room for the drag, the second is the whole
        // stroke.
        EXPECT_EQ(ed.done.size(), 2u) << "the drag is one step";
        EXPECT_EQ(broken_block(ed.doc), "") << static_cast<char>(ch);
        // Every block the stroke placed is whole: the loader's reading
        // finds as many as the cells make.
        const TileProp* p = tile_to_prop(ch_to_tile(ch));
        int cells = 0;
        for (const std::string& row : grid(ed)) cells += static_cast<int>(std::count(row.begin(), row.end(), ch));
        EXPECT_GT(cells, 0);
        // Whole blocks that do not overlap make a multiple of the block's cells, nine for a ring.
        // Any remainder means that a part of one was overwritten.
        EXPECT_EQ(cells % (p->cols * p->rows), 0) << static_cast<char>(ch) << ": blocks cut only at the edges";
    }
    // A new stroke starts afresh: its blocks may replace the last stroke's.
    Editor ed = editor_of(level_of({}));
    ASSERT_TRUE(stroke(ed, {{0, 0}, {6, 0}}, 'O'));
    // The first stroke left rings at columns 0, 3 and 6. The ring at 1 covers columns 1 to 3 and
    // so cuts the first two, which go whole; the one at 6 is not touched, hence the gap of two
    // cells in the expected row.
    ASSERT_TRUE(stroke(ed, {{1, 0}, {1, 0}}, 'O'));
    EXPECT_EQ(top_rows(ed, 1), (std::vector<std::string>{" OOO  OOO"}));
    EXPECT_EQ(broken_block(ed.doc), "");
}

// ---------------------------------------------------------------------------
// Regions
// ---------------------------------------------------------------------------

TEST(EditorRegions, ACopyHoldsTheObjectsWhollyInside) {
    Editor ed = editor_of(level_of(ledge));
    // Any two opposite corners do, in either order, and both belong to the rectangle: columns 2 to
    // 5 are 4, rows 3 to 7 are 5.
    EXPECT_EQ(rect_between(5, 7, 2, 3).col, 2);
    EXPECT_EQ(rect_between(5, 7, 2, 3).row, 3);
    EXPECT_EQ(rect_between(5, 7, 2, 3).cols, 4);
    EXPECT_EQ(rect_between(5, 7, 2, 3).rows, 5);
    const Clip whole = copy_region(ed.doc, rect_between(8, 1, 13, 4));
    EXPECT_EQ(whole.cols, 6);
    EXPECT_EQ(whole.rows, 4);
    // A clip's cells are one string, row after row with no line ends, so its length has to be cols
    // times rows, here 24.
    EXPECT_EQ(whole.cells, "      "
                           "  OOO "
                           "  OOO "
                           "  OOO ");
    // The ring cut by the rectangle is left out; the stone is cells each.
    const Clip cut = copy_region(ed.doc, rect_between(3, 2, 11, 3));
    EXPECT_EQ(cut.cells, "MMM      "
                         "         ");
    // Sky outside the map.
    const Clip out = copy_region(ed.doc, rect_between(-2, -1, 2, 1));
    // The rectangle starts two columns left of the map and one row above it. Its last cell is 2,1
    // of the map, the first coin, so the clip keeps its full size of 5 x 3 and the coin sits in
    // the last place.
    EXPECT_EQ(out.cells, "     "
                         "     "
                         "    +");
    // A paste reaching out left of the map leaves out the blocks whose
    // top-left would fall outside it, and keeps the cells of the others.
    Editor pasted = editor_of(level_of({}));
    // In this clip the ring starts at column 9, row 1. Pasted at column -9 it lands on column 0
    // and is still whole; the coins and stone all fall outside the map.
    ASSERT_TRUE(paste(pasted, copy_region(ed.doc, rect_between(1, 1, 12, 4)), -9, 0));
    EXPECT_EQ(top_rows(pasted, 5), (std::vector<std::string>{"", "OOO", "OOO", "OOO", ""}));
    // One column further left the ring's top-left is at -1, so it is left out. The clip's sky
    // still falls on columns 0 and 1, which cuts the ring of the paste before, and so that one
    // goes as well.
    ASSERT_TRUE(paste(pasted, copy_region(ed.doc, rect_between(1, 1, 12, 4)), -10, 0));
    EXPECT_EQ(top_rows(pasted, 5), (std::vector<std::string>{"", "", "", "", ""})) << "the ring's top-left is out";
    ASSERT_TRUE(paste(pasted, copy_region(ed.doc, rect_between(1, 1, 12, 4)), -1, 0));
    EXPECT_EQ(top_rows(pasted, 4), (std::vector<std::string>{"+++", "MMMM    OOO", "        OOO", "        OOO"}));
    EXPECT_EQ(broken_block(pasted.doc), "");
}

// ---------------------------------------------------------------------------
// Header lines
// ---------------------------------------------------------------------------

// The text with its line `line` (0 first) replaced, removed (nullptr) or,
// with insert, a new one before it.
std::string with_line(const std::string& text, size_t line, const char* replacement, bool insert = false) {
    size_t start = 0;
    // Steps over one line end for each line to skip, so the text must have that many; the line
    // wanted needs a line end of its own too, as end is taken from it.
    for (size_t i = 0; i < line; i++) start = text.find('\n', start) + 1;
    const size_t end = text.find('\n', start);
    // Looks at the line itself for its kind of line end, so a new line put before it gets the same
    // kind.
    const std::string eol = end > start && text[end - 1] == '\r' ? "\r\n" : "\n";
    const size_t textEnd = eol == "\r\n" ? end - 1 : end;
    // Comes before the removal: an insert always has its text, while nullptr stands for removing
    // the line together with its line end.
    if (insert) return text.substr(0, start) + replacement + eol + text.substr(start);
    if (!replacement) return text.substr(0, start) + text.substr(end + 1);
    // Goes on from textEnd and not from end, so that the CR of a CR LF line is kept with its LF.
    return text.substr(0, start) + replacement + text.substr(textEnd);
}

// Expected texts are built with with_line() from the file's own bytes, so the comparison covers
// the whole file and shows that a header edit touches one line and nothing else.
TEST(EditorHeader, ReadAndSetKeepingEveryOtherByte) {
    const std::string first = file_text(shipped_levels().front());
    Editor ed = editor_of(first);
    EXPECT_EQ(header_value(ed.doc, "Name"), "First Steps");
    EXPECT_EQ(header_value(ed.doc, "Author"), "Brakkel developers");
    EXPECT_EQ(header_value(ed.doc, "Teaches").substr(0, 13), "run with the ");
    // A part of a key must not match, or setting "Nam" would overwrite the level's name.
    EXPECT_EQ(header_value(ed.doc, "Nam"), "");
    EXPECT_EQ(header_value(ed.doc, "Music"), "");

    std::string why;
    // Spaces around the value are cut before it is written, so the next call, with the bare name,
    // finds nothing to change.
    ASSERT_TRUE(set_header(ed, "Name", "  Second Steps ", why)) << why;
    EXPECT_EQ(text_of(ed), with_line(first, 0, "\"Name: Second Steps"));
    EXPECT_EQ(level_name(text_of(ed)), "Second Steps") << "as the game reads it";
    EXPECT_EQ(header_value(ed.doc, "Name"), "Second Steps");
    EXPECT_FALSE(set_header(ed, "Name", "Second Steps", why)) << "unchanged";
    // False with an empty reason means there was nothing to do; a refusal comes with a text. A
    // caller can tell the two apart only by why.
    EXPECT_EQ(why, "");
    EXPECT_EQ(ed.done.size(), 1u);

    // A new key goes after the comments at the top, with the file's newline.
    ASSERT_TRUE(set_header(ed, "Music", "rush.it", why)) << why;
    EXPECT_EQ(text_of(ed), with_line(with_line(first, 0, "\"Name: Second Steps"), 4, "\"Music: rush.it", true));
    // An empty value removes the line.
    ASSERT_TRUE(set_header(ed, "Author", "", why)) << why;
    EXPECT_EQ(header_value(ed.doc, "Author"), "");
    EXPECT_FALSE(set_header(ed, "Author", "", why)) << "no line to remove";
    EXPECT_EQ(map_rows(ed.doc), map_rows(parse_document(first)));
    while (undo(ed)) {
    }
    EXPECT_EQ(text_of(ed), first);

    // CR LF kept, on the line set and on the line added.
    const std::string crlf = "\"Name: Old\r\n\"Made for a test\r\n" + rows_of(17, std::string(30, ' '));
    Editor windows = editor_of(crlf);
    ASSERT_TRUE(set_header(windows, "Name", "New", why));
    ASSERT_TRUE(set_header(windows, "Author", "Ann", why));
    // 46 bytes are the three header lines with their line ends, 12, 18 and 14, and the first two
    // cells of the map. The rows end in LF alone, so the added line's CR LF cannot have come from
    // them.
    EXPECT_EQ(text_of(windows).substr(0, 46), "\"Name: New\r\n\"Made for a test\r\n\"Author: Ann\r\n  ");
    // No comment at the top: the very top. A file of comments only, without
    // a last line end, keeps its bytes and ends as it did.
    Editor bare = editor_of(rows_of(17, std::string(30, ' ')));
    ASSERT_TRUE(set_header(bare, "Name", "Bare", why));
    EXPECT_EQ(text_of(bare), "\"Name: Bare\n" + rows_of(17, std::string(30, ' ')));
    Editor comments = editor_of("\"a\n\"b");
    ASSERT_TRUE(set_header(comments, "Name", "C", why));
    // The last comment had no line end. It gets one because a line now follows, and the new last
    // line has none, so the file still ends the way it did.
    EXPECT_EQ(text_of(comments), "\"a\n\"b\n\"Name: C");
    Editor empty = editor_of("");
    ASSERT_TRUE(set_header(empty, "Name", "E", why));
    EXPECT_EQ(text_of(empty), "\"Name: E\n");
    // The 40 characters the game shows fit.
    ASSERT_TRUE(set_header(bare, "Name", std::string(MAX_LEVEL_NAME, 'x'), why)) << why;
    EXPECT_EQ(level_name(text_of(bare)), std::string(MAX_LEVEL_NAME, 'x'));
}

// Each refusal has to give its reason and leave both the text and the history alone. A line end in
// a value would start a new line of the file, which could be read as a row of the map.
TEST(EditorHeader, RefusedValuesAndKeysSayWhy) {
    const std::string first = file_text(shipped_levels().front());
    const struct {
        // The key is written between the opening quote and a colon, so a key with a colon in it,
        // or one that brings its own quote, would not be read back as the same key. An empty key
        // and one with a leading space are refused as well.
        const char* key;
        std::string value;
        const char* why;  // a part of the reason
    } cases[] = {
        {"Name", "Two\nlines", "line end"},
        {"Name", "CR\r", "line end"},
        {"Name", "tab\there", "printable ASCII"},
        {"Name", "caf\xc3\xa9", "printable ASCII"},
        {"Name", std::string(MAX_LEVEL_NAME + 1, 'x'), "at most 40"},
        {"Na:me", "x", "key"},
        {"", "x", "key"},
        {"\"Name", "x", "key"},
        {" Name", "x", "key"},
    };
    for (const auto& c : cases) {
        Editor ed = editor_of(first);
        std::string why;
        EXPECT_FALSE(set_header(ed, c.key, c.value, why)) << c.key << " " << c.value;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.key << " " << c.value << ": " << why;
        EXPECT_TRUE(ed.done.empty());
        EXPECT_EQ(text_of(ed), first);
    }
}

// ---------------------------------------------------------------------------
// Resizing
// ---------------------------------------------------------------------------

TEST(EditorResize, EveryEdgeGrowsAndShrinksAndUndoes) {
    // 32 x 18 with a marker in each corner, a comment between rows, and no
    // line end at the end of the file.
    std::string level = "\"top\n";
    for (int r = 0; r < 18; r++) {
        std::string row(32, ' ');
        // The comma makes both assignments belong to the if, so a corner row gets its left and
        // right marker together.
        if (r == 0) row.front() = '1', row.back() = '2';
        if (r == 17) row.front() = '3', row.back() = '4';
        // The comment goes in after row 8, and row 17 gets no line end. Adding or cutting rows at
        // the bottom thus works on a last line without an LF, and rows on either side of the
        // comment keep their order.
        level += row + (r == 8 ? "\n\"middle\n" : r == 17 ? "" : "\n");
    }
    const struct {
        Edge edge;
        // How many columns or rows to add, or to cut when negative. A cut that would go too far is
        // held at the smallest map: -9 from a width of 32 gives 30 and not 23, and -5 from 18 rows
        // gives 17.
        int delta;
        int cols;
        int rows;
        int col1;  // where the '1' of the top-left corner is afterwards
        int row1;
    } cases[] = {
        {Edge::left, 3, 35, 18, 3, 0},   {Edge::left, -2, 30, 18, -1, -1},
        {Edge::right, 4, 36, 18, 0, 0},  {Edge::right, -9, 30, 18, 0, 0},
        {Edge::top, 2, 32, 20, 0, 2},    {Edge::top, -1, 32, 17, -1, -1},
        {Edge::bottom, 3, 32, 21, 0, 0}, {Edge::bottom, -5, 32, 17, 0, 0},
    };
    for (const auto& c : cases) {
        Editor ed = editor_of(level);
        EXPECT_TRUE(resize(ed, c.edge, c.delta));
        EXPECT_EQ(ed.doc.width, c.cols) << static_cast<int>(c.edge) << " " << c.delta;
        EXPECT_EQ(map_rows(ed.doc), c.rows) << static_cast<int>(c.edge) << " " << c.delta;
        // -1 marks the cases where the edge cut off the corner with the '1', so there is no place
        // to look for it.
        if (c.col1 >= 0) {
            EXPECT_EQ(cell(ed.doc, c.col1, c.row1), '1');
        }
        // The file read again has the same map.
        const Document again = parse_document(text_of(ed));
        EXPECT_EQ(again.width, c.cols);
        EXPECT_EQ(map_rows(again), c.rows);
        // The comment stands between rows, not in one, so no change of the map's size may remove
        // or alter it.
        EXPECT_NE(text_of(ed).find("\"middle\n"), std::string::npos);
        undo(ed);
        EXPECT_EQ(text_of(ed), level);
        redo(ed);
        EXPECT_EQ(map_rows(ed.doc), c.rows);
    }
}

TEST(EditorResize, NeverBelowTheLoadersSmallestMap) {
    Editor ed = editor_of(small);
    // This level already has the smallest size in both directions. Holding the cut at the minimum
    // leaves nothing to do, so the call returns false and records no step.
    for (Edge e : {Edge::left, Edge::right, Edge::top, Edge::bottom}) EXPECT_FALSE(resize(ed, e, -1));
    EXPECT_TRUE(ed.done.empty());
    // A map already smaller grows but does not shrink.
    Editor tiny = editor_of("#\n#\n");
    EXPECT_FALSE(resize(tiny, Edge::bottom, -1));
    // Growing is allowed although the map has just 2 rows; each direction is judged by itself.
    // From 1 column it goes to 41, and the cut of 100 after it stops at the minimum.
    EXPECT_TRUE(resize(tiny, Edge::right, 40));
    EXPECT_EQ(tiny.doc.width, 41);
    EXPECT_TRUE(resize(tiny, Edge::right, -100));
    EXPECT_EQ(tiny.doc.width, MIN_COLS);
    // Cutting a row shorter than the cut leaves a row of sky, not an empty
    // line that the loader would not count.
    Editor ragged = editor_of(rows_of(16, std::string(40, '#')) + "#\n");
    EXPECT_TRUE(resize(ragged, Edge::left, -5));
    EXPECT_EQ(map_rows(ragged.doc), 17);
    EXPECT_EQ(ragged.doc.width, 35);
}

TEST(EditorResize, ResizeToIsOneStepAndKeepsBlocksWhole) {
    // 34 x 20: a ring at the left edge and one at the top edge, a door at
    // the right edge and a ring at the bottom.
    std::vector<std::string> rows(20, std::string(34, ' '));
    // replace() writes over three cells and so keeps the row 34 long. One ring takes columns 3 to
    // 5 of rows 0 to 2, the other columns 0 to 2 of rows 1 to 3, so they stand side by side, one
    // row apart.
    rows[0].replace(3, 3, "OOO");
    for (int r = 1; r < 4; r++) rows[r].replace(0, 3, "OOO");
    rows[1].replace(3, 3, "OOO");
    rows[2].replace(3, 3, "OOO");
    for (int r = 1; r < 4; r++) rows[r].replace(32, 2, "GG");
    for (int r = 17; r < 20; r++) rows[r].replace(10, 3, "OOO");
    std::string level = "\"c\n";
    for (const std::string& r : rows) level += r + "\n";
    Editor ed = editor_of(level);
    ASSERT_EQ(broken_block(ed.doc), "");
    ASSERT_TRUE(resize_to(ed, 40, 22, Edge::right, Edge::bottom));
    EXPECT_EQ(ed.done.size(), 1u);
    EXPECT_EQ(ed.doc.width, 40);
    EXPECT_EQ(map_rows(ed.doc), 22);
    undo(ed);
    EXPECT_EQ(text_of(ed), level);

    // Cut at the left and top: the rings those edges cut go whole.
    ASSERT_TRUE(resize_to(ed, 32, 19, Edge::left, Edge::top));
    EXPECT_EQ(ed.doc.width, 32);
    EXPECT_EQ(map_rows(ed.doc), 19);
    const std::string door = std::string(30, ' ') + "GG";
    EXPECT_EQ(top_rows(ed, 4), (std::vector<std::string>{door, door, door, ""}));
    EXPECT_EQ(grid(ed)[16].substr(8, 3), "OOO");
    EXPECT_EQ(broken_block(ed.doc), "");
    undo(ed);
    EXPECT_EQ(text_of(ed), level);

    // Cut at the right and bottom the door and the ring stay cut, as the
    // loader cuts them, and come back whole when the map grows there.
    ASSERT_TRUE(resize(ed, Edge::bottom, -1));
    ASSERT_TRUE(resize(ed, Edge::right, -1));
    // Width 33 keeps only column 32 of the door. Its top-left is still there, so a reader still
    // finds the door and cuts it at the edge, and it does not count as broken.
    EXPECT_EQ(grid(ed)[1].substr(32), "G");
    EXPECT_EQ(grid(ed)[18].substr(10, 3), "OOO");
    EXPECT_EQ(broken_block(ed.doc), "");
    // Growing by two columns and two rows gives the door back its column 33 and the ring its row
    // 19. The cells beyond them, column 34 and row 20, must be sky, so just the missing part is
    // filled in.
    ASSERT_TRUE(resize_to(ed, 35, 21, Edge::right, Edge::bottom));
    EXPECT_EQ(grid(ed)[1].substr(32), "GG ");
    EXPECT_EQ(grid(ed)[19].substr(10, 3), "OOO");
    EXPECT_EQ(grid(ed)[20].substr(10, 3), "   ");
    EXPECT_EQ(broken_block(ed.doc), "");
    while (undo(ed)) {
    }
    EXPECT_EQ(text_of(ed), level);

    // Never below the smallest map; edges of the other kind taken as right
    // and bottom.
    Editor big = editor_of(rows_of(20, std::string(40, '#')));
    ASSERT_TRUE(resize_to(big, 1, 1, Edge::right, Edge::bottom));
    EXPECT_EQ(big.doc.width, MIN_COLS);
    EXPECT_EQ(map_rows(big.doc), MIN_ROWS);
    // Edge::top says nothing about columns and Edge::left nothing about rows, so the new cells go
    // to the right and the bottom: five cells of sky after the 30 of ground, and a last row of
    // sky.
    ASSERT_TRUE(resize_to(big, 35, 18, Edge::top, Edge::left));
    EXPECT_EQ(grid(big)[0], std::string(30, '#') + "     ");
    EXPECT_EQ(grid(big)[17], std::string(35, ' '));
    Editor tiny = editor_of("#\n#\n");
    EXPECT_FALSE(resize_to(tiny, 1, 1, Edge::right, Edge::bottom));
    // The width asked for is valid, the height of 1 is not. The map has 2 rows, already below the
    // minimum, so the rows stay as they are while the width grows.
    ASSERT_TRUE(resize_to(tiny, 31, 1, Edge::right, Edge::bottom));
    EXPECT_EQ(tiny.doc.width, 31);
    EXPECT_EQ(map_rows(tiny.doc), 2);
}

// A column is kept as the bytes it adds or cuts, a cell write as the bytes
// it writes: on a 2000 x 300 map the history of a column is tens of
// kilobytes, where the rows whole were 1.2 MB.
TEST(EditorResize, TheHistoryKeepsTheChangeNotTheRows) {
    Editor ed = editor_of(rows_of(300, std::string(2000, '#')));
    ASSERT_TRUE(resize(ed, Edge::right, 1));
    ASSERT_TRUE(resize(ed, Edge::left, -1));
    ASSERT_TRUE(place(ed, 1000, 100, '+'));
    for (const Command& c : ed.done)
        for (const Splice& s : c.splices) {
            EXPECT_GE(s.offset, 0);
            // At most one byte out and one in. A column added or cut moves a single byte in each
            // row, and the placement swaps '#' for '+', which is the 2.
            EXPECT_LE(s.removedText.size() + s.insertedText.size(), 2u);
        }
    // Two columns of 300 rows make one splice for each row and column, and the 4096 bytes leave
    // room for the placement and the steps themselves.
    EXPECT_LT(history_bytes(ed), 2 * 300 * sizeof(Splice) + 4096);
    ASSERT_TRUE(resize(ed, Edge::bottom, 1));
    EXPECT_EQ(ed.done.back().splices.size(), 1u);
    // An offset of 0 or more is a place inside a line, where bytes are exchanged; -1 says that
    // whole lines are put in or taken out.
    EXPECT_EQ(ed.done.back().splices[0].offset, -1) << "a row is a line splice";
    while (undo(ed)) {
    }
    EXPECT_EQ(text_of(ed), rows_of(300, std::string(2000, '#')));
}

// ---------------------------------------------------------------------------
// Undo and redo of any sequence
// ---------------------------------------------------------------------------

void random_operation(Editor& ed, std::mt19937& rng, const std::vector<PaletteEntry>& entries) {
    // Both bounds are included. In which order several any() calls in one argument list run is
    // left to the compiler, so a seed repeats its run in the same build but may give other edits
    // with another compiler.
    const auto any = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    const int w = ed.doc.width;
    const int h = map_rows(ed.doc);
    const int ch = entries[static_cast<size_t>(any(0, static_cast<int>(entries.size()) - 1))].ch;
    const Edge edges[] = {Edge::left, Edge::right, Edge::top, Edge::bottom};
    // 20 outcomes, with 19 falling to default. Undo and redo take two each, so the history is
    // walked back and forth among the edits, and a new edit often comes while steps wait to be
    // redone.
    switch (any(0, 19)) {
    case 0:
    // Many coordinates here and below reach a cell or two outside the map on purpose: such input
    // has to be cut or refused without harm to the document.
    case 1: place(ed, any(-2, w + 1), any(-2, h + 1), ch); break;
    case 2: erase(ed, any(0, w - 1), any(0, h - 1)); break;
    case 3: fill(ed, any(-1, w), any(-1, h), any(-1, w), any(-1, h), any(0, 3) ? ch : ' '); break;
    case 4: {
        begin_stroke(ed);
        for (int n = any(1, 6), c = any(0, w - 1), r = any(0, h - 1); n > 0; n--) place(ed, c + n, r, ch);
        end_stroke(ed);
        break;
    }
    case 5:
    case 6: undo(ed); break;
    case 7:
    case 8: redo(ed); break;
    case 9: resize(ed, edges[any(0, 3)], any(-4, 4)); break;
    case 10: {
        // A drag: the press, then lines between the motion events.
        begin_stroke(ed);
        int c = any(-1, w), r = any(-1, h);
        place(ed, c, r, ch);
        for (int n = any(1, 5); n > 0; n--) {
            const int c2 = c + any(-6, 6), r2 = r + any(-6, 6);
            place_line(ed, c, r, c2, r2, ch);
            c = c2;
            r = r2;
        }
        end_stroke(ed);
        break;
    }
    case 11: erase_line(ed, any(-1, w), any(-1, h), any(-1, w), any(-1, h)); break;
    case 12: place_line(ed, any(-1, w), any(-1, h), any(-1, w), any(-1, h), ch); break;
    case 13: {
        const Rect r = rect_between(any(-2, w + 1), any(-2, h + 1), any(-2, w + 1), any(-2, h + 1));
        // From wholly left of the map or above it to just past the right or bottom edge, so pastes
        // that land fully outside come up as well as those cut by an edge.
        paste(ed, copy_region(ed.doc, r), any(-r.cols, w), any(-r.rows, h));
        break;
    }
    case 14: delete_region(ed, rect_between(any(-2, w + 1), any(-2, h + 1), any(-2, w + 1), any(-2, h + 1))); break;
    case 15:
        move_region(ed, rect_between(any(-2, w + 1), any(-2, h + 1), any(-2, w + 1), any(-2, h + 1)), any(-8, 8),
                    any(-8, 8));
        break;
    case 16: flood_fill(ed, any(-1, w), any(-1, h), any(0, 2) ? ch : ' '); break;
    case 17: resize_to(ed, w + any(-4, 4), h + any(-3, 3), edges[any(0, 3)], edges[any(0, 3)]); break;
    case 18: {
        const char* keys[] = {"Name", "Author", "Teaches"};
        // Holds values that are refused, with a line end, 41 characters or a byte that is not
        // ASCII, next to ones that are taken and the empty one, which removes the line.
        const std::string values[] = {"", "A level", "  spaced  ", "x\ny", std::string(41, 'n'), "caf\xe9"};
        std::string why;
        set_header(ed, keys[any(0, 2)], values[any(0, 5)], why);
        break;
    }
    default: {
        const Rect r = rect_between(any(0, w - 1), any(0, h - 1), any(0, w - 1), any(0, h - 1));
        const std::vector<Replaced> replaced = replaced_by_place(ed.doc, r.col, r.row, ch);
        // The result is not used; the call is there to run the text on whatever the random map
        // holds. The placement after it then goes on as usual.
        replaced_text(replaced);
        place(ed, r.col, r.row, ch);
    }
    }
}

// Undo has to be exact for any mix of operations, not just for each alone. After 10000 random ones
// the text must go back to the file's bytes by undo alone, which also means that no early step may
// be lost from the history.
TEST(EditorHistory, UndoingEverythingGivesBackTheFileAndRedoingGivesTheEdit) {
    new_game();
    const std::vector<PaletteEntry> entries = palette();
    // 17 rows: the comment ends in CR LF, the rows in LF, and the last one is shorter than the
    // rest and has no line end. These are the cases where putting lines in or out is most likely
    // to change a byte.
    const std::string crlf = "\"CR LF, no final line end\r\n" + rows_of(16, std::string(33, '#')) + "  +  ";
    const struct {
        const char* what;
        std::string text;
        unsigned seed;
    } cases[] = {
        {"first shipped level", file_text(shipped_levels().front()), 1},
        {"last shipped level", file_text(shipped_levels().back()), 2},
        {"CR LF without a final line end", crlf, 3},
        {"new level", document_bytes(new_document()), 4},
    };
    for (const auto& c : cases) {
        Editor ed = editor_of(c.text);
        std::mt19937 rng(c.seed);
        for (int i = 0; i < 10000; i++) random_operation(ed, rng, entries);
        // What was undone last and is still there to redo is part of the
        // edit.
        while (redo(ed)) {
        }
        // Taken with nothing left to redo, so that it is the end of the history, the state the
        // second run of redos must reach again.
        const std::string edited = text_of(ed);
        while (undo(ed)) {
        }
        EXPECT_EQ(text_of(ed), c.text) << c.what;
        while (redo(ed)) {
        }
        EXPECT_EQ(text_of(ed), edited) << c.what;
        // The document's rows are those of its text.
        const Document again = parse_document(edited);
        EXPECT_EQ(again.rowLine, ed.doc.rowLine) << c.what;
        EXPECT_EQ(again.width, ed.doc.width) << c.what;
        // Every block the edits left is whole (cut only at the right and
        // bottom edges).
        EXPECT_EQ(broken_block(ed.doc), "") << c.what;
    }
}

// ---------------------------------------------------------------------------
// Saving and the autosave
// ---------------------------------------------------------------------------

TEST(EditorFiles, SavedLevelAndRecoveredAutosave) {
    TempDir dir;
    const std::string level = (dir.path / "level.txt").string();
    ASSERT_NO_FATAL_FAILURE(write_file(level, small));

    Opened first = open_level(level);
    EXPECT_TRUE(first.existed);
    EXPECT_FALSE(first.hasAutosave);
    place(first.editor, 5, 5, 'H');
    // Takes the level's path, not the autosave's; the file goes to autosave_path(level), and the
    // level itself keeps its old bytes, as the second opening shows.
    ASSERT_TRUE(write_autosave(first.editor, level));
    const std::string unsaved = text_of(first.editor);

    // The editor ends without saving; opened again, the work is offered.
    Opened second = open_level(level);
    ASSERT_TRUE(second.hasAutosave);
    EXPECT_EQ(second.autosave, unsaved);
    EXPECT_EQ(text_of(second.editor), small);
    // Until this call the editor holds the file's text and the autosave is merely offered.
    // Recovering puts it in as an edit, which makes the document dirty and lets an undo go back to
    // the file.
    recover_autosave(second);
    EXPECT_EQ(text_of(second.editor), unsaved);
    EXPECT_TRUE(dirty(second.editor));
    undo(second.editor);  // the recovery itself can be undone
    EXPECT_EQ(text_of(second.editor), small);
    redo(second.editor);

    ASSERT_TRUE(save(second.editor, level));
    EXPECT_FALSE(dirty(second.editor));
    EXPECT_EQ(file_text(level), unsaved);
    // A saved level needs no autosave any more. If it stayed, the next opening could offer old
    // work over the newer file.
    EXPECT_FALSE(fs::exists(autosave_path(level)));
    EXPECT_FALSE(open_level(level).hasAutosave);

    // An autosave equal to the file offers nothing.
    ASSERT_NO_FATAL_FAILURE(write_file(autosave_path(level), unsaved));
    EXPECT_FALSE(open_level(level).hasAutosave);
}

// A save that cannot replace the file keeps it, keeps the edits unsaved and
// says why; a folder where the autosave would go is left alone.
TEST(EditorFiles, RefusedSavesAndAnAutosaveThatIsAFolder) {
    TempDir dir;
    const std::string level = (dir.path / "level.txt").string();
    ASSERT_NO_FATAL_FAILURE(write_file(level, small));
    // A folder takes the autosave's name, so it can be neither read nor written as a file. Opening
    // the level must still work and give the reason in autosaveRefused.
    fs::create_directory(autosave_path(level));
    Opened opened = open_level(level);
    EXPECT_FALSE(opened.hasAutosave);
    EXPECT_EQ(opened.autosaveRefused, "is a directory, not a file");
    place(opened.editor, 5, 5, 'H');
    EXPECT_FALSE(write_autosave(opened.editor, level));

    fs::permissions(level, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string why;
    // Calls the editor's function directly, because the helper save() would record this expected
    // refusal as a failure.
    EXPECT_FALSE(editor::save(opened.editor, level, why));
    EXPECT_EQ(why, "is read-only");
    EXPECT_TRUE(dirty(opened.editor));
    EXPECT_EQ(file_text(level), small);
    EXPECT_TRUE(fs::is_directory(autosave_path(level))) << "a failed save removes nothing";

    // With add the write bit joins the read bits. Without it the file would have the write bit
    // alone, and reading it back could fail.
    fs::permissions(level, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(save(opened.editor, level));
    EXPECT_FALSE(dirty(opened.editor));
    EXPECT_TRUE(fs::is_directory(autosave_path(level))) << "the folder is not the editor's to remove";

    fs::remove(autosave_path(level));
    ASSERT_EQ(mkfifo(autosave_path(level).c_str(), 0600), 0);
    // Opening a named pipe for reading waits until something writes to it, so the kind of file has
    // to be looked at first; otherwise this line would hang.
    Opened piped = open_level(level);
    EXPECT_EQ(piped.autosaveRefused, "is a named pipe, not a file") << "and not waited on";
    place(piped.editor, 6, 6, 'H');
    ASSERT_TRUE(save(piped.editor, level));
    EXPECT_EQ(fs::status(autosave_path(level)).type(), fs::file_type::fifo) << "nor removed";
}

TEST(EditorFiles, ANewLevelStartsUnsavedAndSavesAsTheLoaderReadsIt) {
    TempDir dir;
    const std::string level = (dir.path / "new.txt").string();
    Opened opened = open_level(level);
    EXPECT_FALSE(opened.existed);
    // Dirty with no edit made, since no file holds this level yet.
    EXPECT_TRUE(dirty(opened.editor));
    // The hero's top-left. Its three rows, 12 to 14, end just above the ground in rows 15 and 16,
    // and the loader must report the same cell as the start.
    place(opened.editor, 2, 12, '!');
    fill(opened.editor, 0, 15, 29, 16, '#');
    ASSERT_TRUE(save(opened.editor, level));
    new_game();
    load_level(level.c_str());
    EXPECT_EQ(game.width, MIN_COLS);
    EXPECT_EQ(game.height, MIN_ROWS);
    EXPECT_EQ(game.startCol, 2);
    EXPECT_EQ(game.startRow, 12);
}

// ---------------------------------------------------------------------------
// Palette
// ---------------------------------------------------------------------------

TEST(EditorPalette, EveryLevelCharacterOnceAndFoundByName) {
    new_game();
    const std::vector<PaletteEntry> entries = palette();
    for (int ch = 0; ch < 256; ch++) {
        const long n = std::count_if(entries.begin(), entries.end(), [ch](const PaletteEntry& e) { return e.ch == ch; });
        // Exactly one entry for each byte that has a tile, and none for the others, so nothing a
        // level can hold is missing from the palette and nothing is offered that the loader cannot
        // place.
        EXPECT_EQ(n, ch_to_tile(ch) >= 0 ? 1 : 0) << static_cast<char>(ch);
    }
    // The result holds indices into entries, so the string shows both what was found and in which
    // order. "DOOR" finds names written in small letters, so case does not matter.
    const auto chars = [&entries](const std::string& query) {
        std::string s;
        for (int i : search_palette(entries, query)) s += static_cast<char>(entries[i].ch);
        return s;
    };
    EXPECT_EQ(chars("DOOR"), "GNPR");
    EXPECT_EQ(chars("?"), "?");
    EXPECT_EQ(chars("teleport"), "zxXZ");  // in the order of the tile table
    EXPECT_EQ(search_palette(entries, "").size(), entries.size());
    // By the group's name too.
    EXPECT_EQ(chars("keys"), "gnprGNPR");
    EXPECT_EQ(chars("Enemies"), "{Es*CDA");
    EXPECT_EQ(chars("plat"), "vmwiQ");
    EXPECT_EQ(chars("ice"), ":;_");
}

TEST(EditorPalette, GroupedAndEveryNameItsOwn) {
    new_game();
    const std::vector<PaletteEntry> entries = palette();
    // In the groups' order, each group shown once.
    for (size_t i = 1; i < entries.size(); i++)
        EXPECT_LE(static_cast<int>(entries[i - 1].group), static_cast<int>(entries[i].group)) << entries[i].name;
    std::vector<std::string> names;
    for (const PaletteEntry& e : entries) {
        // "object" is the name for a byte the editor does not know, so an entry with it would be a
        // tile someone forgot to name.
        EXPECT_STRNE(e.name, "object") << static_cast<char>(e.ch);
        EXPECT_STREQ(object_name(e.ch), e.name);
        EXPECT_EQ(e.prop, tile_to_prop(ch_to_tile(e.ch)));
        names.push_back(e.name);
    }
    // Sorting puts equal names next to each other, which is the one thing adjacent_find() can see.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "two entries of one name";
    // In the order of Group's values, as the loop turns its index into a Group. Each group must
    // also have an entry, or the palette would show an empty heading.
    const char* groups[GROUP_COUNT] = {"terrain", "platforms", "items", "keys and doors", "enemies", "devices", "scenery"};
    for (int g = 0; g < GROUP_COUNT; g++) {
        EXPECT_STREQ(group_name(static_cast<Group>(g)), groups[g]);
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                                [g](const PaletteEntry& e) { return static_cast<int>(e.group) == g; }))
            << groups[g];
    }
    const auto group_of = [&entries](int ch) {
        for (const PaletteEntry& e : entries)
            if (e.ch == ch) return std::string(group_name(e.group));
        return std::string();
    };
    EXPECT_EQ(group_of('M'), "terrain");
    EXPECT_EQ(group_of('+'), "items");
    EXPECT_EQ(group_of('G'), "keys and doors");
    EXPECT_EQ(group_of('s'), "enemies");
    EXPECT_EQ(group_of('x'), "devices");
    EXPECT_EQ(group_of('j'), "scenery");
    EXPECT_STREQ(object_name('x'), "cyan teleporter");
    EXPECT_STREQ(object_name('z'), "lime teleporter");
    EXPECT_STREQ(object_name('X'), "magenta teleporter");
    EXPECT_STREQ(object_name('Z'), "orange teleporter");
}

// ---------------------------------------------------------------------------
// The checks added for level authors
// ---------------------------------------------------------------------------

std::vector<levelchecks::Problem> problems_of(const std::string& text) {
    // Checks bytes in memory, with no file and no Editor between, so a test can hand in a level
    // the editor itself would not make.
    return levelchecks::check_level(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// 40 x 17: the hero, coins, ground, and the rows given written over it.
std::string level_with(const std::vector<std::pair<int, std::string>>& rows, int height = 17) {
    std::vector<std::string> lines(static_cast<size_t>(height), std::string(40, ' '));
    // The hero stands on the ground at the bottom whatever the height, in rows 13 to 15 of 17,
    // with coins in the same row as its feet. Without these parts the checks could report more
    // than the problem a case is about.
    lines[height - 4].replace(1, 3, "!!!");
    lines[height - 3].replace(1, 3, "!!!");
    lines[height - 2].replace(1, 3, "!!!");
    lines[height - 2].replace(10, 3, "+++");
    lines[height - 1] = std::string(40, '#');
    // Writes from column 20 on, clear of the hero and the coins. A text of up to 20 characters
    // keeps the row 40 wide; the row number has to be below height.
    for (const auto& [row, text] : rows) lines[row].replace(20, text.size(), text);
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(LevelChecksAdded, ShortMapsAndStackedExitsWithTheirCells) {
    const struct {
        const char* what;
        std::string level;
        const char* says;  // nullptr: nothing to report
        // The place the problem should name: its top-left cell and its size. For 14 rows that is
        // the missing part, rows 14 to 16 over the full width. Exits at columns 20 to 22 and 21 to
        // 23 of two rows give one area of 4 x 2.
        int col, row, cols, rows;
    } cases[] = {
        {"sound level", level_with({{12, "???"}}), nullptr, 0, 0, 0, 0},
        {"two exits side by side are two exits", level_with({{12, "??????"}}), nullptr, 0, 0, 0, 0},
        {"14 rows", level_with({{9, "???"}}, 14), "the map has 14 rows", 0, 14, 40, 3},
        {"a block of exits", level_with({{10, "???"}, {11, "???"}, {12, "???"}}), "3 exits stacked at cell 20,10",
         20, 10, 3, 3},
        {"exits one cell apart", level_with({{11, "???"}, {12, " ???"}}), "2 exits stacked at cell 20,11", 20, 11,
         4, 2},
    };
    for (const auto& c : cases) {
        const auto problems = problems_of(c.level);
        if (!c.says) {
            // The message after << is evaluated only when the check fails, so front() is reached
            // only when there is a problem to show.
            EXPECT_TRUE(problems.empty()) << c.what << ": " << problems.front().text;
            continue;
        }
        // Fails for none as well as for several, so the message has to ask for empty() before it
        // reads the first text. The ASSERT keeps the lines below from reading a problem that is
        // not there.
        ASSERT_EQ(problems.size(), 1u) << c.what << (problems.empty() ? "" : ": " + problems[0].text);
        const auto& p = problems[0];
        EXPECT_NE(p.text.find(c.says), std::string::npos) << c.what << " gave: " << p.text;
        EXPECT_EQ(std::vector<int>({p.col, p.row, p.cols, p.rows}), std::vector<int>({c.col, c.row, c.cols, c.rows}))
            << c.what;
    }
}

TEST(LevelChecksAdded, ProblemsOfAPlaceNameItsCells) {
    // The rows are passed from the bottom up, but the problems are expected from the top down. The
    // door is a single 'N' in the text, yet the problem names the 2 x 3 cells the door takes.
    const auto problems = problems_of(level_with({{12, "???"}, {5, "N"}, {2, "q"}}));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(std::vector<int>({problems[0].col, problems[0].row}), std::vector<int>({20, 2}));  // 'q'
    EXPECT_EQ(std::vector<int>({problems[1].col, problems[1].row, problems[1].cols, problems[1].rows}),
              std::vector<int>({20, 5, 2, 3}));  // the door without its key
}

}  // namespace
