// The command line, and finding the data.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "frontend_test_support.h"

namespace {

// ---------------------------------------------------------------------------
// The command line
// ---------------------------------------------------------------------------

Options parse(std::vector<std::string> args) {
    // The program name takes the place of argv[0], where option parsing expects it. It goes in
    // before any pointer is taken, because inserting moves the strings and would leave earlier
    // pointers dangling.
    args.insert(args.begin(), "brakkel");
    std::vector<char*> argv;
    // The loop runs by reference so that the pointers lead into the strings of args themselves,
    // which live until parse returns. A copy would be gone after each turn.
    for (std::string& a : args) argv.push_back(a.data());
    // C's argv ends with a null pointer that argc does not count, so the size passed on is that of
    // args, not of argv.
    argv.push_back(nullptr);
    return parse_options(static_cast<int>(args.size()), argv.data());
}

TEST(CommandLine, GoodOptions) {
    TempDir dir;
    write_file("mine.txt", "level");
    const std::string here = dir.path();
    struct Case {
        std::vector<std::string> args;
        int scale;
        bool fullscreen;
        int level;
        std::string levelFile, record, play, data;
    };
    // The first row gives the values without options: scale 0, level 1 and empty paths. Every row
    // checks every field, so an option that disturbed another's field would fail too. Relative
    // level and demo files come back absolute, so they still name the same file after a change of
    // working directory; --data comes back as typed.
    const Case cases[] = {
        {{}, 0, false, 1, "", "", "", ""},
        {{"--scale", "1"}, 1, false, 1, "", "", "", ""},
        {{"--scale=4"}, 4, false, 1, "", "", "", ""},
        {{"--fullscreen"}, 0, true, 1, "", "", "", ""},
        {{"--fullscreen", "--scale", "2"}, 2, true, 1, "", "", "", ""},
        {{"--full"}, 0, true, 1, "", "", "", ""},  // a unique abbreviation, as GNU programs take them
        {{"--level", "7"}, 0, false, 7, "", "", "", ""},
        {{"--level-file", "mine.txt"}, 0, false, 1, here + "/mine.txt", "", "", ""},
        {{"--record", "a.demo"}, 0, false, 1, "", here + "/a.demo", "", ""},
        {{"--play=/x/b.demo"}, 0, false, 1, "", "", "/x/b.demo", ""},
        {{"--data", "some/dir"}, 0, false, 1, "", "", "", "some/dir"},
    };
    for (const Case& c : cases) {
        const Options o = parse(c.args);
        const std::string what = c.args.empty() ? "none" : c.args[0];
        EXPECT_EQ(o.window.scale, c.scale) << what;
        EXPECT_EQ(o.window.fullscreen, c.fullscreen) << what;
        EXPECT_EQ(o.level, c.level) << what;
        EXPECT_EQ(o.levelFile, c.levelFile) << what;
        EXPECT_EQ(o.record, c.record) << what;
        EXPECT_EQ(o.play, c.play) << what;
        EXPECT_EQ(o.dataDir, c.data) << what;
    }
}

// Given, the renderer wins over the settings', "auto" too.
TEST(CommandLine, RendererNamesTheWayToTheDisplay) {
    using save::Renderer;
    // No option and "auto" both give Renderer::automatic; only the given flag tells them apart.
    const struct {
        std::vector<std::string> args;
        Renderer renderer;
        bool given;
    } cases[] = {
        {{}, Renderer::automatic, false},
        {{"--renderer", "software"}, Renderer::software, true},
        {{"--renderer=opengl"}, Renderer::opengl, true},
        {{"--renderer", "auto"}, Renderer::automatic, true},
    };
    for (const auto& c : cases) {
        const Options o = parse(c.args);
        EXPECT_EQ(o.window.renderer, c.renderer) << (c.args.empty() ? "none" : c.args.back());
        EXPECT_EQ(o.window.rendererGiven, c.given) << (c.args.empty() ? "none" : c.args.back());
    }
}

TEST(CommandLine, ClassicChoosesTheOriginalFlow) {
    EXPECT_FALSE(parse({}).classic);
    EXPECT_TRUE(parse({"--classic"}).classic);
    EXPECT_TRUE(parse({"--classic", "--level", "3"}).classic);
}

TEST(CommandLine, EditNamesAFileThatMayNotExistYet) {
    TempDir dir;
    const std::string here = dir.path();
    // Nothing creates new.txt in the temporary directory, yet the name is accepted and made
    // absolute. A path that is already absolute stays as it is.
    EXPECT_EQ(parse({"--edit", "new.txt"}).edit, here + "/new.txt");
    EXPECT_EQ(parse({"--edit=/x/level.txt", "--scale", "2"}).edit, "/x/level.txt");
    EXPECT_EQ(parse({}).edit, "");
}

TEST(CommandLineDeathTest, BadOptionsPrintTheUsageAndExit64) {
    // The numbers fail in different ways: 0 and 17 are out of range for the scale, 0 and 1000 for
    // the level, "2x" has a character left over, and the twenty nines exceed 64 bits. Renderer
    // names are case-sensitive: "OpenGL" fails where "opengl" passes. --record, --play and --edit
    // exclude each other in the pairs tried here.
    const std::vector<std::vector<std::string>> cases = {
        {"--scale"}, {"--scale", "0"}, {"--scale", "x"}, {"--scale", "2x"}, {"--scale", "17"},
        {"--scale", "99999999999999999999"}, {"--no-such-option"}, {"one.txt", "two.txt"}, {"-s"},
        {"--level", "0"}, {"--level", "1000"}, {"--level", "-3"}, {"--level"},
        {"--record", "a", "--play", "b"}, {"--edit"}, {"--edit", "a", "--play", "b"},
        {"--edit", "a", "--record", "b"}, {"--renderer"}, {"--renderer", "OpenGL"}, {"--renderer", "vulkan"},
    };
    // EXPECT_EXIT runs parse in a child process, so its exit does not end the test program. The
    // pattern is searched for in the child's standard error.
    for (const auto& args : cases)
        EXPECT_EXIT(parse(args), ::testing::ExitedWithCode(EXIT_USAGE), "Usage: brakkel") << args[0];
}

// A file that an option names and that cannot be used: one line naming it
// and why, and no usage.
TEST(CommandLineDeathTest, UnusableFilesAreOneLineAndExit64) {
    TempDir dir;
    const struct {
        std::vector<std::string> args;
        // The messages repeat the path as typed, not the absolute form that good options are
        // given.
        const char* says;
    } cases[] = {
        {{"--level-file", "no/such/level.txt"}, "brakkel: --level-file no/such/level.txt: No such file or directory\n"},
        {{"--level-file", "/"}, "brakkel: --level-file /: is a directory, not a file\n"},
        {{"--level-file", "/dev/zero"}, "brakkel: --level-file /dev/zero: is a device, not a file\n"},
        {{"--edit", "/"}, "brakkel: --edit /: is a directory, not a file\n"},
        {{"--edit", "/dev/null"}, "brakkel: --edit /dev/null: is a device, not a file\n"},
    };
    // The anchors make the pattern cover the whole of standard error, so a usage text before or
    // after the line would fail the test.
    for (const auto& c : cases)
        EXPECT_EXIT(parse(c.args), ::testing::ExitedWithCode(EXIT_USAGE), std::string("^") + c.says + "$")
            << c.args[0];
}

TEST(CommandLineDeathTest, HelpAndVersionGoToStandardOutput) {
    for (const char* option : {"--help", "--version"}) {
        // The block runs in the child process, so this process keeps its own stderr. The empty
        // pattern matches whatever was written; the exit code 0 decides.
        EXPECT_EXIT(
            {
                std::fclose(stderr);
                parse({option});
            },
            ::testing::ExitedWithCode(0), "")
            << option;
    }
}

// ---------------------------------------------------------------------------
// Finding the data
// ---------------------------------------------------------------------------

class DataDir : public FrontendTest {
protected:
    TempDir dir;
    std::string cwd() {
        // With a null buffer, glibc's getcwd allocates one of the right size, which the caller
        // must free. On failure it returns null, which becomes "" here.
        char* here = getcwd(nullptr, 0);
        const std::string result = here ? here : "";
        std::free(here);
        return result;
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a value left set would reach the tests
        // that run after this one.
        unsetenv("BRAKKEL_DATA_DIR");
        FrontendTest::TearDown();
    }
};

TEST_F(DataDir, WhatHoldsTheData) {
    // The contents are no real image: the file's name alone makes a folder count as the game's
    // data.
    write_file("a/gfx.png", "x");
    write_file("b/map/level001.txt", "x");
    write_file("c/map", "a file, not the folder");
    write_file("d/bg.png", "x");
    EXPECT_TRUE(holds_game_data("a"));
    EXPECT_FALSE(holds_game_data("b")) << "levels alone are an author's, not the game's data";
    EXPECT_FALSE(holds_game_data("c"));
    EXPECT_FALSE(holds_game_data("d"));
    EXPECT_FALSE(holds_game_data("no-such-dir"));
}

// The working directory first, then the environment's.
TEST_F(DataDir, WorkingDirectoryThenEnvironment) {
    write_file("elsewhere/gfx.png", "x");
    const std::string here = cwd();
    // The path is absolute, so it holds whatever the working directory is. Both places have data
    // from here on, which lets the order decide.
    setenv("BRAKKEL_DATA_DIR", (here + "/elsewhere").c_str(), 1);
    write_file("gfx.png", "x");
    EXPECT_TRUE(enter_data_dir(""));
    EXPECT_EQ(cwd(), here) << "the working directory held the data";

    // A working directory of levels alone is passed over, with one line.
    ASSERT_EQ(std::remove("gfx.png"), 0);
    // With gfx.png gone and a level in its place, the search has to go on to the environment's
    // folder.
    write_file("map/level001.txt", "x");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(enter_data_dir(""));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(cwd(), here + "/elsewhere");
    EXPECT_EQ(err, "brakkel: the working directory has levels but no gfx.png: not the game's data\n");
}

// --data wins, even over a working directory with data.
TEST_F(DataDir, OptionWinsAndMustHoldTheData) {
    // Both folders hold data, so ending up in "mine" can only come from the option.
    write_file("gfx.png", "x");
    write_file("mine/gfx.png", "x");
    const std::string here = cwd();
    EXPECT_TRUE(enter_data_dir("mine"));
    EXPECT_EQ(cwd(), here + "/mine");
    // The exit happens in a child process; this one stays in "mine", from where the relative name
    // is looked up.
    EXPECT_EXIT(enter_data_dir("no-such-dir"), ::testing::ExitedWithCode(EXIT_USAGE), "no game data there");
}

TEST_F(DataDir, NoDataAnywhereSaysWhereItLookedAndStays) {
    setenv("BRAKKEL_DATA_DIR", "/no/such/place", 1);
    const std::vector<DataPlace> places = data_places();
    // An assertion that stops the test, since the lines below index into the list.
    ASSERT_GE(places.size(), 3u);
    EXPECT_EQ(places[0].dir, ".");
    EXPECT_EQ(places[1].dir, "/no/such/place");
    const std::string here = cwd();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(enter_data_dir(""));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(cwd(), here);
    EXPECT_NE(err.find("no game data found"), std::string::npos) << err;
    // The message has to name every place that data_places lists, all within a single line.
    for (const DataPlace& p : places) EXPECT_NE(err.find(p.dir), std::string::npos) << p.dir;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line";
}

// Every level number loads the one level file given.
TEST_F(DataDir, LevelFileStandsForEveryLevel) {
    // The width tells which file was loaded: this row has 30 cells, those of mine.txt have 40.
    write_file("map/level002.txt", std::string(30, '#') + "\n");
    std::string mine;
    // Rows 0 to 15 are blank and row 16, the last of the 17, is solid ground.
    for (int row = 0; row < 17; row++) mine += std::string(40, row == 16 ? '#' : ' ') + "\n";
    write_file("mine.txt", mine);
    levelFile = dir.path() + "/mine.txt";
    new_game();
    new_level(2);
    // The cells come from mine.txt while the level number stays the one asked for.
    EXPECT_EQ(game.width, 40);
    EXPECT_EQ(game.level, 2);
    // levelFile is a global; once it is empty, level numbers choose the file under map again.
    levelFile.clear();
    new_level(2);
    EXPECT_NE(game.width, 40);
}

}  // namespace
