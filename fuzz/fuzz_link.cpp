// Any bytes as a share link's fragment and as one of its values
// (link_session.h says what must hold).
#include <cstdint>

#include "link_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (link_session::run(data, size)) __builtin_trap();
    return 0;
}
