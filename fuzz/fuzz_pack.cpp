// Any bytes as a level pack's pack.txt (pack_session.h says what must hold).
#include <cstdint>

#include "pack_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (pack_session::run(data, size)) __builtin_trap();
    return 0;
}
