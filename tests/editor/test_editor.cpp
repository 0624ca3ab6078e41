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
#include <vector>

#include "brakkel.h"
#include "checks.h"
#include "editor.h"
#include "files.h"

void play_sound(int) {}

namespace {

namespace fs = std::filesystem;
using namespace editor;

std::vector<fs::path> shipped_levels() {
    std::vector<fs::path> paths;
    for (const auto& e : fs::directory_iterator(fs::path(BRAKKEL_DATA_DIR) / "map"))
        if (e.path().extension() == ".txt") paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string file_text(const fs::path& p) {
    std::string bytes;
    EXPECT_TRUE(files::read_file(p.string(), MAX_LEVEL_FILE_BYTES, bytes).ok) << p;
    return bytes;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::string why;
    ASSERT_TRUE(files::save_file(path, bytes, why)) << path << ": " << why;
}

bool save(Editor& ed, const std::string& path) {
    std::string why;
    const bool saved = editor::save(ed, path, why);
    EXPECT_TRUE(saved) << path << ": " << why;
    return saved;
}

Editor editor_of(const std::string& text) {
    new_game();
    return make_editor(parse_document(text));
}

std::string text_of(const Editor& ed) { return document_bytes(ed.doc); }

// A level's map rows, each padded to the map's width.
std::vector<std::string> grid(const Editor& ed) {
    std::vector<std::string> rows;
    for (int r = 0; r < map_rows(ed.doc); r++) {
        std::string row;
        for (int c = 0; c < ed.doc.width; c++) row += static_cast<char>(cell(ed.doc, c, r));
        rows.push_back(row);
    }
    return rows;
}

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
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() /
               ("brakkel-editor-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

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
    }
}

TEST(EditorDocument, OddFilesKeepEveryByteAndTheLoadersRows) {
    const struct {
        const char* what;
        std::string text;
        int rows;
        int width;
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
    EXPECT_EQ(parse_document(document_bytes(doc)).rowLine, doc.rowLine);
}

// Drawing loads only a window of the map: its tiles must be the ones the
// whole map has there, patterns included.
TEST(EditorDocument, WindowTextLoadsTheSameTilesAsTheWholeMap) {
    const fs::path level = shipped_levels().front();
    const Document doc = parse_document(file_text(level));
    new_game();
    const std::string whole = document_bytes(doc);
    load_level_data(reinterpret_cast<const unsigned char*>(whole.data()), whole.size(), "whole");
    const int w = game.width;
    const std::vector<int16_t> tiles(game.tiles.get(), game.tiles.get() + game.width * game.height);

    const int col0 = 2 * WINDOW_ALIGN;
    const int cols = 40;
    const std::string window = window_text(doc, col0, 0, cols, map_rows(doc));
    load_level_data(reinterpret_cast<const unsigned char*>(window.data()), window.size(), "window");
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
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_EQ(shown, c.top[r]) << c.what << ", row " << r;
        }
        EXPECT_EQ(ed.doc.width, 30) << c.what;
        ASSERT_TRUE(undo(ed));
        EXPECT_EQ(text_of(ed), small) << c.what;
    }
}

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
    EXPECT_EQ(ed.done.size(), 3u);

    // A single letter places a block too: its cells pick it.
    Editor single = editor_of(small);
    place(single, 0, 0, '#');
    fill(single, 10, 5, 10, 5, 'G');
    EXPECT_EQ(pick(single.doc, 11, 7), 'G');
    EXPECT_EQ(pick(single.doc, 12, 7), ' ');
    EXPECT_EQ(pick(single.doc, 0, 0), '#');
    EXPECT_EQ(pick(single.doc, -1, 0), ' ');
}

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
    EXPECT_EQ(grid(ed)[16].substr(0, 11), "########## ");
    place(ed, 1, 1, 'B');
    EXPECT_FALSE(redo(ed));
}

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
    mark_saved(ed);
    place(ed, 2, 0, '+');
    EXPECT_TRUE(dirty(ed));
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
        if (r == 0) row.front() = '1', row.back() = '2';
        if (r == 17) row.front() = '3', row.back() = '4';
        level += row + (r == 8 ? "\n\"middle\n" : r == 17 ? "" : "\n");
    }
    const struct {
        Edge edge;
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
        if (c.col1 >= 0) {
            EXPECT_EQ(cell(ed.doc, c.col1, c.row1), '1');
        }
        // The file read again has the same map.
        const Document again = parse_document(text_of(ed));
        EXPECT_EQ(again.width, c.cols);
        EXPECT_EQ(map_rows(again), c.rows);
        EXPECT_NE(text_of(ed).find("\"middle\n"), std::string::npos);
        undo(ed);
        EXPECT_EQ(text_of(ed), level);
        redo(ed);
        EXPECT_EQ(map_rows(ed.doc), c.rows);
    }
}

