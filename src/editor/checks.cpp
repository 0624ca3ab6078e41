// The level checks, shared by levelcheck and the editor.
#include "checks.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "brakkel.h"

namespace levelchecks {

namespace {

// A quote turns the line it stands in into a comment, even after other characters, so read_layout
// then leaves that line out of rowLine.
constexpr int QUOTE = '"';
constexpr int EQUALS = '=';

// Standard output and standard error go to temporary files until lines() is
// first called, which returns what was written to either.
class CapturedOutput {
public:
    // Both streams are flushed first, or text buffered earlier would end up in the temporary
    // files. Index 0 stands for descriptor 1 and index 1 for descriptor 2. A stream whose
    // temporary file or saved descriptor could not be had is not redirected, and its output goes
    // where it went before.
    CapturedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int i = 0; i < 2; i++) {
            file_[i] = std::tmpfile();
            saved_[i] = dup(i + 1);
            if (file_[i] && saved_[i] >= 0) dup2(fileno(file_[i]), i + 1);
        }
    }
    // Restores the streams even if lines() was never called. Closing a file made by tmpfile() also
    // deletes it.
    ~CapturedOutput() {
        restore();
        for (std::FILE* f : file_)
            if (f) std::fclose(f);
    }
    // A copy would close the same files and descriptors a second time.
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // The lines written to standard output (0) or standard error (1).
    std::vector<std::string> lines(int which) {
        // Ends the capture for both streams, whichever is asked for, and flushes what is still
        // buffered into the files before they are read. A later call finds the streams already
        // restored and reads its file again from the start.
        restore();
        std::vector<std::string> out;
        std::FILE* f = file_[which];
        if (!f) return out;
        std::rewind(f);
        std::string line;
        for (int c; (c = std::fgetc(f)) != EOF;) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else {
                line += static_cast<char>(c);
            }
        }
        // Text after the last newline still counts as a line.
        if (!line.empty()) out.push_back(line);
        return out;
    }

private:
    // The flush has to come before dup2, while descriptors 1 and 2 still lead to the temporary
    // files; otherwise buffered text would appear on the real outputs. Setting saved_ to -1 keeps
    // a second call, such as the destructor's after lines(), from closing a descriptor twice.
    void restore() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int i = 0; i < 2; i++) {
            if (saved_[i] >= 0) {
                dup2(saved_[i], i + 1);
                close(saved_[i]);
                saved_[i] = -1;
            }
        }
    }

    std::array<std::FILE*, 2> file_{};
    // -1 means there is nothing to restore.
    std::array<int, 2> saved_{-1, -1};
};

// What the loader's two passes see of a file: the text line (from 1) of
// every map row, and whether a player letter is placed anywhere.
struct Layout {
    // Indexed by map row from 0. Its size is the number of rows written in the file, which can be
    // less than game.height once the loader has padded the map.
    std::vector<int> rowLine;
    bool hasPlayer = false;
};

// Classifies each text line by what kind holds when the line ends; only lines ending as map are
// rows. Blank lines stay fresh and are skipped. For example, a comment line followed by two lines
// of tiles gives rowLine {2, 3}.
Layout read_layout(const unsigned char* data, size_t size) {
    Layout layout;
    enum class Kind { fresh, comment, map, setting } kind = Kind::fresh;
    int line = 1;
    for (size_t i = 0; i < size; i++) {
        const int b = data[i];
        if (b == '\n' || b == '\r') {
            // With CR LF the row is stored at the CR; the LF then finds kind fresh and stores
            // nothing more.
            if (kind == Kind::map) layout.rowLine.push_back(line);
            kind = Kind::fresh;
            // CR LF ends one text line, as an editor shows it.
            if (b == '\n' || i + 1 >= size || data[i + 1] != '\n') line++;
        } else if (b == QUOTE) {
            kind = Kind::comment;
        } else if (kind == Kind::comment || kind == Kind::setting) {
        } else if (b == EQUALS) {
            // The name before the equals sign was taken for map cells until now; this keeps a
            // setting line from counting as a row.
            kind = Kind::setting;
        } else {
            if (b == '!') layout.hasPlayer = true;
            kind = Kind::map;
        }
    }
    // The last row may end with the file instead of a line break.
    if (kind == Kind::map) layout.rowLine.push_back(line);
    return layout;
}

