// The level editor's model: the level file as a document, the edits as
// commands on an undo history, the palette, and the files it reads and
// writes. No SDL: the editor's view (src/main/editor/) draws it and
// turns the mouse and the keys into these operations. The model's own
// files (model.h and the .cpp files beside this one) are not for the view.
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

// One change of the lines, kept as small as the change itself. Bytes
// changed inside one line (cell writes, columns added or cut) are a text
// splice: offset >= 0, the bytes removedText at that offset of line pos's
// text replaced by insertedText; the line's end stays. Lines added or taken
// away (rows, a header line, a whole document) are a line splice: offset
// -1, the lines [pos, pos + removed.size()) replaced by the inserted ones.
struct Splice {
    int pos = 0;
    int offset = -1;
    std::vector<Line> removed;
    std::vector<Line> inserted;
    std::string removedText;
    std::string insertedText;
};

// One undoable step: its splices in the order they were made.
struct Command {
    std::vector<Splice> splices;
    int id = 0;
};

// A cell of the map.
struct Cell {
    int col;
    int row;
};

// A rectangle of cells; cols and rows at least 1.
struct Rect {
    int col = 0;
    int row = 0;
    int cols = 1;
    int rows = 1;
};

struct Editor {
    Document doc;
    std::vector<Command> done;    // undo takes the last
    std::vector<Command> undone;  // redo takes the last
    bool strokeOpen = false;      // edits merge into one command until the stroke ends
    bool strokeStarted = false;   // the open stroke has its command on `done`
    std::vector<Rect> strokeBlocks;  // the block objects placed in the open stroke
    int nextId = 1;
    int savedId = 0;              // the top command's id when last saved, 0: none
};

Editor make_editor(Document doc);
bool dirty(const Editor& ed);
void mark_saved(Editor& ed);

// A drag of the mouse: every edit until end_stroke is one command.
void begin_stroke(Editor& ed);
void end_stroke(Editor& ed);

// The bytes the history keeps: the commands on `done` and `undone`, their
// splices and the text those hold (capacities, as allocated).
size_t history_bytes(const Editor& ed);

// The objects of the map are its bytes. A pattern's cell, sky and any byte
// of a one-cell object are an object each. The cells of a block object (a
// character whose TileProp is no TP_PATTERN and more than one cell) are
// found as the loader reads a block: the run of its byte along the row,
// and along the column, is cut into blocks of its size from the run's
// first cell, so two rings side by side are two rings.
//
// What an edit writes removes every object that has a cell among the
// written ones, its other cells becoming sky, unless each of its cells is
// written with its own byte (a coin placed on a coin, a ring on the same
// ring): the file never holds the broken rest of a block made by the
// editor.
//
// No edit writes a byte that would break the rows: 0, '\n', '\r', '"' or
// '='; such a ch is refused (false).
//
// Each returns false when nothing changed (and records nothing).
//
// The object of a level character, written as the block of its cells with
// its top-left at (col, row), cut at the right and bottom edges of the map;
// a pattern or a space writes one cell. Nothing when (col, row) is outside
// the map. Within a stroke, a block placed joins the stroke's blocks
// (place_line).
bool place(Editor& ed, int col, int row, int ch);
// The object under the cell cleared: its whole block (place(' ') does the
// same).
bool erase(Editor& ed, int col, int row);
// Every cell of the rectangle between the two corners set to ch (' '
// erases), cut at the map's edges. A block object fills it with as many
// whole blocks as fit, side by side from the rectangle's top-left corner
// (one, reaching out of a rectangle smaller than the block), and the rest of
// the rectangle with sky.
bool fill(Editor& ed, int col0, int row0, int col1, int row1, int ch);

enum class Edge { left, right, top, bottom };
// Adds (delta > 0) or cuts away (delta < 0) columns or rows at the edge;
// never below MIN_COLS x MIN_ROWS (a smaller map cannot shrink), and never
// past MAX_MAP_CELLS, the largest map that the loader loads (refused).
// Blocks stay whole: a block that a new left or top edge cuts is removed
// (its rest would read as an object of its own), one cut at the right or
// bottom edge stays cut, as the loader cuts it, and is whole again when the
// map grows there, as the loader drew it.
bool resize(Editor& ed, Edge edge, int delta);

// The map set to cols x rows at once, as one command: columns added or cut
// at `sideways` (Edge::left or Edge::right; any other edge is taken as
// right), rows at `upDown` (Edge::top or Edge::bottom; any other as bottom);
// never below MIN_COLS x MIN_ROWS, as resize.
bool resize_to(Editor& ed, int cols, int rows, Edge sideways, Edge upDown);