TEST(EditorResize, NeverBelowTheLoadersSmallestMap) {
    Editor ed = editor_of(small);
    for (Edge e : {Edge::left, Edge::right, Edge::top, Edge::bottom}) EXPECT_FALSE(resize(ed, e, -1));
    EXPECT_TRUE(ed.done.empty());
    // A map already smaller grows but does not shrink.
    Editor tiny = editor_of("#\n#\n");
    EXPECT_FALSE(resize(tiny, Edge::bottom, -1));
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

// ---------------------------------------------------------------------------
// Undo and redo of any sequence
// ---------------------------------------------------------------------------

void random_operation(Editor& ed, std::mt19937& rng, const std::vector<PaletteEntry>& entries) {
    const auto any = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    const int w = ed.doc.width;
    const int h = map_rows(ed.doc);
    const int ch = entries[static_cast<size_t>(any(0, static_cast<int>(entries.size()) - 1))].ch;
    switch (any(0, 9)) {
    case 0:
    case 1:
    case 2: place(ed, any(-2, w + 1), any(-2, h + 1), ch); break;
    case 3: erase(ed, any(0, w - 1), any(0, h - 1)); break;
    case 4: fill(ed, any(-1, w), any(-1, h), any(-1, w), any(-1, h), any(0, 3) ? ch : ' '); break;
    case 5: {
        begin_stroke(ed);
        for (int n = any(1, 6), c = any(0, w - 1), r = any(0, h - 1); n > 0; n--) place(ed, c + n, r, ch);
        end_stroke(ed);
        break;
    }
    case 6: undo(ed); break;
    case 7: redo(ed); break;
    default: {
        const Edge edges[] = {Edge::left, Edge::right, Edge::top, Edge::bottom};
        resize(ed, edges[any(0, 3)], any(-4, 4));
    }
    }
}

TEST(EditorHistory, UndoingEverythingGivesBackTheFileAndRedoingGivesTheEdit) {
    new_game();
    const std::vector<PaletteEntry> entries = palette();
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
    ASSERT_TRUE(write_autosave(first.editor, level));
    const std::string unsaved = text_of(first.editor);

    // The editor ends without saving; opened again, the work is offered.
    Opened second = open_level(level);
    ASSERT_TRUE(second.hasAutosave);
    EXPECT_EQ(second.autosave, unsaved);
    EXPECT_EQ(text_of(second.editor), small);
    recover_autosave(second);
    EXPECT_EQ(text_of(second.editor), unsaved);
    EXPECT_TRUE(dirty(second.editor));
    undo(second.editor);  // the recovery itself can be undone
    EXPECT_EQ(text_of(second.editor), small);
    redo(second.editor);

    ASSERT_TRUE(save(second.editor, level));
    EXPECT_FALSE(dirty(second.editor));
    EXPECT_EQ(file_text(level), unsaved);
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
    fs::create_directory(autosave_path(level));
    Opened opened = open_level(level);
    EXPECT_FALSE(opened.hasAutosave);
    EXPECT_EQ(opened.autosaveRefused, "is a directory, not a file");
    place(opened.editor, 5, 5, 'H');
    EXPECT_FALSE(write_autosave(opened.editor, level));

    fs::permissions(level, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::string why;
    EXPECT_FALSE(editor::save(opened.editor, level, why));
    EXPECT_EQ(why, "is read-only");
    EXPECT_TRUE(dirty(opened.editor));
    EXPECT_EQ(file_text(level), small);
    EXPECT_TRUE(fs::is_directory(autosave_path(level))) << "a failed save removes nothing";

    fs::permissions(level, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(save(opened.editor, level));
    EXPECT_FALSE(dirty(opened.editor));
    EXPECT_TRUE(fs::is_directory(autosave_path(level))) << "the folder is not the editor's to remove";

    fs::remove(autosave_path(level));
    ASSERT_EQ(mkfifo(autosave_path(level).c_str(), 0600), 0);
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
    EXPECT_TRUE(dirty(opened.editor));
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
        EXPECT_EQ(n, ch_to_tile(ch) >= 0 ? 1 : 0) << static_cast<char>(ch);
    }
    const auto chars = [&entries](const std::string& query) {
        std::string s;
        for (int i : search_palette(entries, query)) s += static_cast<char>(entries[i].ch);
        return s;
    };
    EXPECT_EQ(chars("DOOR"), "GNPR");
    EXPECT_EQ(chars("?"), "?");
    EXPECT_EQ(chars("teleport"), "zxXZ");  // in the order of the tile table
    EXPECT_EQ(search_palette(entries, "").size(), entries.size());
}

// ---------------------------------------------------------------------------
// The checks added for level authors
// ---------------------------------------------------------------------------

std::vector<levelchecks::Problem> problems_of(const std::string& text) {
    return levelchecks::check_level(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// 40 x 17: the hero, coins, ground, and the rows given written over it.
std::string level_with(const std::vector<std::pair<int, std::string>>& rows, int height = 17) {
    std::vector<std::string> lines(static_cast<size_t>(height), std::string(40, ' '));
    lines[height - 4].replace(1, 3, "!!!");
    lines[height - 3].replace(1, 3, "!!!");
    lines[height - 2].replace(1, 3, "!!!");
    lines[height - 2].replace(10, 3, "+++");
    lines[height - 1] = std::string(40, '#');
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
            EXPECT_TRUE(problems.empty()) << c.what << ": " << problems.front().text;
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.what << (problems.empty() ? "" : ": " + problems[0].text);
        const auto& p = problems[0];
        EXPECT_NE(p.text.find(c.says), std::string::npos) << c.what << " gave: " << p.text;
        EXPECT_EQ(std::vector<int>({p.col, p.row, p.cols, p.rows}), std::vector<int>({c.col, c.row, c.cols, c.rows}))
            << c.what;
    }
}

TEST(LevelChecksAdded, ProblemsOfAPlaceNameItsCells) {
    const auto problems = problems_of(level_with({{12, "???"}, {5, "N"}, {2, "q"}}));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(std::vector<int>({problems[0].col, problems[0].row}), std::vector<int>({20, 2}));  // 'q'
    EXPECT_EQ(std::vector<int>({problems[1].col, problems[1].row, problems[1].cols, problems[1].rows}),
              std::vector<int>({20, 5, 2, 3}));  // the door without its key
}

}  // namespace
