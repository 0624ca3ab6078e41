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
