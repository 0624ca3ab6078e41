// The level loader, the built-in level and the level writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// TempDir() already ends in a path separator, so the prefix becomes part of the file name. Equal
// names give equal paths, so each test that writes a file picks a name of its own.
std::string temp_path(const char* name) {
    return testing::TempDir() + "brakkel_" + name;
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so the file is
// complete before a test loads it. Binary mode keeps the line ends as given on every platform.
void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Uses tile numbers, not letters, so two loaded maps can be compared as one string. The comma
// keeps 1,12 apart from 11,2, and the line end after each row makes maps of different widths
// differ even when their cells agree.
std::string map_text() {
    std::string s;
    for (int r = 0; r < game.height; r++) {
        for (int c = 0; c < game.width; c++) s += std::to_string(cell(c, r)) + ",";
        s += "\n";
    }
    return s;
}

TEST(BuiltinLevel, IsTheDocumentedText) {
    // The length counts the 17 line ends too. A level text of another length fails here, and the
    // sizes and cells expected in the next test then need another look.
    EXPECT_EQ(std::strlen(defaultlevel), 681u);
    int lines = 0;
    for (const char* p = defaultlevel; *p; p++) lines += *p == '\n';
    EXPECT_EQ(lines, 17);
}

TEST(BuiltinLevel, LoadsForAMissingFileWithItsMessage) {
    reset_game();
    CaptureStderr();
    load_level("no/such/level.txt");
    const std::string err = GetCapturedStderr();
    // The comparison is exact: after the two messages the whole level text is echoed, followed by
    // one more line end.
    EXPECT_EQ(err, std::string("Could not find needed file no/such/level.txt\nLoading default level\n") +
                       defaultlevel + "\n");

    EXPECT_EQ(game.width, 55);
    EXPECT_EQ(game.height, 17);
    EXPECT_EQ(game.startCol, 1);
    EXPECT_EQ(game.startRow, 6);
    // Start cell (1, 6) gives x = 1 * 16 + 16 = 32 and y = 6 * 16 + 5 = 101. With a box 43 pixels
    // high the feet are at 144, the top of row 9.
    EXPECT_EQ(game.player.x, 32);
    EXPECT_EQ(game.player.y, 101);
    EXPECT_EQ(game.coinsTotal, 71);
    EXPECT_EQ(game.npcCount, 0);
    // -1 marks a teleporter slot that no object has claimed.
    for (int i = 0; i < 8; i++) EXPECT_EQ(game.teleCol[i], -1);

    // Ground tiles depend on their place: the first five entries follow 220 + col % 2 + 16 * (row
    // % 3). Row 11 gives 220 + 32 = 252, and row 12 starts the pattern again at 220.
    const struct { int col, row, tile; } cells[] = {
        {0, 9, 220},  {1, 9, 221},   {0, 10, 236},  {0, 11, 252},  {0, 12, 220},
        {13, 1, 47},  {7, 15, 192},  {8, 15, 193},  {9, 15, 194},  {10, 15, 195},
        {37, 14, 224}, {38, 14, 225}, {37, 15, 240}, {38, 15, 241}, {0, 0, -1},
        {54, 11, 252}, {14, 13, 238}, {39, 13, 15}, {40, 13, 31},
    };
    for (const auto& c : cells) EXPECT_EQ(cell(c.col, c.row), c.tile) << c.col << "," << c.row;
}

TEST(BuiltinLevel, LoadsForAnEmptyFile) {
    const std::string path = temp_path("empty.txt");
    write_file(path, "");
    reset_game();
    CaptureStderr();
    load_level(path.c_str());
    const std::string err = GetCapturedStderr();
    // rfind with position 0 can match only at the start, so this is a "starts with" test; whatever
    // follows the two messages is left unchecked.
    EXPECT_EQ(err.rfind("Could not load empty file " + path + "\nLoading default level\n", 0), 0u) << err;
    EXPECT_EQ(game.width, 55);
}

TEST(LevelHeader, Name) {
    // The quote must be directly followed by Name:, but the line may come after map rows. Blanks
    // around the name and a CR are dropped, a tab or a byte such as 0x80 turns into '?', and the
    // result is cut at 40 characters.
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"\"Name: First Steps\n\"Author: us\n#####\n", "First Steps"},
        {"\"Author: us\r\n\"Name:Ice  \r\n", "Ice"},
        {"#####\n\"Name: Late\n", "Late"},
        {"\" Name: indented\n", ""},
        {"\"Name:\n", ""},
        {"\"Name: tab\there\x80\n", "tab?here?"},
        {"\"Name: 0123456789012345678901234567890123456789tail\n", "0123456789012345678901234567890123456789"},
        {"\"Name: no line end", "no line end"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(level_name(c.text), c.name);
    }
}

