// The fuzz targets' sessions, replayed: every input that once broke the level
// loader and the simulation, the demo reader, the editor's model, the
// saved state and share links (fuzz/regressions/TARGET) and the committed
// corpora (fuzz/corpus/TARGET) run as the fuzzers ran them: a level loaded
// and played for a few hundred ticks with its own inputs, a demo parsed,
// formatted and played, a document edited, a link read. In the sanitizer build this is where an out-of-bounds access shows
// again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/demo_session.h"
#include "../../fuzz/editor_session.h"
#include "../../fuzz/level_session.h"
#include "../../fuzz/link_session.h"
#include "../../fuzz/pack_session.h"
#include "../../fuzz/save_session.h"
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

std::vector<uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The sessions run where the fuzzers run them: in a directory of their own
// that holds the demo target's level file and nothing of the data.
class FuzzSessions : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "brakkel_fuzz_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::ofstream(dir / demo_session::LEVEL_FILE, std::ios::binary) << demo_session::LEVEL_TEXT;
        home = fs::current_path();
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(home);
        fs::remove_all(dir);
        levelFile.clear();
    }

    template <typename Session>
    void replay(const char* target, const char* kind, size_t atLeast, Session session) {
        const std::vector<fs::path> files = files_in(FUZZ_DIR / kind / target);
        if (files.empty() && atLeast == 0) GTEST_SKIP() << "no " << kind << " inputs for " << target << " yet";
        ASSERT_GE(files.size(), atLeast) << "the committed corpus is missing";
        for (const fs::path& f : files) {
            const std::vector<uint8_t> data = read_bytes(f);
            reset_game();
            const char* broke = session(data.data(), data.size());
            EXPECT_EQ(broke, nullptr) << f.filename() << ": " << (broke ? broke : "");
        }
    }

    fs::path dir;
    fs::path home;
};

const auto level = [](const uint8_t* data, size_t size) { return level_session::play(data, size); };
const auto demo = [](const uint8_t* data, size_t size) { return demo_session::run(data, size); };
const auto edit = [](const uint8_t* data, size_t size) {
    return editor_session::run(data, size, "level.txt");
};

TEST_F(FuzzSessions, LevelCorpus) { replay("level", "corpus", 10, level); }
TEST_F(FuzzSessions, LevelRegressions) { replay("level", "regressions", 0, level); }
TEST_F(FuzzSessions, DemoCorpus) { replay("demo", "corpus", 5, demo); }
TEST_F(FuzzSessions, DemoRegressions) { replay("demo", "regressions", 0, demo); }
const auto saved = [](const uint8_t* data, size_t size) { return save_session::run(data, size); };

TEST_F(FuzzSessions, SaveCorpus) { replay("save", "corpus", 4, saved); }
TEST_F(FuzzSessions, SaveRegressions) { replay("save", "regressions", 0, saved); }
TEST_F(FuzzSessions, EditorCorpus) { replay("editor", "corpus", 5, edit); }
TEST_F(FuzzSessions, EditorRegressions) { replay("editor", "regressions", 0, edit); }
const auto link = [](const uint8_t* data, size_t size) { return link_session::run(data, size); };

TEST_F(FuzzSessions, LinkCorpus) { replay("link", "corpus", 10, link); }
TEST_F(FuzzSessions, LinkRegressions) { replay("link", "regressions", 0, link); }
const auto pack = [](const uint8_t* data, size_t size) { return pack_session::run(data, size); };

TEST_F(FuzzSessions, PackCorpus) { replay("pack", "corpus", 4, pack); }

}  // namespace
