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
    recorded_sounds.clear();
}

int cell(int col, int row) { return game.tiles[row * game.width + col]; }

void set_cell(int col, int row, int tile) {
    game.tiles[row * game.width + col] = static_cast<int16_t>(tile);
}

std::string flat_level(int w, int h, int groundRows) {
    std::string text;
    for (int row = 0; row < h; row++) {
        const char c = row >= h - groundRows ? '#' : ' ';
        text += std::string(static_cast<size_t>(w), c) + "\n";
    }
    return text;
}
