// One session of the level fuzz target, shared with the test that replays
// the committed corpus and the regression inputs: the last bytes, from the
// end backwards, are the player's inputs and the rest is the level file, so a
// plain level file is a good seed. The level is loaded and played for a few
// hundred ticks with those inputs. Returns nullptr, or what broke.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "brakkel.h"

namespace level_session {

constexpr int TICKS = 300;
constexpr int INPUTS = 24;

inline void apply_input(uint8_t b, int& held) {
    const bool press = (b & 0x80) == 0;
    switch (b % 8) {
        case 0: case 1: case 2: case 3:
            if (press) held = b % 4;
            else if (held == b % 4) held = -1;
            set_player_direction(held);
            break;
        case 4: press ? do_jump() : release_jump(); break;
        case 5: if (press) do_bomb(); break;
        case 6: if (press) do_special(); break;
        case 7: if (press) do_attack(); break;
    }
}

inline const char* play(const uint8_t* data, size_t size) {
    const size_t inputCount = size < INPUTS ? size : INPUTS;
    std::vector<uint8_t> inputs;
    for (size_t i = 0; i < inputCount; i++) inputs.push_back(data[size - 1 - i]);
    // A copy of its own, so that a read past the level's end is caught.
    const std::vector<uint8_t> level(data, data + (size - inputCount));

    game = Game{};
    new_game();
    game.ammo = 3;
    load_level_data(level.data(), level.size(), "fuzz");
    if (!game.tiles || game.width < 30 || game.height < 17) return "no map after loading";

    int held = -1;
    for (int t = 0; t < TICKS; t++) {
        if (!inputs.empty() && t % (TICKS / INPUTS) == 0)
            apply_input(inputs[static_cast<size_t>(t / (TICKS / INPUTS)) % inputs.size()], held);
        if (game.pendingScreen) {
            game.pendingScreen = SCREEN_NONE;
            game.inputDir = -1;
        }
        next_frame_tick();
        if (game.teleActive < -1 || game.teleActive > 7) return "teleActive out of range";
        if (game.npcCount < 0 || game.npcCount > MAX_NPCS) return "npcCount out of range";
        if (game.efxCount < 0 || game.efxCount > MAX_EFX) return "efxCount out of range";
    }
    return nullptr;
}

}  // namespace level_session
