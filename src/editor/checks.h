// The level checks: what would go wrong with a level file when the game
// loads and plays it. levelcheck prints them; the editor lists them after
// every edit and marks their cells.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace levelchecks {

// One problem. A problem of some place covers the cells (col, row) to
// (col + cols - 1, row + rows - 1) of the map; col is -1 for a problem of
// the whole level.
struct Problem {
    std::string text;
    int col = -1;
    int row = -1;
    int cols = 1;
    int rows = 1;
};

// Loads the level bytes into `game` (new_game first) and returns the
// problems found, none for a sound level. After it `game` holds the level
// as the loader built it.
std::vector<Problem> check_level(const unsigned char* data, size_t size);

}  // namespace levelchecks
