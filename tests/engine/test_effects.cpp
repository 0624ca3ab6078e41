// Tile effects (trampoline, shatter, cycle) and the tile edits: cleared runs,
// corners, rings and doors.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The sizes also serve as the first column and row outside the map, so a test at W or H sits
// exactly one cell past the edge. A write that runs past column 29 would spill into column 0 of
// the next row.
constexpr int W = 30;
constexpr int H = 17;

// One letter stands for a whole object, whose top-left cell is (col, row): a single 't' gives four
// trampoline cells and an 'O' a ring of 3 x 3 cells.
struct Put {
    int col, row;
    std::string text;  // written rightwards from (col, row); cut at the map's edge
};

// A 30 x 17 level, empty but for the given letters.
std::string level_with(const std::vector<Put>& puts) {
    std::vector<std::string> lines(H, std::string(W, ' '));
    // Only the right edge is cut here. The column must not be negative and the row must lie in 0
    // to H - 1, as both index the strings directly.
    for (const Put& p : puts)
        for (size_t i = 0; i < p.text.size() && p.col + static_cast<int>(i) < W; i++)
            lines[static_cast<size_t>(p.row)][static_cast<size_t>(p.col) + i] = p.text[i];
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Tests that load in a loop rely on each load starting again with no effects and no actors.
void load(const std::vector<Put>& puts) { load_test_level(level_with(puts)); }

// Starts an effect that must find a free slot and returns its index. It uses EXPECT because
// gtest's ASSERT macros work only in functions that return void.
int add(int type, int col, int row, int timer) {
    const int i = add_efx(type, col, row, timer);
    EXPECT_GE(i, 0);
    return i;
}

// The updates (counted from 1) on which the cell changed, with its new value.
std::vector<std::pair<int, int>> run(int effect, int col, int row, int updates) {
    std::vector<std::pair<int, int>> changes;
    // Comparing with the value after the previous update, not with the starting value, records
    // each step once. An update that only counts the timer down leaves no entry.
    int before = cell(col, row);
    for (int u = 1; u <= updates; u++) {
        update_efx(&game.efx[static_cast<size_t>(effect)]);
        if (cell(col, row) != before) changes.emplace_back(u, cell(col, row));
        before = cell(col, row);
    }
    return changes;
}

using Changes = std::vector<std::pair<int, int>>;

// --- add_efx and find_efx ----------------------------------------------------

TEST(AddEfx, RecordsTheTrampolinesLeftEndAndFindEfxCoversItsCells) {
    load({{7, 15, "t"}});
    // Column 9 holds 194, the third cell of the trampoline, so the effect has to walk two cells
    // left to record column 7 and the property of tile 192.
    EXPECT_EQ(add_efx(EFX_TRAMPOLINE, 9, 15, 1), 0);
    const Efx& e = game.efx[0];
    EXPECT_EQ(e.type, EFX_TRAMPOLINE);
    EXPECT_EQ(e.col, 7);
    EXPECT_EQ(e.row, 15);
    EXPECT_EQ(e.prop, mapTileToProp[192]);
    EXPECT_EQ(e.timer, 1);
    EXPECT_EQ(game.efxCount, 1);

    const struct { int col, row, found; } cells[] = {
        {6, 15, -1}, {7, 15, 0}, {8, 15, 0}, {9, 15, 0}, {10, 15, 0},
        {11, 15, -1}, {8, 14, -1}, {8, 16, -1},
    };
    for (const auto& c : cells) EXPECT_EQ(find_efx(c.col, c.row), c.found) << c.col << "," << c.row;

    game.efx[0].type = -1;  // ended, but not yet compacted away
    // The lookup goes by the position of the entry and not by its type, so an ended effect still
    // covers its cells while it is in the table.
    EXPECT_EQ(find_efx(8, 15), 0);
}

TEST(AddEfx, FindEfxCoversEveryCellOfATwoRowBlock) {
    load({{10, 8, "$"}});
    ASSERT_EQ(add_efx(EFX_SHATTER, 10, 8, 1), 0);
    // Adding does not look for an effect already at the place: the same block gets a second entry
    // in slot 1.
    ASSERT_EQ(add_efx(EFX_SHATTER, 10, 8, 1), 1);
    const struct { int col, row; } block[] = {{10, 8}, {11, 8}, {10, 9}, {11, 9}};
    for (const auto& c : block) EXPECT_EQ(find_efx(c.col, c.row), 0);  // the first of two wins
    EXPECT_EQ(find_efx(12, 9), -1);
    EXPECT_EQ(find_efx(10, 10), -1);
}

TEST(AddEfx, RefusesWithoutAnObjectAndNeverReadsOutsideTheMap) {
    const struct { const char* name; int col, row; } cases[] = {
        {"empty cell", 3, 3},
        {"left of the map", -1, 15},
        {"right of the map", W, 15},
        {"above the map", 7, -1},
        {"below the map", 7, H},
        {"walk meets an empty cell", 21, 10},  // 'tt' cut down to its later cells
        {"walk runs off the left edge", 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load({{7, 15, "t"}});
        // Two trampolines without their left ends. From (1, 10) the value 195 puts the left end at
        // column -2, so the walk passes 194 in column 0 and leaves the map. From (21, 10) the
        // value 193 leads to column 20, which is empty.
        set_cell(0, 10, 194);
        set_cell(1, 10, 195);
        set_cell(21, 10, 193);
        EXPECT_EQ(add_efx(EFX_TRAMPOLINE, c.col, c.row, 1), -1);
        EXPECT_EQ(game.efxCount, 0);
    }
}

// A full table must refuse a new effect without writing anywhere, and its last slot must work like
// its first.
TEST(AddEfx, FullTableRefusesAndEveryEffectRuns) {
    // 270 crumbling blocks in rows 0 to 8; the first 256 get an effect.
    std::vector<Put> puts;
    for (int row = 0; row < 9; row++) puts.push_back({0, row, std::string(W, 'Q')});
    load(puts);
    // A marker value: the refused add below must leave this field as it was.
    game.pendingScreen = 77;
    for (int i = 0; i < MAX_EFX; i++) ASSERT_EQ(add_efx(EFX_CYCLE, i % W, i / W, 64), i);
    // Cell (16, 8) is number 8 * 30 + 16 = 256 counted from 0, the first block that has no effect.
    EXPECT_EQ(add_efx(EFX_CYCLE, 16, 8, 64), -1);
    EXPECT_EQ(game.efxCount, MAX_EFX);
    EXPECT_EQ(game.pendingScreen, 77);

    // With a timer of 64 a crumbling block steps on updates 65, 386 and 707, so 707 updates are
    // just enough to empty its cell. The 14 blocks without an effect must still show 304.
    for (int u = 0; u < 707; u++)
        for (int i = 0; i < game.efxCount; i++) update_efx(&game.efx[static_cast<size_t>(i)]);
    for (int i = 0; i < 270; i++) EXPECT_EQ(cell(i % W, i / W), i < MAX_EFX ? -1 : 304) << i;
    // Finished cycle effects keep their slots, so the count does not fall.
    EXPECT_EQ(game.efxCount, MAX_EFX);
}

// --- update_efx timing ----------------------------------------------------------

TEST(UpdateEfx, AnEffectStartedWithTimerNFirstActsOnUpdateNPlusOne) {
    const struct { const char* name; const char* ch; int type, timer; } cases[] = {
        {"trampoline, 0", "t", EFX_TRAMPOLINE, 0}, {"trampoline, 1", "t", EFX_TRAMPOLINE, 1},
        {"trampoline, 5", "t", EFX_TRAMPOLINE, 5}, {"shatter, 1", "$", EFX_SHATTER, 1},
        {"shatter, 3", "$", EFX_SHATTER, 3},       {"crumbling, 64", "Q", EFX_CYCLE, 64},
        {"switch, 1", "i", EFX_CYCLE, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load({{10, 8, c.ch}});
        const int e = add(c.type, 10, 8, c.timer);
        // A shatter step prints a trace; capturing it keeps it out of the test's own output.
        CaptureStdout();
        // Stopping at update N + 1 leaves room for exactly one change, whatever the effect would
        // do later.
        const Changes changes = run(e, 10, 8, c.timer + 1);
        GetCapturedStdout();
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].first, c.timer + 1);
    }
}

TEST(UpdateEfx, EndedAndUnknownEffectsOnlyCountDown) {
    load({{7, 15, "t"}});
    const int e = add(EFX_TRAMPOLINE, 7, 15, 3);
    game.efx[0].type = -1;
    EXPECT_TRUE(run(e, 7, 15, 10).empty());
    // Ten updates on a timer of 3: the count stops at 0 and does not go negative.
    EXPECT_EQ(game.efx[0].timer, 0);

    game.efx[0].type = 0;
    game.efx[0].timer = 0;
    update_efx(&game.efx[0]);
    EXPECT_EQ(game.efx[0].timer, 0);
    EXPECT_EQ(cell(7, 15), 192);
}

// --- trampoline -------------------------------------------------------------------

std::vector<int> row_cells(int col, int row, int n) {
    std::vector<int> v;
    for (int j = 0; j < n; j++) v.push_back(cell(col + j, row));
    return v;
}

// Update 1 takes the timer from 1 to 0 and update 2 squashes the trampoline and sets the timer to
// 64. Updates 3 to 66 count that down, so it springs back on update 67, which is 65 after the
// squash.
TEST(Trampoline, SquashesThenSpringsBackOnThe65thUpdateAfter) {
    load({{7, 15, "t"}});
    const int e = add(EFX_TRAMPOLINE, 8, 15, 1);
    const Changes changes = run(e, 7, 15, 100);
    EXPECT_EQ(changes, (Changes{{2, 208}, {67, 192}}));
    EXPECT_EQ(row_cells(7, 15, 4), (std::vector<int>{192, 193, 194, 195}));
    EXPECT_EQ(game.efx[0].type, -1);
}

TEST(Trampoline, ATouchPutsTheTimerBackSoItActsOnTheNextUpdate) {
    load({{7, 15, "t"}});
    const int e = add(EFX_TRAMPOLINE, 7, 15, 1);
    EXPECT_EQ(run(e, 7, 15, 2), (Changes{{2, 208}}));
    EXPECT_EQ(row_cells(7, 15, 4), (std::vector<int>{208, 209, 210, 211}));
    EXPECT_EQ(game.efx[0].timer, 64);
    // These 30 updates take the timer from 64 to 34, far from the spring back. Setting it to 1
    // below brings that forward to the second update from there.
    EXPECT_TRUE(run(e, 7, 15, 30).empty());
    game.efx[0].timer = 1;  // what the tick does when the player touches it again
    EXPECT_EQ(run(e, 7, 15, 2), (Changes{{2, 192}}));
    EXPECT_EQ(game.efx[0].type, -1);
}

// The effect looks at its left cell to decide what to do. With that cell emptied it ends and
// leaves the other three cells as they are, rather than drawing a trampoline over them.
TEST(Trampoline, EndsWithoutChangesWhenItsCellHoldsSomethingElse) {
    load({{7, 15, "t"}});
    const int e = add(EFX_TRAMPOLINE, 7, 15, 0);
    set_cell(7, 15, -1);
    update_efx(&game.efx[static_cast<size_t>(e)]);
    EXPECT_EQ(game.efx[0].type, -1);
    EXPECT_EQ(row_cells(7, 15, 4), (std::vector<int>{-1, 193, 194, 195}));
}

TEST(Trampoline, AtTheRightEdgeOnlyItsCellsInsideTheMapChange) {
    // Cut off after two cells; the next row starts with solid blocks. The one
    // in the bottom row has nothing after it in the map array.
    load({{28, 10, "t"}, {0, 11, "11"}, {28, 16, "t"}});
    for (const int row : {10, 16}) {
        SCOPED_TRACE(row);
        // The effect is added from column 29 and must still find its left end in column 28.
        const int e = add(EFX_TRAMPOLINE, 29, row, 0);
        EXPECT_EQ(game.efx[static_cast<size_t>(e)].col, 28);
        update_efx(&game.efx[static_cast<size_t>(e)]);
        EXPECT_EQ(row_cells(28, row, 2), (std::vector<int>{208, 209}));
        // Putting the timer to 0 skips the 64 updates of waiting, so the next update springs the
        // trampoline back.
        game.efx[static_cast<size_t>(e)].timer = 0;
        update_efx(&game.efx[static_cast<size_t>(e)]);
        EXPECT_EQ(row_cells(28, row, 2), (std::vector<int>{192, 193}));
    }
    // Cells 3 and 4 of the cut trampoline would land on columns 0 and 1 of row 11 if they were
    // written without a check of the column. The two blocks there show that they were not.
    EXPECT_EQ(row_cells(0, 11, 3), (std::vector<int>{216, 216, -1}));
}

// --- shatter --------------------------------------------------------------------------

TEST(Shatter, StepsOnUpdates2_19_36WithTraceAndBurstsOn53) {
    load({{10, 8, "$"}});
    const int e = add(EFX_SHATTER, 10, 8, 1);
    std::vector<int> steps;
    std::vector<std::string> traces;
    for (int u = 1; u <= 53; u++) {
        // Capturing around a single update ties the trace to its update number; updates that only
        // count down print nothing.
        CaptureStdout();
        update_efx(&game.efx[static_cast<size_t>(e)]);
        const std::string out = GetCapturedStdout();
        if (!out.empty()) {
            steps.push_back(u);
            traces.push_back(out);
        }
        if (u < 53) {
            // No spark may appear before the burst on update 53.
            ASSERT_EQ(game.npcCount, 0) << u;
        }
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 19, 36}));
    EXPECT_EQ(traces, (std::vector<std::string>{
                          "10,8=224+2\n11,8=225+2\n10,9=240+2\n11,9=241+2\n",
                          "10,8=226+2\n11,8=227+2\n10,9=242+2\n11,9=243+2\n",
                          "10,8=228+2\n11,8=229+2\n10,9=244+2\n11,9=245+2\n",
                      }));
    EXPECT_EQ(game.efx[0].type, -1);
    // The shattered block keeps showing its last frame.
    EXPECT_EQ(row_cells(10, 8, 2), (std::vector<int>{230, 231}));
    // Three steps of 2 take 240 to 246 in the lower row, just as 224 became 230 in the upper one.
    EXPECT_EQ(row_cells(10, 9, 2), (std::vector<int>{246, 247}));
}

