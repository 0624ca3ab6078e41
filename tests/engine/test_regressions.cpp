// The level fuzz target's sessions, replayed: every input that once broke the
// loader or the simulation (fuzz/regressions/level) and the small corpus of
// levels that reach the most code (fuzz/corpus/level) is loaded and played
// for a few hundred ticks with its own inputs, as the fuzzer ran it. In the
// sanitizer build this is where an out-of-bounds access shows again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/level_session.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path FUZZ_DIR = fs::path(BRAKKEL_DATA_DIR).parent_path() / "fuzz";

std::vector<fs::path> files_in(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void replay_all(const std::vector<fs::path>& files) {
    for (const fs::path& f : files) {
        const std::vector<uint8_t> data = read_file(f);
        reset_game();
        const char* broke = level_session::play(data.data(), data.size());
        EXPECT_EQ(broke, nullptr) << f.filename() << ": " << (broke ? broke : "");
    }
}

TEST(FuzzReplay, RegressionInputsPlayCleanly) {
    const std::vector<fs::path> files = files_in(FUZZ_DIR / "regressions" / "level");
    if (files.empty()) GTEST_SKIP() << "no regression inputs yet";
    replay_all(files);
}

TEST(FuzzReplay, CorpusLevelsPlayCleanly) {
    const std::vector<fs::path> files = files_in(FUZZ_DIR / "corpus" / "level");
    ASSERT_GE(files.size(), 10u) << "the committed corpus is missing";
    replay_all(files);
}

}  // namespace