// Rows beyond those written in the file, such as padding, have no text line and get the cell
// alone.
std::string at_cell(const Layout& layout, int col, int row) {
    std::string s = "cell " + std::to_string(col) + "," + std::to_string(row);
    if (row >= 0 && row < static_cast<int>(layout.rowLine.size()))
        s += " (line " + std::to_string(layout.rowLine[row]) + ")";
    return s;
}

std::string quoted(int ch) { return std::string("'") + static_cast<char>(ch) + "'"; }

// Checks neither range nor null, so it is meant for the fixed tiles of the tables below, not for
// cell values, which may be -1.
const TileProp* base_prop(int tile) { return mapTileToProp[tile]; }

// A column and row of -1 mark a problem that belongs to no cell.
Problem whole_level(std::string text) { return Problem{std::move(text), -1, -1, 1, 1}; }

Problem at(std::string text, int col, int row, int cols = 1, int rows = 1) {
    return Problem{std::move(text), col, row, cols, rows};
}

// The loader's own report of bytes that no tile uses, with the text line added.
void report_loader_lines(CapturedOutput& captured, const Layout& layout,
                         std::vector<Problem>& problems) {
    for (const std::string& line : captured.lines(0)) {
        int col = 0;
        int row = 0;
        if (std::sscanf(line.c_str(), "Error loading cell %d,%d", &col, &row) == 2 &&
            row < static_cast<int>(layout.rowLine.size()))
            problems.push_back(at(line + " (line " + std::to_string(layout.rowLine[row]) + ")", col, row));
        else
            problems.push_back(whole_level(line));
    }
    for (const std::string& line : captured.lines(1)) problems.push_back(whole_level(line));
}

// Objects cut by the right or bottom edge: their cells on the edge are not the
// object's last column or row. Actors and the player start are checked by
// their sprite rectangles.
void report_cut_objects(const Layout& layout, std::vector<Problem>& problems) {
    for (int row = 0; row < game.height; row++) {
        for (int col = 0; col < game.width; col++) {
            const bool right = col == game.width - 1;
            const bool bottom = row == game.height - 1;
            if (!right && !bottom) continue;
            const int v = map_cell(col, row);
            if (v < 0) continue;
            const TileProp* p = mapTileToProp[v];
            if (!p || (p->flags & TP_PATTERN)) continue;
            // The sheet is 16 tiles wide, so the distance from the base tile splits into the
            // column and row inside the object: tile 113 of an object based at 96 is 17 on, column
            // 1 of row 1.
            const int l = (v - p->tile) % 16;
            const int k = (v - p->tile) / 16;
            const bool cutRight = right && l < p->cols - 1;
            const bool cutBottom = bottom && k < p->rows - 1;
            // Report each object once: from its cell in the edge's first row or column.
            if ((cutRight && k == 0) || (cutBottom && !cutRight && l == 0))
                problems.push_back(at(quoted(p->ch) + " at " + at_cell(layout, col - l, row - k) +
                                          " reaches past the " + (cutRight ? "right" : "bottom") +
                                          " edge of the map",
                                      col - l, row - k, l + 1, k + 1));
        }
    }
    for (int i = 0; i < game.npcCount; i++) {
        const Actor& a = game.npcs[i];
        // An actor's x and y are those of its collision box, so the box offset is taken off to
        // find the sprite. With boxX 4, two columns and a map 20 cells wide, x 308 gives left 304
        // and a right side of 336, past 320: cut, at column 19.
        const int left = a.x - a.prop->boxX;
        const int top = a.y - a.prop->boxY;
        const bool cutRight = left + a.prop->cols * 16 > game.width * 16;
        const bool cutBottom = top + a.prop->rows * 16 > game.height * 16;
        if (cutRight || cutBottom)
            problems.push_back(at("enemy " + quoted(a.prop->ch) + " at " +
                                      at_cell(layout, left / 16, top / 16) + " reaches past the " +
                                      (cutRight ? "right" : "bottom") + " edge of the map",
                                  left / 16, top / 16));
    }
    // The hero's sprite is taken as 3 by 3 cells: in a map 20 wide, a start at column 17 just fits
    // and 18 does not. Without a '!' the start was not placed by the file, so it is not judged.
    if (layout.hasPlayer && (game.startCol + 3 > game.width || game.startRow + 3 > game.height))
        problems.push_back(at("the player start at " + at_cell(layout, game.startCol, game.startRow) +
                                  " reaches past the edge of the map",
                              game.startCol, game.startRow));
}