// Checks one spark of pair i from the block at (10, 8), whose top-left pixel is (10 * 16, 8 * 16)
// = (160, 128). Pair 0 starts with a vy of -250 and pair 7 with -2000. The right spark runs two
// animation frames ahead of the left: in pair 3 the left has frame 3 and the right (3 + 2) % 4 =
// 1.
void expect_spark(const Actor& a, int i, bool right) {
    EXPECT_EQ(a.type, NPC_SPARK);
    EXPECT_EQ(a.prop, mapTileToProp[15]);
    EXPECT_EQ(a.x, 160);
    EXPECT_EQ(a.y, 128);
    EXPECT_EQ(a.vy, -250 * (i + 1));
    EXPECT_EQ(a.vx, right ? 480 : -480);
    EXPECT_EQ(a.dir, right ? 2 : 0);
    EXPECT_EQ(a.frame, right ? (i + 2) % 4 : i % 4);
}

// Sparks come in pairs, left then right, each pair thrown higher; with a
// nearly full actor table the last ones are simply missing.
TEST(Shatter, BurstThrowsSixteenSparksOrAsManyAsFit) {
    // 16 is the exact fit. With 5 free slots the burst is cut in the middle of a pair: two full
    // pairs and the left spark of the third.
    for (const int free : {256, 16, 5, 1, 0}) {
        SCOPED_TRACE(free);
        load({{10, 8, "$"}});
        while (game.npcCount < MAX_NPCS - free) add_npc(NPC_WALKER, 400, 16, 0, 153);
        const int first = game.npcCount;
        const int e = add(EFX_SHATTER, 10, 8, 0);
        // Only the top-left cell is changed, and that is enough: the effect reads its frame from
        // there, so the first update bursts instead of stepping.
        set_cell(10, 8, 230);  // already on its last frame
        update_efx(&game.efx[static_cast<size_t>(e)]);
        EXPECT_EQ(game.efx[0].type, -1);
        const int made = free < 16 ? free : 16;
        EXPECT_EQ(game.npcCount, first + made);
        for (int k = 0; k < made; k++) {
            SCOPED_TRACE(k);
            // Spark k belongs to pair k / 2, and odd ones fly right: k = 5 is the right spark of
            // pair 2.
            expect_spark(game.npcs[static_cast<size_t>(first + k)], k / 2, k % 2 == 1);
        }
    }
}

