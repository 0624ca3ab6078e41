// Demos: the text format both ways, the errors it reports, the headless
// playback against small levels of our own, and the level files' hashes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "demo.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const char* const inputWords[] = {"left", "up",       "right",   "down", "jump", "bomb",
                                  "shot", "teleport", "restart", "skip", "quit"};

// A demo as text of our own, one frame a line, to compare two demos and to
// show where they differ.
std::string describe(const Demo& demo) {
    std::string out = "start " + std::to_string(demo.startLevel) + "\nlevel-file [" + demo.levelFile + "]\n";
    for (const DemoLevel& l : demo.levels) out += "level [" + l.path + "] " + l.hash + "\n";
    for (const DemoFrame& f : demo.frames) {
        for (const DemoEvent& e : f.events)
            out += std::to_string(e.tick) + (e.press ? " +" : " -") + inputWords[static_cast<int>(e.input)] + " ";
        out += "| " + std::to_string(f.ticks) + "\n";
    }
    return out;
}

DemoFrame frame(int ticks, std::vector<DemoEvent> events = {}) {
    DemoFrame f;
    f.events = std::move(events);
    f.ticks = ticks;
    return f;
}

Demo parsed(const std::string& text) {
    Demo demo;
    std::string error;
    EXPECT_TRUE(parse_demo(text, demo, error)) << error << "\n" << text;
    return demo;
}

// ---------------------------------------------------------------------------
// The text format
// ---------------------------------------------------------------------------

// Inputs in several frames, frames without ticks, runs of equal frames, the
// inputs that only press, and inputs after the last frame's ticks.
Demo session_demo() {
    using I = DemoInput;
    Demo d;
    d.startLevel = 2;
    d.levels = {{"map/level002.txt", "0123456789abcdef"}, {"map/level003.txt", "missing"}};
    d.frames = {
        frame(3, {{0, true, I::right}}),
        frame(0),
        frame(0),
        frame(4),
        frame(4),
        frame(4),
        frame(2, {{15, true, I::jump}, {15, true, I::down}}),
        frame(5, {{17, false, I::right}, {17, true, I::restart}}),
        frame(5),
        frame(0, {{27, false, I::jump}}),
        frame(1, {{27, true, I::skip}, {27, true, I::bomb}, {27, true, I::shot}, {27, true, I::teleport},
                  {27, true, I::left}, {27, true, I::up}, {27, false, I::down}}),
        frame(3),
        frame(0, {{31, true, I::quit}}),
    };
    return d;
}

TEST(DemoText, RoundTrip) {
    Demo withLevelFile;
    withLevelFile.levelFile = "my levels/try #2.txt";
    withLevelFile.levels = {{"my levels/try #2.txt", "00000000deadbeef"}};
    withLevelFile.frames = {frame(7), frame(7), frame(0, {{14, true, DemoInput::quit}})};

    for (const Demo& demo : {session_demo(), withLevelFile}) {
        const std::string text = format_demo(demo);
        EXPECT_TRUE(is_demo(text)) << text;
        EXPECT_EQ(describe(parsed(text)), describe(demo)) << text;
    }
}

TEST(DemoText, ReadsTheWrittenFormWithRunsAndComments) {
    const Demo demo = parsed(
        "# recorded on level 3\n"
        "\n"
        "demo 1\n"
        "start 3\n"
        "level map/level003.txt 00000000000000ff\n"
        "frames 0 3*40 2\n"
        "122 press right   # at the edge\n"
        "122 press jump\n"
        "frames 5 2*0\n"
        "127 release jump\n"
        "127 skip\n"
        "frames 1\n"
        "128 quit\n");
    using I = DemoInput;
    Demo expected;
    expected.startLevel = 3;
    expected.levels = {{"map/level003.txt", "00000000000000ff"}};
    expected.frames = {frame(0), frame(40), frame(40), frame(40), frame(2),
                       frame(5, {{122, true, I::right}, {122, true, I::jump}}), frame(0), frame(0),
                       frame(1, {{127, false, I::jump}, {127, true, I::skip}}), frame(0, {{128, true, I::quit}})};
    EXPECT_EQ(describe(demo), describe(expected));
}