TEST(LevelLoader, SetsUpThePlayerAndTheLevelState) {
    reset_game();
    // The fields get values that a fresh level would not have, so a missing or an unwanted reset
    // shows. Score, lives, ammo, input and the pending screen must survive the load; rings, keys,
    // the active teleporter and the player's motion and health must not.
    game.score = 40;
    game.lives = 3;
    game.ammo = 2;
    game.inputDir = 1;
    game.pendingScreen = 3;
    game.rings = {1, 1, 1};
    game.keys = {1, 0, 1, 0};
    game.teleActive = 3;
    game.player.vx = 500;
    game.player.health = 3;
    game.player.invuln = 50;
    const std::string text = "  !!!\n  !!!\n  !!!\n";
    load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "t");
    EXPECT_EQ(game.width, 30);
    EXPECT_EQ(game.height, 17);
    EXPECT_EQ(game.startCol, 2);
    EXPECT_EQ(game.startRow, 0);
    const Actor& p = game.player;
    EXPECT_EQ(p.x, 48);
    EXPECT_EQ(p.y, 5);
    // A pixel has 480 sub-units, so 240 puts the player in the middle of one.
    EXPECT_EQ(p.subX, 240);
    EXPECT_EQ(p.subY, 240);
    EXPECT_EQ(p.vx, 0);
    EXPECT_EQ(p.health, 100);
    EXPECT_EQ(p.invuln, 0);
    EXPECT_EQ(p.gravity, 28);
    EXPECT_EQ(p.dir, 2);
    EXPECT_EQ(game.score, 40);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.ammo, 2);
    EXPECT_EQ(game.inputDir, 1);
    EXPECT_EQ(game.pendingScreen, 3);
    // The extra parentheses are needed because the preprocessor does not group by braces or angle
    // brackets: the commas would otherwise split the value into several macro arguments.
    EXPECT_EQ(game.rings, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(game.keys, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(game.teleActive, -1);
}

TEST(LevelLoader, LineEndsAndEmptyLines) {
    // The same map written with LF, CR LF, CR alone, blank lines between rows
    // and no final line end.
    const char* variants[] = {
        "#+#\n  #\n",
        "#+#\r\n  #\r\n",
        "#+#\r  #\r",
        "\n\n#+#\n\n\n  #",
    };
    load_test_level(variants[0]);
    const std::string expected = map_text();
    // Fixed tile numbers back up the comparison below, which alone would also pass if the variants
    // were all loaded wrongly in the same way.
    EXPECT_EQ(cell(0, 0), 220);
    EXPECT_EQ(cell(1, 0), 31);
    EXPECT_EQ(cell(2, 1), 236);
    for (const char* v : variants) {
        load_test_level(v);
        EXPECT_EQ(game.width, 30);
        EXPECT_EQ(game.height, 17);
        EXPECT_EQ(map_text(), expected) << v;
    }
}

TEST(LevelLoader, MeasuresWidthAndHeightFromMapRows) {
    // 40 wide rows, 20 map rows, a line of spaces counts, comment and
    // setting lines do not.
    std::string text = "\" a comment that is longer than every map row of this level ......\n"
                       "=setting that is also very long ...................................\n";
    for (int i = 0; i < 19; i++) text += std::string(40, ' ') + "\n";
    text += "#\n";
    load_test_level(text);
    EXPECT_EQ(game.width, 40);
    EXPECT_EQ(game.height, 20);
    // The '#' is in row 19 only if the comment and setting lines used up no row. 19 % 3 is 1, so
    // the tile is 236.
    EXPECT_EQ(cell(0, 19), 220 + 16 * (19 % 3));
    EXPECT_EQ(cell(0, 0), -1);

    // Line ends alone are not an empty file: the result is a blank map of the smallest size, not
    // the built-in level, with the player at cell (0, 0).
    load_test_level("\n\n\n");
    EXPECT_EQ(game.width, 30);
    EXPECT_EQ(game.height, 17);
    EXPECT_EQ(game.player.x, 16);
    EXPECT_EQ(game.player.y, 5);
}

TEST(LevelLoader, MarkersInMidLine) {
    // Bytes before a marker are placed on the current row, but the line is no
    // map row. After a comment the next line goes on at the same column;
    // after a setting it starts again at column 0.
    load_test_level("##\"comment\n#\n");
    EXPECT_EQ(cell(0, 0), 220);
    EXPECT_EQ(cell(1, 0), 221);
    EXPECT_EQ(cell(2, 0), 220);  // carried over to column 2, still row 0
    EXPECT_EQ(cell(0, 1), -1);

    load_test_level("##=x\n#\n");
    // The second '#' lands on (0, 0) again, where the same tile already stands. Only the empty
    // cells at column 2 and in row 1 show where it went.
    EXPECT_EQ(cell(0, 0), 220);
    EXPECT_EQ(cell(1, 0), 221);
    EXPECT_EQ(cell(2, 0), -1);
    EXPECT_EQ(cell(0, 1), -1);

    // A marker inside a comment or a setting does not start another kind.
    load_test_level("\"x=y\n=a\"b\n+\n");
    EXPECT_EQ(cell(0, 0), 15);
}

TEST(LevelLoader, UnknownBytesAreReportedAndSkipped) {
    reset_game();
    // An unknown byte still uses up its column, so the second '#' goes to column 3. The last line
    // has no line end, yet its bytes are reported under row 1.
    const std::string text = " #q#\n\x01\xff";
    CaptureStdout();
    load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "t");
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(out, "Error loading cell 2,0: q\nError loading cell 0,1: \x01\nError loading cell 1,1: \xff\n");
    EXPECT_EQ(cell(1, 0), 221);
    EXPECT_EQ(cell(2, 0), -1);
    EXPECT_EQ(cell(3, 0), 221);
}