// A missing block counts as one past its last frame: no trace, no change to the map, but the full
// 16 sparks and the end of the effect.
TEST(Shatter, BurstsAtOnceWhenItsCellNoLongerHoldsTheBlock) {
    load({{10, 8, "$"}});
    const int e = add(EFX_SHATTER, 10, 8, 0);
    set_cell(10, 8, -1);
    CaptureStdout();
    update_efx(&game.efx[static_cast<size_t>(e)]);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(game.efx[0].type, -1);
    EXPECT_EQ(game.npcCount, 16);
}

TEST(Shatter, BlockCutByTheMapsEdgesStepsOnlyItsCellsInside) {
    // The right half of the block in column 29 lies outside the map. Written without a check it
    // would land in column 0 of rows 6 and 7, so blocks stand there to show a stray step.
    load({{29, 5, "$"}, {0, 6, "11"}, {0, 7, "11"}, {29, 16, "$"}});
    int e = add(EFX_SHATTER, 29, 5, 0);
    CaptureStdout();
    update_efx(&game.efx[static_cast<size_t>(e)]);
    EXPECT_EQ(GetCapturedStdout(), "29,5=224+2\n29,6=240+2\n");
    EXPECT_EQ(cell(29, 5), 226);
    EXPECT_EQ(cell(29, 6), 242);
    EXPECT_EQ(row_cells(0, 6, 2), (std::vector<int>{216, 216}));
    EXPECT_EQ(row_cells(0, 7, 2), (std::vector<int>{216, 216}));

    // Here the right column and the lower row are both outside, which leaves a single cell to step
    // and a single line of trace.
    e = add(EFX_SHATTER, 29, 16, 0);  // the map's last cell
    CaptureStdout();
    update_efx(&game.efx[static_cast<size_t>(e)]);
    EXPECT_EQ(GetCapturedStdout(), "29,16=224+2\n");
    EXPECT_EQ(cell(29, 16), 226);
}

