// Any bytes as a level file, then a few hundred ticks of play on the loaded
// map with inputs the fuzzer chooses. The inputs come from the end of the
// data, the level from the rest, so a plain level file is a good seed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "brakkel.h"

void play_sound(int) {}

namespace {

constexpr int TICKS = 300;
constexpr int INPUTS = 24;

void apply_input(uint8_t b, int& held) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider provider(data, size);
    std::vector<uint8_t> inputs;
    for (int i = 0; i < INPUTS && provider.remaining_bytes() > 0; i++)
        inputs.push_back(provider.ConsumeIntegral<uint8_t>());
    const std::vector<uint8_t> level = provider.ConsumeRemainingBytes<uint8_t>();

    game = Game{};
    new_game();
    game.ammo = 3;
    load_level_data(level.data(), level.size(), "fuzz");

    int held = -1;
    for (int t = 0; t < TICKS; t++) {
        if (!inputs.empty() && t % (TICKS / INPUTS) == 0)
            apply_input(inputs[static_cast<size_t>(t / (TICKS / INPUTS)) % inputs.size()], held);
        if (game.pendingScreen) {
            game.pendingScreen = SCREEN_NONE;
            game.inputDir = -1;
        }
        next_frame_tick();
        if (game.teleActive < -1 || game.teleActive > 7) __builtin_trap();
        if (game.npcCount < 0 || game.npcCount > MAX_NPCS) __builtin_trap();
        if (game.efxCount < 0 || game.efxCount > MAX_EFX) __builtin_trap();
    }
    return 0;
}
