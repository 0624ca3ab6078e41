/*
 * Builds levels from text and poses the player for engine tests, all through the shared game
 * record. A Map drawn cell by cell becomes newline-separated text in load(), which goes through
 * load_test_level and its reset into the loader.
 */
#include "test_support.h"

std::vector<int> recorded_sounds;

void play_sound(int id) { recorded_sounds.push_back(id); }

void reset_game() {
    game = Game{};
    new_game();
    recorded_sounds.clear();
}

void load_test_level(const std::string& text) {
    reset_game();
    load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "test level");
    // Drops any sound made by loading itself, so a test sees only its own.
    recorded_sounds.clear();
}

// Tiles lie row by row, so a col of game.width would land in the next row.
int cell(int col, int row) { return game.tiles[row * game.width + col]; }

void set_cell(int col, int row, int tile) {
    game.tiles[row * game.width + col] = static_cast<int16_t>(tile);
}

std::string flat_level(int w, int h, int groundRows) {
    std::string text;
    for (int row = 0; row < h; row++) {
        // With h 17 and groundRows 3, rows 14 to 16 are ground.
        const char c = row >= h - groundRows ? '#' : ' ';
        text += std::string(static_cast<size_t>(w), c) + "\n";
    }
    return text;
}

Map::Map(int w, int h) : lines(static_cast<size_t>(h), std::string(static_cast<size_t>(w), ' ')) {}

Map& Map::fill(int col, int row, int w, int h, char c) {
    for (int r = row; r < row + h; r++)
        for (int k = col; k < col + w; k++) lines[r][k] = c;
    return *this;
}

void Map::load() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    load_test_level(text);
}

// Row 16 stays blank below the ground.
Map ground_map() { return Map(40, 17).fill(0, 14, 40, 2, '#'); }

Actor& player_at(int x, int y) {
    Actor& p = game.player;
    p.x = x;
    p.y = y;
    p.subX = p.subY = 0;
    p.vx = p.vy = 0;
    p.gravity = 28;
    return p;
}
