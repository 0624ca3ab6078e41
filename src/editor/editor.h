// The level editor's model: the level file as a document, the edits as
// commands on an undo history, the palette, and the files it reads and
// writes. No SDL: the editor's view (src/main/editor_view.cpp) draws it and
// turns the mouse and the keys into these operations.
#pragma once

#include <string>
#include <vector>

#include "brakkel.h"

namespace editor {

// The loader's smallest map: one screen.
constexpr int MIN_COLS = 30;
constexpr int MIN_ROWS = 17;

// ---------------------------------------------------------------------------
// The document: the file's lines as written
// ---------------------------------------------------------------------------

// One text line and the bytes that end it: "\n", "\r\n", "\r", or "" for a
// last line without a line end.
struct Line {
    std::string text;
    std::string end;
};

// The file is the truth: comments, settings and every other line are kept
// byte for byte, and the map rows are the lines that the loader counts as
// rows. A cell past the end of a short row is sky.
struct Document {
    std::vector<Line> lines;
    std::vector<int> rowLine;    // the line of each map row, top row first
    int width = 0;               // the longest map row
    std::string newline = "\n";  // the end of new lines: the file's first
};

// Whether the loader counts the line as a map row: it holds a byte, and no
// '"' or '=' makes it a comment or a setting.
bool is_map_line(const std::string& text);

Document parse_document(const std::string& bytes);
// Finds the map rows and the width again after the lines changed.
void index_rows(Document& doc);
// A new level: the loader's smallest map, all sky.
Document new_document();
std::string document_bytes(const Document& doc);

int map_rows(const Document& doc);
// The byte of a cell: ' ' past the end of its row, 0 outside the map.
int cell(const Document& doc, int col, int row);

// Lines that the loader reads in a way the grid cannot show: bytes in front
// of a '"' or '=' go into the map row being read, and an indented comment
// shifts the next row. They are kept as written; one note per line.
std::vector<std::string> unshown_text_notes(const Document& doc);

// The cell of the hero's start as the loader finds it: the first '!' read;
// false when there is none.
bool find_start(const Document& doc, int& col, int& row);

// The map rows from (col, row), cols x rows cells of level text padded with
// sky, as the loader would read them: drawing a window of a large map costs
// the window's cells only. Patterns pick their tiles by position, so col
// and row should be multiples of WINDOW_ALIGN.
constexpr int WINDOW_ALIGN = 12;
std::string window_text(const Document& doc, int col, int row, int cols, int rows);

// ---------------------------------------------------------------------------
// Edits and their history
// ---------------------------------------------------------------------------

// The lines [pos, pos + removed.size()) replaced by the inserted ones.
struct Splice {
    int pos = 0;
    std::vector<Line> removed;
    std::vector<Line> inserted;
};

// One undoable step: its splices in the order they were made.
struct Command {
    std::vector<Splice> splices;
    int id = 0;
};

struct Editor {
    Document doc;
    std::vector<Command> done;    // undo takes the last
    std::vector<Command> undone;  // redo takes the last
    bool strokeOpen = false;      // edits merge into one command until the stroke ends
    bool strokeStarted = false;   // the open stroke has its command on `done`
    int nextId = 1;
    int savedId = 0;              // the top command's id when last saved, 0: none
};

Editor make_editor(Document doc);
bool dirty(const Editor& ed);
void mark_saved(Editor& ed);

// A drag of the mouse: every edit until end_stroke is one command.
void begin_stroke(Editor& ed);
void end_stroke(Editor& ed);

// Each returns false when nothing changed (and records nothing).
//
// The object of a level character, written as the block of its cells with
// its top-left at (col, row), cut at the map's edges; a pattern or a space
// writes one cell.
bool place(Editor& ed, int col, int row, int ch);
// The object under the cell cleared: its whole block.
bool erase(Editor& ed, int col, int row);
// Every cell of the rectangle between the two corners set to ch (' ' erases).
bool fill(Editor& ed, int col0, int row0, int col1, int row1, int ch);

enum class Edge { left, right, top, bottom };
// Adds (delta > 0) or cuts away (delta < 0) columns or rows at the edge;
// never below MIN_COLS x MIN_ROWS (a smaller map cannot shrink).
bool resize(Editor& ed, Edge edge, int delta);

// The map set to cols x rows at once, as one command: columns added or cut
// at `sideways` (Edge::left or Edge::right), rows at `upDown` (Edge::top or
// Edge::bottom); never below MIN_COLS x MIN_ROWS.
bool resize_to(Editor& ed, int cols, int rows, Edge sideways, Edge upDown);

// A cell of the map.
struct Cell {
    int col;
    int row;
};

// The cells on the line from one cell to the other, both included, in
// order (Bresenham).
std::vector<Cell> line_cells(int col0, int row0, int col1, int row1);
// A drag's move from one cell to the next: the object placed, or erased,
// along the whole line between them; a block object at steps of its own
// size, so that the blocks of a stroke do not overlap. Within a stroke.
bool place_line(Editor& ed, int col0, int row0, int col1, int row1, int ch);
bool erase_line(Editor& ed, int col0, int row0, int col1, int row1);

// What a placement removes: each cell whose object it would take away
// (the cells it writes over, and the rest of each block object it cuts).
struct Replaced {
    int col;
    int row;
    int ch;  // the object's level character
};
std::vector<Replaced> replaced_by_place(const Document& doc, int col, int row, int ch);
// The status bar's words for them, by the palette's names, the most
// first: "replaces 3 stone, 3 coin"; "" for none.
std::string replaced_text(const std::vector<Replaced>& replaced);

// A rectangle of cells; cols and rows at least 1.
struct Rect {
    int col = 0;
    int row = 0;
    int cols = 1;
    int rows = 1;
};
// The rectangle with the two cells as its corners.
Rect rect_between(int col0, int row0, int col1, int row1);

// Cells taken from the map: cols x rows bytes, row after row.
struct Clip {
    int cols = 0;
    int rows = 0;
    std::string cells;
};
// The cells of the rectangle (sky outside the map).
Clip copy_region(const Document& doc, const Rect& r);
// The rectangle's cells set to sky, as one command.
bool delete_region(Editor& ed, const Rect& r);
// The clip written with its top-left at (col, row), cut at the map's
// edges, as one command.
bool paste(Editor& ed, const Clip& clip, int col, int row);
// The rectangle's cells moved by (dcols, drows), sky left behind, as one
// command.
bool move_region(Editor& ed, const Rect& r, int dcols, int drows);
// The connected area of cells equal to the one at (col, row), side by side,
// set to ch, as one command.
bool flood_fill(Editor& ed, int col, int row, int ch);

// The header lines at the top of a level: '"Name: First Steps'. The value
// of the first line of the key ("Name", "Author"), "" when there is none.
std::string header_value(const Document& doc, const std::string& key);
// Sets the key's line, or adds one after the header lines there are, as
// one command; every other line kept as written. Refuses (false, with why)
// a value the line cannot hold.
bool set_header(Editor& ed, const std::string& key, const std::string& value, std::string& why);

// The whole document replaced (a recovered autosave), as one command.
bool replace_document(Editor& ed, const Document& doc);

bool undo(Editor& ed);
bool redo(Editor& ed);

// The level character of the object at the cell: its own byte, or, on sky,
// that of a block object whose cells reach over it; ' ' for none.
int pick(const Document& doc, int col, int row);

// ---------------------------------------------------------------------------
// The palette: every level character, in the order of the tile table
// ---------------------------------------------------------------------------

// The palette's groups, in the order it shows them.
enum class Group { terrain, platforms, items, keys_doors, enemies, devices, scenery };
constexpr int GROUP_COUNT = 7;
const char* group_name(Group group);  // "terrain", ..., "keys and doors", ...

struct PaletteEntry {
    int ch;
    const char* name;
    const TileProp* prop;  // the row the character places
    Group group;
};

// The palette name of a level character; "object" for one it does not list.
const char* object_name(int ch);

// Needs the tile lookups of new_game.
std::vector<PaletteEntry> palette();
// The entries whose name holds the query (any case), or whose character
// is the query.
std::vector<int> search_palette(const std::vector<PaletteEntry>& entries, const std::string& query);

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

std::string autosave_path(const std::string& path);

struct Opened {
    Editor editor;
    bool existed = false;       // false: a new level
    std::string unreadable;     // why a file that is there could not be read
    bool hasAutosave = false;   // an autosave that differs from the file
    std::string autosave;       // its bytes
    std::string autosaveRefused;  // why what has the autosave's name is no autosave
};
Opened open_level(const std::string& path);
// The autosave's document taken over as one undoable command.
void recover_autosave(Opened& opened);

// Writes the level, marks it saved and removes the autosave; false with why
// ("is read-only", ...) when the file keeps its old bytes.
bool save(Editor& ed, const std::string& path, std::string& why);
bool write_autosave(const Editor& ed, const std::string& path);
void remove_autosave(const std::string& path);

}  // namespace editor