TEST(DemoText, LongSessionsStayShortText) {
    Demo demo;
    for (int i = 0; i < 10000; i++) demo.frames.push_back(frame(i % 500 < 250 ? 3 : 4));
    const std::string text = format_demo(demo);
    EXPECT_LT(text.size(), 2000u) << "equal frames go as N*T runs";
    EXPECT_EQ(describe(parsed(text)), describe(demo));
}

struct BadDemo {
    const char* text;
    int line;
    const char* why;
};

TEST(DemoText, BadTextsSayWhichLineAndWhy) {
    const BadDemo cases[] = {
        {"0 press right\n", 1, "not a demo"},
        {"# a replay script\nstart 1\ndemo 1\n", 2, "not a demo"},
        {"# only comments\n\n", 2, "not a demo"},
        {"# from a newer game\ndemo 2\n", 2, "version 2"},
        {"demo 1\nstart one\n", 2, "start needs a level number"},
        {"demo 1\nlevel map/level001.txt\n", 2, "level needs a file and a hash"},
        {"demo 1\nlevel-file\n", 2, "level-file needs"},
        {"demo 1\nlevel-file   \n", 2, "level-file needs"},
        {"demo 1\nframes 3 x\n", 2, "bad frames entry 'x'"},
        {"demo 1\nframes 3\nframes -1\n", 3, "bad frames entry '-1'"},
        {"demo 1\nframes 0*3\n", 2, "bad frames entry '0*3'"},
        {"demo 1\nframes 3*\n", 2, "bad frames entry '3*'"},
        {"demo 1\nframes *3\n", 2, "bad frames entry '*3'"},
        {"demo 1\nframes 2*3*4\n", 2, "bad frames entry"},
        {"demo 1\nframes 999999999 999999999 999999999\n", 2, "frames"},
        {"demo 1\nframes 999999999*0\n", 2, "frames"},
        {"demo 1\nframes 5\n4 press right\n", 3, "input at tick 4 where the frames reach tick 5"},
        {"demo 1\nframes 5\n6 press right\n", 3, "input at tick 6 where the frames reach tick 5"},
        {"demo 1\n0 press right\nframes 2*3\n5 press jump\n", 4, "where the frames reach tick 6"},
        {"demo 1\n0 press fly\n", 2, "unknown input"},
        {"demo 1\n0 fly\n", 2, "unknown input"},
        {"demo 1\n0 press\n", 2, "unknown input"},
        {"demo 1\n0 right\n", 2, "bad input line"},
        {"demo 1\n0 hold right\n", 2, "bad input line"},
        {"demo 1\n0 press quit\n", 2, "bad input line"},
        {"demo 1\n0 release skip\n", 2, "bad input line"},
        {"demo 1\n+5 press right\n", 2, "unknown line"},
        {"demo 1\nframe 3\n", 2, "unknown line 'frame'"},
    };
    for (const BadDemo& c : cases) {
        Demo demo;
        std::string error;
        EXPECT_FALSE(parse_demo(c.text, demo, error)) << c.text;
        const std::string where = "line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(error.rfind(where, 0), 0u) << c.text << "\ngave: " << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << "\ngave: " << error;
    }
}