// kind picks two neighbouring slots of teleCol and teleRow, 2*kind and 2*kind+1; tile is the base
// tile that gets counted.
struct Teleporter {
    int kind;
    int tile;
};

// The tiles do not rise in step with the kinds, so neither can be worked out from the other.
constexpr Teleporter teleporters[] = {{0, 464}, {1, 470}, {2, 467}, {3, 473}};

void report_teleporters(const Layout& layout, std::vector<Problem>& problems) {
    // Counts cells per exact tile index. Looking up only the base tile afterwards counts a
    // teleporter once, not once for each of its cells.
    std::array<int, TILE_COUNT> placed{};
    for (int i = 0; i < game.width * game.height; i++)
        if (game.tiles[i] >= 0) placed[game.tiles[i]]++;
    for (const Teleporter& t : teleporters) {
        const int a = 2 * t.kind;
        const int ch = base_prop(t.tile)->ch;
        // A slot of -1 is unused, so a filled first slot with an empty second one is a lone
        // teleporter.
        if (game.teleCol[a] != -1 && game.teleCol[a + 1] == -1)
            problems.push_back(at("teleporter " + quoted(ch) + " at " +
                                      at_cell(layout, game.teleCol[a], game.teleRow[a]) +
                                      " has no partner",
                                  game.teleCol[a], game.teleRow[a], 3, 3));
        if (placed[t.tile] > 2)
            problems.push_back(at(std::to_string(placed[t.tile]) + " teleporters " + quoted(ch) +
                                      ": only the first and the last are linked",
                                  game.teleCol[a], game.teleRow[a], 3, 3));
    }
}

struct DoorKey {
    int door;
    int key;
};

// Base tiles, one door and key pair for each colour.
constexpr std::array<DoorKey, 4> doorKeys = {{{96, 357}, {100, 358}, {104, 359}, {108, 360}}};

void report_doors(const Layout& layout, std::vector<Problem>& problems) {
    // One pass over the map for all four colours.
    std::array<bool, 4> key{};
    // Index of the first cell found of each colour's door, -1 for none. Further doors of that
    // colour are not reported separately.
    std::array<int, 4> doorAt{-1, -1, -1, -1};
    for (int i = 0; i < game.width * game.height; i++) {
        const int v = game.tiles[i];
        if (v < 0 || !mapTileToProp[v]) continue;
        // Comparing base tiles lets any cell of a door or key match, not just its top-left one.
        const int base = mapTileToProp[v]->tile;
        for (size_t d = 0; d < doorKeys.size(); d++) {
            if (base == doorKeys[d].key) key[d] = true;
            if (base == doorKeys[d].door && doorAt[d] < 0) doorAt[d] = i;
        }
    }
    for (size_t d = 0; d < doorKeys.size(); d++) {
        if (doorAt[d] < 0 || key[d]) continue;
        // Cells are stored row by row: in a map 20 wide, index 47 is column 7 of row 2.
        const int col = doorAt[d] % game.width;
        const int row = doorAt[d] / game.width;
        problems.push_back(at("door " + quoted(base_prop(doorKeys[d].door)->ch) + " at " +
                                  at_cell(layout, col, row) + " has no key " +
                                  quoted(base_prop(doorKeys[d].key)->ch) + " in the level",
                              col, row, 2, 3));
    }
}

constexpr int EXIT_TILE = 185;
constexpr int EXIT_COLS = 3;

