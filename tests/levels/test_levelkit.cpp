// The level tools: input scripts, replays through the real tick, level checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brakkel.h"
#include "levelkit.h"

// Tests the script parser, the replay runner and the level and tip checkers of levelkit. Replay
// tests work on the global `game`: load_text() resets it and loads a map built by level_with(), a
// test may then change fields such as ammo, and run_replay() plays a parsed script on it, so
// loading must come first. The parser and checker tests take text and compare the events, errors
// or reports they get back. play_sound() is defined here so that sound calls end up in
// levelkit::note_sound().
void play_sound(int id) { levelkit::note_sound(id); }

namespace {

using levelkit::Button;

// Replaces the whole global `game` before loading, so nothing from an earlier test or an earlier
// replay in the same test remains. Anything a test sets by hand, such as ammo or invuln, must
// therefore be set after this call.
void load_text(const std::string& text) {
    game = Game{};
    new_game();
    load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "test");
    game.level = 1;
}

// For scripts that are meant to parse. A failure is recorded with the script's text but does not
// stop the test, which goes on with whatever the parser left in `script`; a fatal ASSERT cannot be
// used in a function that returns a value.
levelkit::Script script_of(const std::string& text) {
    levelkit::Script script;
    std::vector<levelkit::ScriptError> errors;
    EXPECT_TRUE(levelkit::parse_script(text, script, errors)) << text;
    return script;
}

