// Any bytes as a level file opened in the editor's model, then a sequence of
// edits decoded from its last bytes (editor_session.h says how).
#include <cstdint>

#include "editor_session.h"
#include "fuzz_support.h"

void play_sound(int) {}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_enter_private_directory(argc, argv, "brakkel-fuzz-editor-");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string savePath = [] {
        fuzz_created_files().push_back(fuzz_directory() + "/level.txt");
        return fuzz_directory() + "/level.txt";
    }();
    if (editor_session::run(data, size, savePath)) __builtin_trap();
    return 0;
}