TEST(LevelLoader, ObjectsAndActors) {
    std::string text;
    text += "  *  {  0         O\n";    // roamer, walker, scenery block, ring
    // This row must hold spaces: an empty line would be skipped, and the actors below would start
    // at y 16 instead of 32.
    text += "                         \n";
    text += "  ss  EEE  C  D  \n";     // shooter and hopper written as blocks
    // The repeated letters belong to the blocks begun one row above, so they add no actors and the
    // count stays at 6.
    text += "  ss  EEE  C  D  \n";
    load_test_level(text);
    // ASSERT ends the test on a wrong count, before the loop reads slots that were not filled.
    ASSERT_EQ(game.npcCount, 6);
    const struct { int type, x, y, dir, tile; } actors[] = {
        {NPC_ROAMER, 32, -3, 0, 196},  {NPC_WALKER, 80, 0, 0, 153},
        {NPC_SHOOTER, 32, 32, 0, 156}, {NPC_HOPPER, 96, 32, 0, 432},
        {NPC_BOUNCER, 176, 32, 0, 366}, {NPC_BOUNCER, 224, 32, 0, 364},
    };
    for (int i = 0; i < 6; i++) {
        const Actor& a = game.npcs[i];
        EXPECT_EQ(a.type, actors[i].type) << i;
        EXPECT_EQ(a.x, actors[i].x) << i;
        EXPECT_EQ(a.y, actors[i].y) << i;
        EXPECT_EQ(a.homeX, actors[i].x) << i;
        EXPECT_EQ(a.dir, actors[i].dir) << i;
        EXPECT_EQ(a.prop->tile, actors[i].tile) << i;
        EXPECT_EQ(a.health, 100) << i;
        EXPECT_EQ(a.subX, 240) << i;
    }
    EXPECT_EQ(cell(2, 0), -1);  // spawn cells stay empty
    // '0' places the 3 x 3 scenery block of tile 150
    EXPECT_EQ(cell(8, 0), 150);
    EXPECT_EQ(cell(10, 2), 150 + 32 + 2);
    // The ring's block, then the shooter's letters leave it alone
    EXPECT_EQ(cell(18, 0), 256);
    EXPECT_EQ(cell(20, 2), 256 + 34);
}