// --- cycle and reset ----------------------------------------------------------------------

TEST(Cycle, CrumblingBlockCrumblesAndVanishesSwitchBlockStays) {
    const struct { const char* ch; int timer; Changes changes; } cases[] = {
        {"Q", 64, {{65, 305}, {386, 306}, {707, -1}}},
        {"i", 1, {{2, 356}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ch);
        load({{5, 5, c.ch}});
        const int e = add(EFX_CYCLE, 5, 5, c.timer);
        EXPECT_EQ(run(e, 5, 5, 1500), c.changes);
        EXPECT_EQ(game.efx[0].type, EFX_CYCLE);  // idle, but alive
    }
}

TEST(Cycle, ResetEfxRestoresCycleBlocksAndLeavesOtherEffects) {
    load({{5, 5, "Q"}, {6, 5, "i"}, {7, 15, "t"}});
    const int q = add(EFX_CYCLE, 5, 5, 0);
    const int s = add(EFX_CYCLE, 6, 5, 0);
    const int t = add(EFX_TRAMPOLINE, 7, 15, 0);
    for (const int e : {q, s, t}) update_efx(&game.efx[static_cast<size_t>(e)]);
    // With the timer put to 0 each update is a step: the loop above took the block from 304 to
    // 305, this one takes it to 306 and the next empties the cell.
    game.efx[static_cast<size_t>(q)].timer = 0;
    update_efx(&game.efx[static_cast<size_t>(q)]);
    game.efx[static_cast<size_t>(q)].timer = 0;
    update_efx(&game.efx[static_cast<size_t>(q)]);
    ASSERT_EQ(cell(5, 5), -1);
    ASSERT_EQ(cell(6, 5), 356);

    // The crumbled cell is empty by now, so nothing in it tells which block to put back. The cycle
    // effects end with the reset, while the trampoline stays squashed and its effect goes on.
    reset_efx();
    EXPECT_EQ(cell(5, 5), 304);
    EXPECT_EQ(cell(6, 5), 355);
    EXPECT_EQ(game.efx[static_cast<size_t>(q)].type, -1);
    EXPECT_EQ(game.efx[static_cast<size_t>(s)].type, -1);
    EXPECT_EQ(game.efx[static_cast<size_t>(t)].type, EFX_TRAMPOLINE);
    EXPECT_EQ(cell(7, 15), 208);
}

// --- clear_across_type and clear_down_type ------------------------------------------------

// A run drawn from column (or row) 0, read back the same way: ' ' is empty.
std::string read_run(bool across, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; i++) {
        const int v = across ? cell(static_cast<int>(i), 5) : cell(5, static_cast<int>(i));
        s += v < 0 ? ' ' : static_cast<char>(tile_to_prop(v)->ch);
    }
    return s;
}