TEST(DemoText, IsDemoTellsADemoFromAReplayScript) {
    const struct {
        const char* text;
        bool demo;
    } cases[] = {
        {"demo 1\nstart 1\n", true},
        {"# Brakkel demo\n\n  demo 1\n", true},
        {"demo 7\n", true},  // a demo still, if one this game cannot read
        {"# tick action button\n0 press right\n180 hold jump 60\n", false},
        {"# a demo of the level\n0 press right\n", false},
        {"0 press right # demo\n", false},
        {"", false},
        {"# demo\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_demo(c.text), c.demo) << c.text;
}

// ---------------------------------------------------------------------------
// Playing a demo headless, in a data directory of our own
// ---------------------------------------------------------------------------

constexpr int W = 40;

// 40 x 17 cells: 12 rows of sky, the hero's 3 x 3 start on rows 12 to 14 at
// the given column, whatever else the rows hold, and two rows of ground.
std::string level(int startCol, const std::string& row14, const std::string& ground) {
    auto padded = [](std::string s) {
        s.resize(W, ' ');
        return s + "\n";
    };
    std::string text = "\"a demo test level\n";
    for (int r = 0; r < 12; r++) text += padded("");
    std::string start(static_cast<size_t>(startCol), ' ');
    start += "!!!";
    text += padded(start) + padded(start);
    std::string last = row14;
    last.resize(W, ' ');
    for (int c = startCol; c < startCol + 3; c++) last[c] = '!';
    text += padded(last) + padded(ground) + padded(ground);
    return text;
}

// Level 1: a coin two cells ahead of the hero, then a pit out of the map
// from column 9 on: running right means a coin and a fall. Level 2: flat,
// the hero starting at column 20. walkers.txt: flat, two walkers coming the
// hero's way, each hurting 20.
const std::string pitLevel = level(1, "     +", std::string(9, '#'));
const std::string flatLevel = level(20, "", std::string(W, '#'));
const std::string walkerLevel = level(1, "     {{", std::string(W, '#'));

constexpr int START_X_1 = 1 * 16 + 16;   // the hero's box at level 1's start
constexpr int START_X_2 = 20 * 16 + 16;  // and at level 2's

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class PlayDemo : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "brakkel_demo_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directory(dir / "map");
        write_file(dir / "map" / "level001.txt", pitLevel);
        write_file(dir / "map" / "level002.txt", flatLevel);
        write_file(dir / "walkers.txt", walkerLevel);
        home = fs::current_path();
        fs::current_path(dir);  // levels are read relative to the data directory
    }
    void TearDown() override {
        fs::current_path(home);
        fs::remove_all(dir);
        levelFile.clear();
    }

    // Plays the demo text; the state it ends in is the game's.
    static void play(const std::string& text) {
        reset_game();
        play_demo(parsed("demo 1\n" + text));
    }

    fs::path dir;
    fs::path home;
};

// The hero's blinking after a hit counts down once per drawn frame, not per
// tick: 200 frames of one tick are over after a second, 200 frames of four
// ticks last four. The second walker reaches the hero after about two
// seconds: it hurts with one-tick frames and passes harmlessly with
// four-tick ones.
TEST_F(PlayDemo, InvulnerabilityCountsFramesNotTicks) {
    const struct {
        const char* frames;
        int health;
    } cases[] = {
        {"frames 600*1\n", 60},
        {"frames 150*4\n", 80},
        {"frames 400*1 50*4\n", 60},   // the blink runs out in the one-tick frames
        {"frames 160*1 110*4\n", 80},  // the first hit comes in the four-tick ones
    };
    for (const auto& c : cases) {
        play(std::string("level-file walkers.txt\n0 press jump\n0 release jump\n") + c.frames + "600 quit\n");
        EXPECT_EQ(game.player.health, c.health) << c.frames;
        EXPECT_EQ(game.lives, 5) << c.frames;
    }
}