TEST(LevelLoader, TeleportersFirstStaysLastWins) {
    std::string text;
    // Each letter owns two slots: x has 0 and 1, z 2 and 3, X 4 and 5, Z 6 and 7. The 'x' at
    // column 16 takes slot 1 first, then the one at column 19 replaces it.
    text += "xxx zzz XXX ZZZ x  x\n";
    text += "xxx\n";
    text += "xxx\n";
    load_test_level(text);
    EXPECT_EQ(game.teleCol[0], 0);
    EXPECT_EQ(game.teleRow[0], 0);
    EXPECT_EQ(game.teleCol[1], 19);  // the third 'x' object replaced the second
    // Row 0 also shows that the xxx lines below start no new object, since one found later would
    // have taken over this slot.
    EXPECT_EQ(game.teleRow[1], 0);
    EXPECT_EQ(game.teleCol[2], 4);
    EXPECT_EQ(game.teleCol[3], -1);
    EXPECT_EQ(game.teleCol[4], 8);
    EXPECT_EQ(game.teleCol[6], 12);
    EXPECT_EQ(game.teleRow[7], -1);
}

TEST(LevelLoader, PlayerStartRules) {
    load_test_level("!!!\n!!!\n!!!\n");
    EXPECT_EQ(game.startCol, 1);  // (0, 0) looks unset, so the next '!' wins
    EXPECT_EQ(game.startRow, 0);
    // Once a start other than (0, 0) is set it stays: the '!' at column 1 of row 4 changes
    // nothing.
    load_test_level("    \n  !!!\n  !!!\n  !!!\n !!!\n");
    EXPECT_EQ(game.startCol, 2);
    EXPECT_EQ(game.startRow, 1);
}

TEST(LevelLoader, ObjectsPastTheEdgesAreCut) {
    // A 3 x 3 ring in the last column and on the last row, and a long first
    // row that makes the map 40 wide while later rows carry over past it.
    std::string text = std::string(39, ' ') + "O\n";
    // The first pass adds an empty line, which is skipped. The fifteen single spaces then fill
    // rows 1 to 15, so the "OO" line becomes row 16, the last of 17.
    for (int i = 0; i < 15; i++) text += "\n ";
    text += "\n" + std::string(38, ' ') + "OO\n";
    text += "\"comment" + std::string(50, ' ') + "\n";
    load_test_level(text);
    EXPECT_EQ(game.width, 40);
    EXPECT_EQ(cell(39, 0), 256);
    EXPECT_EQ(cell(39, 2), 256 + 32);
    const int last = game.height - 1;
    EXPECT_EQ(cell(38, last), 256);
    EXPECT_EQ(cell(39, last), 257);  // the second 'O' finds its cell taken
}

TEST(LevelLoader, CarriedOverColumnsPastTheEdgeAreDropped) {
    // An indented comment shifts the next row; cells past the width vanish.
    const std::string text = std::string(28, ' ') + "\"c\n####\n";
    // The four '#' would take columns 28 to 31. The map is 30 wide, so two are kept and two are
    // dropped, without wrapping into row 1.
    load_test_level(text);
    EXPECT_EQ(game.width, 30);
    EXPECT_EQ(cell(28, 0), 220);
    EXPECT_EQ(cell(29, 0), 221);
    EXPECT_EQ(cell(0, 1), -1);
}