// The text goes straight to the checker, without touching the global `game`, so these tests need
// no load_text().
std::vector<std::string> check_text(const std::string& text) {
    return levelkit::check_level(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// A 40 x 17 level: ground in rows 14 to 16, the player at the left, and the
// given rows (map row, column, text) written over it.
struct Patch {
    // Counted from 0, as in the checker's "cell column,row" reports; the line number there is one
    // higher, plus one for each line put before the map.
    int row;
    int col;
    std::string text;
};

// With the default width a row takes 41 bytes, its newline included. A test that cuts or prefixes
// the text relies on this.
std::string level_with(const std::vector<Patch>& patches, int width = 40) {
    std::vector<std::string> rows(17, std::string(static_cast<size_t>(width), ' '));
    for (int r = 14; r < 17; r++) rows[r] = std::string(static_cast<size_t>(width), '#');
    // The player's start block, columns 1 to 3 of rows 11 to 13, stands right on the ground. It is
    // written before the patches so that a patch can erase it, as the "no player start" case does.
    for (int r = 11; r < 14; r++) rows[r].replace(1, 3, "!!!");
    // Overwrites as many characters as the patch has, later patches winning over earlier ones. A
    // patch must end inside its row: replace() would make the row longer if the text ran past the
    // right edge, and throws if the column itself lies beyond it.
    for (const Patch& p : patches) rows[p.row].replace(p.col, p.text.size(), p.text);
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    return text;
}

// ---------------------------------------------------------------------------
// Scripts
// ---------------------------------------------------------------------------

struct Expected {
    int tick;
    // True for a press, false for a release.
    bool press;
    Button button;
};

// Shows that "+20" counts from the tick of the line before, 100, and not from the release at 140
// that its hold causes: the tap lands on 120. The events come out ordered by tick, so the tap's
// release at 121 precedes the hold's at 140, and those of one tick keep the order of the script.
TEST(ReplayScript, ReadsEveryActionIntoTimedPressesAndReleases) {
    const levelkit::Script s = script_of(
        "# a comment line\n"
        "\n"
        "0 press right   # trailing comment\n"
        "100 hold jump 40\n"
        "+20 tap shot\n"
        "+0 press bomb teleport\n"
        "150 release right\n"
        "900 end\n");
    const std::vector<Expected> want = {
        {0, true, Button::right},    {100, true, Button::jump},     {120, true, Button::shot},
        {120, true, Button::bomb},   {120, true, Button::teleport}, {121, false, Button::shot},
        {140, false, Button::jump},  {150, false, Button::right},
    };
    // Fatal, because the loop below indexes s.events by the size of `want`.
    ASSERT_EQ(s.events.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(s.events[i].tick, want[i].tick) << i;
        EXPECT_EQ(s.events[i].press, want[i].press) << i;
        EXPECT_EQ(s.events[i].button, want[i].button) << i;
    }
    EXPECT_EQ(s.endTick, 900);
}

// From 10 in steps of 30 the tap falls on 10, 40 and 70; the next, 100, is past 75. The end tick
// is the last release, 71, not the "until" limit.
TEST(ReplayScript, EveryUntilRepeatsTheLinesAction) {
    const levelkit::Script s = script_of("10 tap shot every 30 until 75\n");
    const std::vector<Expected> want = {
        {10, true, Button::shot}, {11, false, Button::shot}, {40, true, Button::shot},
        {41, false, Button::shot}, {70, true, Button::shot}, {71, false, Button::shot},
    };
    ASSERT_EQ(s.events.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(s.events[i].tick, want[i].tick) << i;
        EXPECT_EQ(s.events[i].press, want[i].press) << i;
    }
    EXPECT_EQ(s.endTick, 71);
}

// The latest release counts, not that of the last line: the hold ends at 10 + 500 = 510, long
// after the tap's release at 21.
TEST(ReplayScript, EndTickIsTheLastReleaseWithoutAnEndLine) {
    EXPECT_EQ(script_of("10 hold left 500\n20 tap jump\n").endTick, 510);
    EXPECT_EQ(script_of("").endTick, 0);
}

TEST(ReplayScript, ReportsEachBadLineWithItsNumber) {
    const struct {
        const char* text;
        int line;
        const char* says;
    } cases[] = {
        {"abc press right\n", 1, "not a tick"},
        {"-5 press right\n", 1, "not a tick"},
        {"10\n", 1, "needs an action"},
        {"10 jump\n", 1, "unknown action"},
        {"10 press\n", 1, "needs a button"},
        {"10 press fly\n", 1, "unknown button 'fly'"},
        {"10 hold jump\n", 1, "'hold' needs"},
        {"10 hold jump 0\n", 1, "at least 1"},
        {"10 tap jump 5\n", 1, "'tap' needs one button"},
        {"10 end now\n", 1, "takes nothing"},
        {"# ok\n20 press right\n10 press left\n", 3, "comes before"},
        {"10 tap shot every 0 until 50\n", 1, "every N until T"},
        {"10 tap shot every 5 until 9\n", 1, "every N until T"},
        {"10 end every 5 until 50\n", 1, "cannot repeat"},
        {"10 tap shot every 1 until 9000000\n", 1, "repeats more than"},
        {"9999999 press left\n+9999999 press right\n", 2, "is later than"},
    };
    for (const auto& c : cases) {
        levelkit::Script script;
        std::vector<levelkit::ScriptError> errors;
        EXPECT_FALSE(levelkit::parse_script(c.text, script, errors)) << c.text;
        // Exactly one error for a bad line: a second message about the same fault would fail here.
        // It also guards errors[0] below.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].line, c.line) << c.text;
        EXPECT_NE(errors[0].message.find(c.says), std::string::npos)
            << c.text << " gave: " << errors[0].message;
    }
}

// ---------------------------------------------------------------------------
// Replays
// ---------------------------------------------------------------------------

levelkit::ReplayOptions quiet(int margin) {
    levelkit::ReplayOptions o;
    o.margin = margin;
    return o;
}

TEST(Replay, RunningRightReachesTheExitAndCountsTheCoinsOfTheExitTick) {
    // The last coin sits right above the exit's first cell: the scan takes it
    // in the very tick that loads the next level.
    load_text(level_with({{12, 10, "+++"}, {12, 30, "+"}, {13, 30, "???"}}));
    const levelkit::ReplayOutcome out = levelkit::run_replay(script_of("0 press right\n"), quiet(600));
    EXPECT_TRUE(out.exitReached);
    EXPECT_EQ(out.coins, 4);
    EXPECT_EQ(out.coinsTotal, 4);
    EXPECT_EQ(out.score, 40);
    EXPECT_EQ(out.lives, 5);
    EXPECT_EQ(out.health, 100);
    // Fewer ticks than the margin allows: reaching the exit ended the replay, not the time limit.
    EXPECT_LT(out.ticks, 600);
}

TEST(Replay, StopsAfterTheEndTickAndTheMarginWithoutTheExit) {
    load_text(level_with({{12, 10, "+++"}, {13, 30, "???"}}));
    const levelkit::ReplayOutcome out =
        levelkit::run_replay(script_of("0 press right\n5 release right\n50 end\n"), quiet(25));
    EXPECT_FALSE(out.exitReached);
    // The end tick and the margin added up: 50 + 25.
    EXPECT_EQ(out.ticks, 75);
}

// The three cases tell a direction that is still held from one that was replaced. A new press
// takes over from the old one, and releasing the new one does not bring the old one back.
TEST(Replay, HeldDirectionFollowsTheMainLoopsRules) {
    const struct {
        const char* script;
        bool movesRight;
        bool movesLeft;
    } cases[] = {
        // Left held, right pressed, left released: right stays held.
        {"0 press left\n5 press right\n10 release left\n200 end\n", true, false},
        // Right held, left pressed, left released: nothing is held any more.
        {"0 press right\n5 press left\n10 release left\n200 end\n", false, false},
        {"0 press left\n200 end\n", false, true},
    };
    for (const auto& c : cases) {
        load_text(level_with({}));
        const int startX = game.player.x;
        levelkit::run_replay(script_of(c.script), quiet(0));
        // The 20 leaves room for the steps to the right made in the first 5 ticks of the second
        // case, before left takes over; only a longer run counts as moving right.
        EXPECT_EQ(game.player.x > startX + 20, c.movesRight) << c.script;
        EXPECT_EQ(game.player.x < startX, c.movesLeft) << c.script;
    }
}

// The pit is 6 cells wide and goes through all three ground rows, so running right from the start
// ends in a fall. The hero comes back at the start position, and inputDir is -1 while no direction
// is taken as held.
TEST(Replay, AfterADeathTheHeldDirectionMustBePressedAgain) {
    // A pit right of the start: the hero falls out, and the right key that is
    // still held does not move the respawned hero.
    load_text(level_with({{14, 8, "      "}, {15, 8, "      "}, {16, 8, "      "}}));
    const int startX = game.player.x;
    const levelkit::ReplayOutcome out =
        levelkit::run_replay(script_of("0 press right\n800 end\n"), quiet(0));
    EXPECT_EQ(out.deaths, 1);
    EXPECT_EQ(out.lives, 4);
    EXPECT_EQ(game.player.x, startX);
    EXPECT_EQ(game.inputDir, -1);

    // Loaded afresh, so that lives, deaths and position start over. Releasing and pressing right
    // again after the respawn sends the hero into the same pit, hence two deaths by tick 800.
    load_text(level_with({{14, 8, "      "}, {15, 8, "      "}, {16, 8, "      "}}));
    const levelkit::ReplayOutcome again =
        levelkit::run_replay(script_of("0 press right\n400 release right\n401 press right\n800 end\n"), quiet(0));
    EXPECT_EQ(again.deaths, 2);
}

TEST(Replay, JumpAndTheActionButtonsReachTheEngine) {
    load_text(level_with({}));
    game.ammo = 1;
    levelkit::run_replay(script_of("0 press jump\n1 press bomb\n2 release jump\n10 end\n"), quiet(0));
    // The one bomb given above is used up, which proves that the press reached the engine.
    EXPECT_EQ(game.ammo, 0);
    EXPECT_EQ(game.player.gravity, 28);
    EXPECT_LT(game.player.y, 181);  // in the air
}

TEST(Replay, ADirectionPressedJustBeforeAButtonAimsIt) {
    // Both in one tick: the game takes them in two frames, the direction first.
    load_text(level_with({}));
    game.ammo = 1;
    levelkit::run_replay(script_of("0 press down\n0 press bomb\n3 end\n"), quiet(0));
    // Fatal, so that npcs[0] is read only when the bomb is really there. A purely vertical speed,
    // downwards since y grows down, shows that the direction was taken before the bomb was thrown.
    ASSERT_EQ(game.npcCount, 1);
    EXPECT_EQ(game.npcs[0].vx, 0);
    EXPECT_EQ(game.npcs[0].vy, 960);
}

TEST(Replay, CountsInvulnerabilityDownOncePerTick) {
    load_text(level_with({}));
    game.player.invuln = 50;
    levelkit::run_replay(script_of("30 end\n"), quiet(0));
    // 50 less the 30 ticks of the replay; a countdown run twice in a tick would give 0 or less.
    EXPECT_EQ(game.player.invuln, 20);
}

TEST(Replay, SameLevelAndScriptGiveTheSameOutcome) {
    const std::string level = level_with({{12, 8, "++ {  ++"}, {13, 16, "#"}, {13, 30, "???"}});
    const levelkit::Script s = script_of("0 press right\n120 hold jump 60\n");
    load_text(level);
    const levelkit::ReplayOutcome a = levelkit::run_replay(s, quiet(600));
    // Kept before the second load_text(), which resets the player along with the rest of `game`.
    const int ax = game.player.x;
    load_text(level);
    const levelkit::ReplayOutcome b = levelkit::run_replay(s, quiet(600));
    EXPECT_EQ(a.ticks, b.ticks);
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.health, b.health);
    EXPECT_EQ(ax, game.player.x);
}

// ---------------------------------------------------------------------------
// Level checks
// ---------------------------------------------------------------------------

TEST(LevelCheck, SoundLevelHasNothingToReport) {
    EXPECT_TRUE(check_text(level_with({{12, 10, "+++"}, {13, 30, "???"}})).empty());
}

TEST(LevelCheck, ReportsEachFault) {
    const struct {
        const char* fault;
        std::string level;
        const char* says;
    } cases[] = {
        {"unknown byte", "\"a comment\n" + level_with({{12, 10, "+q+"}, {13, 30, "???"}}),
         "Error loading cell 11,12: q (line 14)"},
        {"no player start", level_with({{11, 1, "   "}, {12, 1, "  +"}, {13, 1, "   "}, {13, 30, "???"}}),
         "no player start '!'"},
        {"door past the right edge", level_with({{12, 10, "+g"}, {11, 39, "G"}, {13, 30, "???"}}),
         "'G' at cell 39,11 (line 12) reaches past the right edge"},
        {"ring past the bottom edge", level_with({{12, 10, "+"}, {16, 20, "O"}, {13, 30, "???"}}),
         "'O' at cell 20,16 (line 17) reaches past the bottom edge"},
        {"enemy past the bottom edge", level_with({{12, 10, "+"}, {16, 20, "E"}, {13, 30, "???"}}),
         "enemy 'E' at cell 20,16 (line 17) reaches past the bottom edge"},
        {"lone teleporter", level_with({{12, 10, "+"}, {11, 20, "z"}, {13, 30, "???"}}),
         "teleporter 'z' at cell 20,11 (line 12) has no partner"},
        {"three teleporters", level_with({{12, 10, "+"}, {1, 5, "X"}, {1, 10, "X"}, {1, 15, "X"}, {13, 30, "???"}}),
         "3 teleporters 'X'"},
        {"door without key", level_with({{12, 10, "+"}, {11, 20, "N"}, {13, 30, "???"}}),
         "door 'N' at cell 20,11 (line 12) has no key 'n'"},
        {"exit without coins", level_with({{13, 30, "???"}}), "the level has none"},
        {"no exit", level_with({{12, 10, "+"}}), "no exit '?'"},
        {"empty file", "", "the file is empty"},
        {"exits stacked", level_with({{12, 10, "+"}, {12, 30, "???"}, {13, 30, "???"}}),
         "2 exits stacked at cell 30,12 (line 13)"},
        {"map shorter than a screen", level_with({{12, 10, "+"}, {13, 30, "???"}}).substr(41),
         "the map has 16 rows"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> reports = check_text(c.level);
        ASSERT_EQ(reports.size(), 1u) << c.fault << ": " << (reports.empty() ? "" : reports[0]);
        EXPECT_NE(reports[0].find(c.says), std::string::npos) << c.fault << " gave: " << reports[0];
    }
}

TEST(LevelCheck, CarriageReturnsDoNotShiftTheLineNumbers) {
    std::string level = level_with({{12, 10, "+%+"}, {13, 30, "???"}});
    std::string crlf;
    for (char c : level) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::vector<std::string> reports = check_text(crlf);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "Error loading cell 11,12: % (line 13)");
}

// Starts from a text with all characters of the tileProp table, then takes two out and expects to
// get just those back.
TEST(LevelCheck, CoverageListsTheCharactersNoLevelUses) {
    std::string every;
    for (const TileProp& p : tileProp) every += static_cast<char>(p.ch);
    const auto bytes = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };

    EXPECT_EQ(levelkit::unused_characters({bytes(every)}), "");
    // Characters in comments and settings do not count.
    std::string most = every;
    // Needs 'E' and '{' to be in the table: erase() throws when find() gives npos.
    most.erase(most.find('E'), 1);
    most.erase(most.find('{'), 1);
    // The added lines, one starting with a quote and one with '=', name both missing characters
    // but do not make them used.
    EXPECT_EQ(levelkit::unused_characters({bytes(most + "\n\"E\n=E{\n")}), "{E");
    // Usage is joined over the levels: the second one supplies the 'E' that the first lacks, which
    // leaves '{'.
    EXPECT_EQ(levelkit::unused_characters({bytes(most), bytes("E")}), "{");
}