// What happens between levels and lives: the screens are passed, and a
// direction held through one is forgotten until it is pressed again, as in
// the game.
TEST_F(PlayDemo, LivesLevelsAndScreens) {
    const struct {
        const char* what;
        const char* text;
        int level, lives, coins, x;  // x: -1 when the hero is not at its start
    } cases[] = {
        {"a run into the pit; the held direction is forgotten after it",
         "0 press right\nframes 200*3\n", 1, 4, 1, START_X_1},
        {"pressed again after the death, into the pit again",
         "0 press right\nframes 200*3\n600 release right\nframes 3\n603 press right\nframes 200*3\n", 1, 3, 1,
         START_X_1},
        {"skip to level 2", "0 press right\nframes 10*3\n30 skip\nframes 50*3\n", 2, 5, 0, START_X_2},
        {"restart after the coin", "0 press right\nframes 40*3\n120 restart\nframes 50*3\n", 1, 5, 0, START_X_1},
        {"the coin and on", "0 press right\nframes 40*3\n", 1, 5, 1, -1},
    };
    for (const auto& c : cases) {
        play(c.text);
        const std::string digest = demo_digest();
        EXPECT_EQ(game.level, c.level) << c.what << "\n" << digest;
        EXPECT_EQ(game.lives, c.lives) << c.what << "\n" << digest;
        EXPECT_EQ(game.coins, c.coins) << c.what << "\n" << digest;
        if (c.x >= 0) EXPECT_EQ(game.player.x, c.x) << c.what << "\n" << digest;
        else EXPECT_GT(game.player.x, START_X_1 + 32) << c.what << "\n" << digest;
    }
}

// A quit ends the demo after its own frame has run: whatever follows is
// not played.
TEST_F(PlayDemo, QuitEndsAfterItsFrame) {
    play("0 press right\nframes 31*3\n");
    const std::string ranOn = demo_digest();
    play("0 press right\nframes 30*3\n90 quit\nframes 100*3\n");
    EXPECT_EQ(demo_digest(), ranOn);
}

// ---------------------------------------------------------------------------
// The level files a demo was recorded with
// ---------------------------------------------------------------------------

TEST_F(PlayDemo, ChangedLevelsNamesAChangedAndAMissingFile) {
    Demo demo;
    note_demo_level(demo, 1);
    note_demo_level(demo, 2);
    note_demo_level(demo, 1);  // a level played again is listed once
    note_demo_level(demo, 3);  // no such file
    ASSERT_EQ(demo.levels.size(), 3u) << describe(demo);
    EXPECT_EQ(demo.levels[0].path, "map/level001.txt");
    EXPECT_EQ(demo.levels[2].hash, "missing");
    EXPECT_TRUE(changed_levels(demo).empty());

    // One byte more in level 1 (a comment, even), level 2 gone, level 3 still missing.
    write_file(dir / "map" / "level001.txt", pitLevel + "\"\n");
    fs::remove(dir / "map" / "level002.txt");
    const std::vector<std::string> changed = changed_levels(parsed(format_demo(demo)));
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].rfind("The level file map/level001.txt is not the one recorded (hash ", 0), 0u) << changed[0];
    EXPECT_NE(changed[0].find("recorded " + demo.levels[0].hash), std::string::npos) << changed[0];
    EXPECT_EQ(changed[1].rfind("The level file map/level002.txt is not the one recorded (hash missing, ", 0), 0u)
        << changed[1];

    // The same bytes again: nothing to report.
    write_file(dir / "map" / "level001.txt", pitLevel);
    write_file(dir / "map" / "level002.txt", flatLevel);
    EXPECT_TRUE(changed_levels(demo).empty());
}

// With one level file played, every level number is that file.
TEST_F(PlayDemo, OneLevelFileIsListedOnce) {
    Demo demo;
    demo.levelFile = "walkers.txt";
    note_demo_level(demo, 1);
    note_demo_level(demo, 2);
    ASSERT_EQ(demo.levels.size(), 1u) << describe(demo);
    EXPECT_EQ(demo.levels[0].path, "walkers.txt");
    EXPECT_EQ(demo.levels[0].hash, file_hash("walkers.txt"));
    EXPECT_NE(demo.levels[0].hash, file_hash("map/level001.txt"));
}

}  // namespace