// The pass to the left (or up) begins with the start cell itself, the other pass with the cell
// after it. So in "..1.." from cell 2 the first pass stops at once and keeps the left dots, while
// the second still clears the two on the right.
TEST(ClearRuns, PassesStopAtTheFirstCellOfAnotherKind) {
    const struct { const char* name; const char* run; int start; const char* after; } cases[] = {
        {"whole run", "  .....  ", 4, "         "},
        {"stops at other tiles", "..1...1..", 4, "..1   1.."},
        {"stops at a gap", "... ...", 1, "    ..."},
        {"start cell of another kind", "..1..", 2, "..1  "},
        {"start cell empty", ".. ..", 2, "..   "},
        {"other breakable tiles stay", "..vv..", 1, "  vv.."},
        {"from the first cell of the map", "....1", 0, "    1"},
    };
    for (const bool across : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (across ? " across" : " down"));
            std::vector<Put> puts;
            const std::string run = c.run;
            if (across) {
                puts.push_back({0, 5, run});
            } else {
                // A text is written rightwards, so a run going down needs one entry per letter,
                // each in its own row.
                for (size_t i = 0; i < run.size(); i++) puts.push_back({5, static_cast<int>(i), run.substr(i, 1)});
            }
            load(puts);
            if (across)
                clear_across_type(c.start, 5, 222);
            else
                clear_down_type(5, c.start, 222);
            EXPECT_EQ(read_run(across, run.size()), c.after);
        }
    }
}