// ---------------------------------------------------------------------------
// Tips
// ---------------------------------------------------------------------------

TEST(TipCheck, IconsInsideThePanelAndPlainTipsPass) {
    // The ring and the teleporter: 3 x 3 cells, to y 232; the trampoline
    // 4 x 1; a tip without an icon; an empty line.
    EXPECT_TRUE(levelkit::check_tips("'O Three rings.\n'x A teleporter.\r\n't Boing.\n"
                                     "Plain tip, 'quoted'.\n\n'L")
                    .empty());
}

TEST(TipCheck, ReportsEachFaultWithItsLine) {
    const struct {
        const char* fault;
        const char* tips;
        const char* says;
    } cases[] = {
        // 185 + 4 * 16 = 249: two rows under the panel's last row, 246.
        {"coin column past the panel's bottom", "A tip.\n'+ Coins.\n",
         "line 2: the icon of '+' (1 x 4 cells) reaches to x 42, y 248, out of the panel"},
        {"no such object", "'c Nothing.", "line 1: 'c' names no object"},
        {"byte outside ASCII", "\n'\xe9 Nothing.", "line 2: \\xe9 names no object"},
        {"apostrophe alone", "'\r\n", "line 1: an apostrophe and no object character"},
        {"no separator", "'HHeart.", "line 1: no space after the icon's 'H': the tip's text loses its first letter 'H'"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> reports = levelkit::check_tips(c.tips);
        ASSERT_EQ(reports.size(), 1u) << c.fault << ": " << (reports.empty() ? "" : reports[0]);
        EXPECT_NE(reports[0].find(c.says), std::string::npos) << c.fault << " gave: " << reports[0];
    }
}

// Only the number of lines and the icons must agree; the words may differ, and so may the line
// ends. The empty line near the end counts as a tip in both texts.
TEST(TouchTipCheck, ALineForEachTipWithItsIcon) {
    EXPECT_TRUE(levelkit::check_touch_tips("'O Rings.\nPress Space.\n\n", "'O Rings.\r\nTouch Jump.\n\n").empty());
    // The shipped wording, line for line.
    EXPECT_TRUE(levelkit::check_touch_tips("'? Arrows run.\n'B Shift bombs.", "'? The pad runs.\n'B Bomb bombs.\n").empty());
}

// A final newline does not start another tip, but an empty line is one: "A.\n" holds one tip and
// "A.\n\n" two. In the last case both texts have the fault, and the expected report is the one
// marked as coming from the touch wording.
TEST(TouchTipCheck, ReportsACountAnIconAndTheTipsOwnFaults) {
    const struct {
        const char* fault;
        const char* tips;
        const char* touch;
        const char* says;
    } cases[] = {
        {"a line short", "A.\nB.\nC.\n", "A.\nB.\n", "2 touch wordings for 3 tips"},
        {"a line more", "A.\n", "A.\n\n", "2 touch wordings for 1 tips"},
        {"another icon", "One.\n'H Heart.\n", "One.\n'L Heart.\n", "line 2: the touch wording's icon is 'L', the tip's 'H'"},
        {"an icon lost", "'H Heart.\n", "Heart.\n", "line 1: the touch wording's icon is none, the tip's 'H'"},
        {"a tip's fault", "'HHeart.\n", "'HHeart.\n", "touch wording, line 1: no space after the icon's 'H'"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> reports = levelkit::check_touch_tips(c.tips, c.touch);
        // Searches all reports, unlike the tests above, so a case may give more than one as long
        // as the expected one is among them.
        bool found = false;
        for (const std::string& r : reports) found = found || r.find(c.says) != std::string::npos;
        EXPECT_TRUE(found) << c.fault << " gave " << reports.size() << " reports" << (reports.empty() ? "" : ": " + reports[0]);
    }
}

}  // namespace