// Any cell of an exit will do, and the search stops at the first. The coins are looked at only
// when there is an exit, so at most one of the two problems is reported.
void report_exit(std::vector<Problem>& problems) {
    bool exit = false;
    for (int i = 0; i < game.width * game.height && !exit; i++) {
        const int v = game.tiles[i];
        exit = v >= 0 && mapTileToProp[v] && mapTileToProp[v]->tile == EXIT_TILE;
    }
    if (!exit)
        problems.push_back(whole_level("no exit '?'"));
    else if (game.coinsTotal == 0)
        problems.push_back(whole_level("the exit needs more than half of the coins, and the level has none"));
}

// An exit is one row high: a block of '?' rows written as one exit is a
// stack of exits, each row its own. Exits whose cells touch from row to row
// are reported once, as one stack.
void report_stacked_exits(const Layout& layout, std::vector<Problem>& problems) {
    // Matches only an exit's first cell, so each exit is seen once. map_cell gives -1 outside the
    // map, so the searches may look past its edges.
    const auto exit_at = [](int col, int row) { return map_cell(col, row) == EXIT_TILE; };
    for (int row = 0; row < game.height; row++) {
        for (int col = 0; col < game.width; col++) {
            if (!exit_at(col, row)) continue;
            bool above = false;
            // Exits three columns wide share a column when their first cells are at most two
            // apart: one at column 5 covers 5 to 7 and touches those starting at 3 to 7 in the row
            // above.
            for (int c = col - EXIT_COLS + 1; c < col + EXIT_COLS; c++) above = above || exit_at(c, row - 1);
            if (above) continue;  // part of a stack that starts higher up
            int bottom = row;
            int left = col;
            int right = col + EXIT_COLS - 1;
            int count = 1;
            for (bool more = true; more;) {
                more = false;
                for (int c = left - EXIT_COLS + 1; c <= right; c++) {
                    if (!exit_at(c, bottom + 1)) continue;
                    if (!more) bottom++;
                    more = true;
                    count++;
                    left = std::min(left, c);
                    right = std::max(right, c + EXIT_COLS - 1);
                }
            }
            if (count > 1)
                problems.push_back(at(std::to_string(count) + " exits stacked at " + at_cell(layout, left, row) +
                                          ": an exit is one row of '?', each row is another exit",
                                      left, row, right - left + 1, bottom - row + 1));
        }
    }
}

// The loader pads a map shorter than a screen with sky rows below it: the
// level's bottom row then floats above an open pit.
constexpr int SCREEN_ROWS = 17;

// Uses the rows of the file because game.height already includes the padding. A file of 12 rows is
// reported with 5 rows of sky, marked from row 12 down. A file without map rows is passed over.
void report_short_map(const Layout& layout, std::vector<Problem>& problems) {
    const int rows = static_cast<int>(layout.rowLine.size());
    if (rows > 0 && rows < SCREEN_ROWS)
        problems.push_back(at("the map has " + std::to_string(rows) + " rows: the loader adds " +
                                  std::to_string(SCREEN_ROWS - rows) +
                                  " rows of sky below, and the ground floats over a pit",
                              0, rows, game.width, SCREEN_ROWS - rows));
}

}  // namespace

// Loads the level into the global game record, which the reports then read, so whatever level was
// there is replaced. An empty file returns before that and leaves the record alone.
std::vector<Problem> check_level(const unsigned char* data, size_t size) {
    std::vector<Problem> problems;
    if (size == 0) {
        problems.push_back(whole_level("the file is empty: the game would load its built-in level"));
        return problems;
    }
    const Layout layout = read_layout(data, size);
    new_game();
    {
        // The block ends the capture before the other checks run; the loader's messages have to be
        // collected inside it, while the temporary files are open.
        CapturedOutput captured;
        load_level_data(data, size, "level");
        report_loader_lines(captured, layout, problems);
    }
    if (!layout.hasPlayer) problems.push_back(whole_level("no player start '!'"));
    report_short_map(layout, problems);
    report_cut_objects(layout, problems);
    report_teleporters(layout, problems);
    report_doors(layout, problems);
    report_exit(problems);
    report_stacked_exits(layout, problems);
    return problems;
}

}  // namespace levelchecks