// The runs fill a whole row and a whole column and are started away from the ends, so both passes
// have to stop at the map's edge with no other tile to stop them.
TEST(ClearRuns, RunsReachingTheMapsEdgesStopThere) {
    load({{0, 5, std::string(W, '.')}});
    clear_across_type(10, 5, 222);
    EXPECT_EQ(read_run(true, W), std::string(W, ' '));

    std::vector<Put> puts;
    for (int row = 0; row < H; row++) puts.push_back({5, row, "v"});
    load(puts);
    clear_down_type(5, 8, 322);
    EXPECT_EQ(read_run(false, H), std::string(H, ' '));
}

// --- find_corner, clear_ring, enter_door ----------------------------------------------------------

TEST(FindCorner, LeadsEveryCellOfEveryFrameToTheTopLeftCell) {
    const struct { const char* name; int col, row, value, wantCol, wantRow, base; } cases[] = {
        {"door, frame 0", 21, 12, 96 + 33, 20, 10, 96},
        {"door, frame 1", 21, 12, 96 + 35, 20, 10, 96},
        {"ring", 17, 4, 256 + 34, 15, 2, 256},
        {"crumbling block, frame 2", 5, 5, 306, 5, 5, 304},
        {"shatter block, frame 2", 11, 9, 245, 10, 8, 224},
        {"trampoline, third cell", 9, 15, 194, 7, 15, 192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The map is empty apart from the one cell, so the corner has to come from the cell's
        // value and not from its neighbours.
        load({});
        set_cell(c.col, c.row, c.value);
        int col = c.col;
        int row = c.row;
        const TileProp* p = find_corner(col, row);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->tile, c.base);
        EXPECT_EQ(col, c.wantCol);
        EXPECT_EQ(row, c.wantRow);
    }
}

// The column and row are passed by reference and moved to the corner on success; without an object
// the caller's values must survive.
TEST(FindCorner, EmptyOrOutsideCellsGiveNoneAndStayPut) {
    load({});
    const struct { int col, row; } cells[] = {{3, 3}, {-1, 3}, {W, 3}, {3, -1}, {3, H}};
    for (const auto& c : cells) {
        int col = c.col;
        int row = c.row;
        EXPECT_EQ(find_corner(col, row), nullptr);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, c.row);
    }
}

TEST(ClearRing, EmptiesTheWholeRingAndNothingElse) {
    load({{14, 1, "11111"}, {14, 2, "1O  1"}, {14, 3, "1   1"}, {14, 4, "1   1"}, {14, 5, "11111"}});
    // The call names the middle cell, so the corner (15, 2) has to be found first. The frame of
    // blocks around the ring shows any cell cleared too far.
    clear_ring(16, 3);
    for (int row = 1; row <= 5; row++)
        for (int col = 14; col <= 18; col++) {
            const bool ring = col >= 15 && col <= 17 && row >= 2 && row <= 4;
            EXPECT_EQ(cell(col, row) == -1, ring) << col << "," << row;
        }
}

