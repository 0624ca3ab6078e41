// Any bytes as a demo or a replay script: parsed, formatted and parsed again,
// and played for a few thousand ticks (demo_session.h says how).
#include <cstdint>

#include "demo_session.h"
#include "fuzz_support.h"

void play_sound(int id) { levelkit::note_sound(id); }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_enter_private_directory(argc, argv, "brakkel-fuzz-demo-");
    const FuzzRunDirectory inPrivate;
    const std::string level = demo_session::LEVEL_TEXT;
    fuzz_write_file(demo_session::LEVEL_FILE, reinterpret_cast<const uint8_t*>(level.data()), level.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzRunDirectory inPrivate;
    if (demo_session::run(data, size)) __builtin_trap();
    return 0;
}
