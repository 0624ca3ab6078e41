// Helpers shared by the engine tests: a recording play_sound and a way to
// build a level from text written inside a test.
#pragma once

#include <string>
#include <vector>

#include "brakkel.h"

// Every id passed to play_sound since the last clear, in order.
extern std::vector<int> recorded_sounds;

// A fresh game record with the lookup tables built (new_game), the sound
// record cleared, and no map.
void reset_game();

// reset_game, then loads the text as a level file would be loaded.
void load_test_level(const std::string& text);

// The tile at (col, row) of the current map.
int cell(int col, int row);
void set_cell(int col, int row, int tile);

// A level of w x h cells, empty but for a ground row of '#' at the bottom
// rows given by groundRows; the player starts at the top left.
std::string flat_level(int w, int h, int groundRows);

// A level drawn cell by cell; load() turns it into the current map.
struct Map {
    std::vector<std::string> lines;
    Map(int w, int h);
    Map& fill(int col, int row, int w, int h, char c);
    Map& put(int col, int row, char c) { return fill(col, row, 1, 1, c); }
    void load() const;
};

// 40 x 17 cells, '#' ground in rows 14 and 15: its top is at pixel 224.
Map ground_map();
constexpr int GROUND_Y = 181;  // the player's box (43 high) standing on it

// The player's box at (x, y), at rest, with whole-pixel position.
Actor& player_at(int x, int y);