TEST(ClearRing, OnAnEmptyCellOrACornerOutsideTheMapChangesNothing) {
    load({{0, 0, "11"}, {5, 5, "O"}});
    clear_ring(10, 10);
    EXPECT_EQ(cell(5, 5), 256);
    // A ground tile from the middle of its pattern puts the corner at (-1, -1).
    set_cell(0, 0, 237);
    // The corner is outside the map, so there is no ring to clear, and even the cells inside the
    // map keep their tiles.
    clear_ring(0, 0);
    EXPECT_EQ(cell(0, 0), 237);
    EXPECT_EQ(cell(1, 0), 216);
}

TEST(ClearRing, RingCutByTheMapsEdgesClearsOnlyInside) {
    load({{28, 5, "O"}, {0, 6, "1"}, {0, 7, "1"}, {0, 8, "1"}, {27, 15, "O"}});
    // The third column of this ring would be column 30. Cleared without a check it would empty
    // column 0 of rows 6 to 8, where the three blocks stand.
    clear_ring(29, 7);
    for (int row = 5; row <= 7; row++) EXPECT_EQ(row_cells(28, row, 2), (std::vector<int>{-1, -1}));
    for (int row = 6; row <= 8; row++) EXPECT_EQ(cell(0, row), 216);
    // This ring fits in width, but its third row would be row 17, below the map.
    clear_ring(27, 15);
    for (int row = 15; row <= 16; row++) EXPECT_EQ(row_cells(27, row, 3), (std::vector<int>{-1, -1, -1}));
}

// The first call opens the whole door by adding 2 to its six cells. The other six calls meet the
// open frame and must neither add 2 again nor repeat the sound.
TEST(EnterDoor, OpensOnceWithOneSound) {
    load({{20, 10, "G"}});
    for (int row = 10; row <= 12; row++)
        for (int col = 20; col <= 21; col++) enter_door(col, row);
    enter_door(21, 12);
    EXPECT_EQ(row_cells(20, 10, 2), (std::vector<int>{98, 99}));
    EXPECT_EQ(row_cells(20, 11, 2), (std::vector<int>{114, 115}));
    EXPECT_EQ(row_cells(20, 12, 2), (std::vector<int>{130, 131}));
    EXPECT_EQ(recorded_sounds, std::vector<int>{SND_DOOR});
}

TEST(EnterDoor, DoorCutByTheMapsEdgesOpensOnlyInside) {
    load({{29, 3, "P"}, {0, 4, "1"}, {0, 5, "1"}, {0, 6, "1"}, {20, 15, "R"}});
    // The call comes from the door's third row and must still open it from row 3 down. Its right
    // column would be column 30, and the blocks in column 0 of rows 4 to 6 would show a write
    // there.
    enter_door(29, 5);
    EXPECT_EQ(cell(29, 3), 106);
    EXPECT_EQ(cell(29, 4), 122);
    EXPECT_EQ(cell(29, 5), 138);
    for (int row = 4; row <= 6; row++) EXPECT_EQ(cell(0, row), 216);
    // The third row of this door is below the map, so only two rows open; the door still makes its
    // sound.
    enter_door(21, 16);
    EXPECT_EQ(row_cells(20, 15, 2), (std::vector<int>{110, 111}));
    EXPECT_EQ(row_cells(20, 16, 2), (std::vector<int>{126, 127}));
    EXPECT_EQ(recorded_sounds, (std::vector<int>{SND_DOOR, SND_DOOR}));
}

// A one-frame object has no open frame: writing one would put the tiles of
// its neighbour in the sheet into the map.
TEST(EnterDoor, ObjectWithoutASecondFrameOrEmptyCellIsLeftAlone) {
    load({{5, 5, "O"}});
    enter_door(6, 6);
    enter_door(20, 10);
    EXPECT_EQ(cell(5, 5), 256);
    // The ring's last cell, 256 + 2 * 16 + 2 = 290, is checked as well as its first, since opening
    // would change the whole object.
    EXPECT_EQ(cell(7, 7), 290);
    EXPECT_TRUE(recorded_sounds.empty());
}

}  // namespace