// The cells on the line from one cell to the other, both included, in
// order (Bresenham).
std::vector<Cell> line_cells(int col0, int row0, int col1, int row1);
// A drag's move from one cell to the next: the object placed, or erased,
// along the whole line between them (cells outside the map passed over),
// as part of the open stroke, or as a command of its own when no stroke is
// open. A pattern, sky or a one-cell object goes into every cell of the
// line. A block object is placed at a cell of the line unless its block
// would overlap a block already placed in the stroke (by place or
// place_line, this line's included): so the blocks of a stroke are at steps
// of their own size and never overlap one another, and a drag back over
// the stroke changes nothing.
bool place_line(Editor& ed, int col0, int row0, int col1, int row1, int ch);
// The object at every cell of the line cleared, whole.
bool erase_line(Editor& ed, int col0, int row0, int col1, int row1);

// What a placement removes, by the rule above (place uses the same): each
// cell of every object that it would take away, the cells it writes over
// and the rest of each block object it cuts, in reading order. Empty where
// place would refuse or change nothing.
struct Replaced {
    int col;
    int row;
    int ch;  // the object's level character
};
std::vector<Replaced> replaced_by_place(const Document& doc, int col, int row, int ch);
// The status bar's words for them, by the palette's names, the most
// first (equal counts in the palette's order): "replaces 3 stone, 3 coin";
// a block object counts once, a pattern or one-cell object once per cell;
// "" for none.
std::string replaced_text(const std::vector<Replaced>& replaced);

// The rectangle with the two cells as its corners.
Rect rect_between(int col0, int row0, int col1, int row1);

// A region holds the objects whose cells are all inside its rectangle. A
// block object that the rectangle's edge cuts is not in it: it is not
// copied, deleted or moved, so no region operation leaves part of a block.

// Cells taken from the map: cols x rows bytes, row after row.
struct Clip {
    int cols = 0;
    int rows = 0;
    std::string cells;
};
// The cells of the rectangle: sky outside the map and in the cells of
// block objects that the rectangle cuts.
Clip copy_region(const Document& doc, const Rect& r);
// The cells of the region's objects set to sky, as one command; a block
// object that the rectangle cuts stays whole.
bool delete_region(Editor& ed, const Rect& r);
// The clip written with its top-left at (col, row), every cell of it, sky
// included (what was copied is what you get), cut at the map's edges, as
// one command. Objects of the map that it writes over are removed whole. A
// block of the clip reaching past the right or bottom edge is cut, as place
// cuts it; one whose top-left would fall left of or above the map is left
// out (sky). A clip whose cells are not cols x rows, or that holds a byte
// that would break the rows, is refused.
bool paste(Editor& ed, const Clip& clip, int col, int row);
// The region's objects moved by (dcols, drows), as one command: the
// rectangle's copy pasted there (as paste, over what the map holds after
// the region's objects left), and the cells they left and that the paste
// does not cover become sky. A block that the rectangle cuts stays where it
// is, unless the paste writes over it.
bool move_region(Editor& ed, const Rect& r, int dcols, int drows);
// The connected area of cells equal to the one at (col, row), side by side
// (4-connected), set to ch, as one command. The start's object is filled
// whole: a block's cells are all connected. Refused (false) for a block
// object ch: a fill of many cells with a block's byte would not read as
// blocks. Sky, patterns and one-cell objects fill.
bool flood_fill(Editor& ed, int col, int row, int ch);

// The header lines at the top of a level: '"Name: First Steps'. A line of
// the key is one whose text starts with '"', the key and ':', as the game
// finds a level's name; the value is what follows, without the spaces at
// either end. The value of the first line of the key ("Name", "Author")
// anywhere in the file, "" when there is none.
std::string header_value(const Document& doc, const std::string& key);
// Sets the key's first line to '"Key: value', keeping its line end, or, when
// there is none, adds that line with the document's newline after the
// comment lines at the top of the file (at the very top when it starts with
// none), as one command; every other line kept as written. The value's
// spaces at either end are dropped, as the game drops them. An empty value
// removes the key's first line (nothing when there is none). Refuses (false,
// with why) a key that is not a word of printable ASCII without ':', and a
// value with a byte outside printable ASCII (a line end would end the
// comment and put the rest into the map; the game shows other bytes as
// '?') or longer than MAX_LEVEL_NAME (the game cuts a name there). Nothing
// changed: false with why empty.
bool set_header(Editor& ed, const std::string& key, const std::string& value, std::string& why);

// The whole document replaced (a recovered autosave), as one command.
bool replace_document(Editor& ed, const Document& doc);

bool undo(Editor& ed);
bool redo(Editor& ed);

// The level character of the object at the cell: its own byte, or, on sky,
// that of a block object whose cells reach over it; ' ' for none.
int pick(const Document& doc, int col, int row);

// ---------------------------------------------------------------------------
// The palette: every level character once, by group, and within a group in
// the order of the tile table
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
// The entries whose name holds the query (any case), whose group's name
// starts with it, from three letters on ("keys" or "enemies": the whole
// group), or whose character is the query.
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
