// Any bytes as the settings file and as the progress file (save_session.h
// says what must hold).
#include <cstdint>

#include "save_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (save_session::run(data, size)) __builtin_trap();
    return 0;
}
