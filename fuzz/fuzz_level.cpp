// Any bytes as a level file, then a few hundred ticks of play on the loaded
// map with inputs the fuzzer chooses (level_session.h says how the bytes are
// split). The test of the committed corpus replays the same sessions.
#include <cstdint>

#include "level_session.h"

void play_sound(int) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (level_session::play(data, size)) __builtin_trap();
    return 0;
}