TEST(LevelLoader, MoreSpawnersThanActorSlots) {
    std::string text;
    // 400 spawn letters compete for 256 slots; the surplus is dropped and the count stops at the
    // limit.
    for (int r = 0; r < 20; r++) text += std::string(20, '{') + "\n";
    load_test_level(text);
    EXPECT_EQ(game.npcCount, 256);
}

TEST(LevelLoader, HugeMapsFallBackToTheBuiltinLevel) {
    // One line of 10 MB: 10 million x 17 cells is more than the loader
    // builds.
    std::string text(10'000'000, '#');
    reset_game();
    CaptureStderr();
    load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "big");
    const std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("Level big is too large: 10000000 x 17 cells\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Loading default level\n"), std::string::npos);
    EXPECT_EQ(game.width, 55);
    EXPECT_EQ(game.height, 17);
}

TEST(LevelLoader, NewLevelNamesTheFileAndQueuesTheScreen) {
    reset_game();
    CaptureStderr();
    // The number is padded to three digits. The test relies on no such file existing under the
    // working directory, because the error message is what reveals the name.
    new_level(12);
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(err.rfind("Could not find needed file map/level012.txt\n", 0), 0u);
    EXPECT_EQ(game.level, 12);
    EXPECT_EQ(game.pendingScreen, SCREEN_GETREADY);
    // Comparing the whole vector checks the order as well: music first, then the start sound.
    EXPECT_EQ(recorded_sounds, (std::vector<int>{SND_MUSIC, SND_START}));
}

TEST(SaveLevel, RoundTrip) {
    load_test_level(
        "  !!!   +++  G   \n"
        "  !!!  ####  G   \n"
        " {!!!  #..#  GG   t\n"
        "# OOO ^      $$ ?\n");
    const std::string before = map_text();
    const std::string path = temp_path("saved.txt");
    CaptureStdout();
    ASSERT_TRUE(save_level(path.c_str()));
    const std::string out = GetCapturedStdout();
    const int cells = game.width * game.height;
    int sky = 0;
    for (int i = 0; i < cells; i++) sky += game.tiles[i] < 0;
    EXPECT_EQ(out, std::to_string(sky) + " of " + std::to_string(cells) + " tiles are sky.\n");

    std::ifstream in(path, std::ios::binary);
    std::stringstream saved;
    saved << in.rdbuf();
    // 30 columns and a line end make 31 bytes. The '!' cells come back as spaces because the start
    // is not a tile, and the single 'G' becomes "GG" because its door is two cells wide.
    EXPECT_EQ(saved.str().substr(0, 31), "        +++  GG               \n");
    load_test_level(saved.str());
    EXPECT_EQ(map_text(), before);
    EXPECT_EQ(game.npcCount, 0);  // actors are not cells
}

TEST(SaveLevel, OpenedDoorComesBackClosed) {
    load_test_level("GG\nGG\nGG\n");
    // Turns the closed door, 96 + 16 * r + c, into its opened form, which lies two tile numbers
    // further on.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 2; c++) set_cell(c, r, 98 + 16 * r + c);
    const std::string path = temp_path("door.txt");
    CaptureStdout();
    ASSERT_TRUE(save_level(path.c_str()));
    // Only ends the capture and discards the text; googletest allows one stdout capture at a time.
    GetCapturedStdout();
    reset_game();
    load_level(path.c_str());
    EXPECT_EQ(cell(0, 0), 96);
    EXPECT_EQ(cell(1, 2), 96 + 33);
}

TEST(SaveLevel, UnwritablePathIsReported) {
    load_test_level("#\n");
    CaptureStderr();
    // The directory does not exist and save_level does not create it, so it returns false and
    // names the path on stderr.
    EXPECT_FALSE(save_level("/nonexistent-dir/level.txt"));
    EXPECT_EQ(GetCapturedStderr(), "Could not write level file /nonexistent-dir/level.txt\n");
}

}  // namespace
