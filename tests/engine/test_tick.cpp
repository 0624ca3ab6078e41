// The simulation tick: death and respawn, falling out, facing, the camera,
// the animation frame, the player's contacts with map objects, and the actor
// and effect passes with their compaction.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "test_support.h"

// Every allocation of this test program is counted, so a tick that allocates
// shows up (the tick runs 200 times a second and must not).
namespace {
std::atomic<long> allocations{0};
}

// GCC takes the free() of a pointer from this operator new for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations++;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using Sounds = std::vector<int>;

void tick(int n = 1) {
    for (int i = 0; i < n; i++) next_frame_tick();
}

// A 30 x 17 stage. The player's sprite covers columns 4..6 and rows 10..12,
// so its contact block starts at (4, 10); its box lies in column 5, standing
// on the ground that fills rows 13 to 16. The overlay lines are written over
// the stage from (col, row) on.
std::string stage(int col = 0, int row = 0, const std::vector<std::string>& overlay = {}) {
    std::vector<std::string> lines(17, std::string(30, ' '));
    for (int r = 10; r <= 12; r++) lines[r].replace(4, 3, "!!!");
    for (int r = 13; r <= 16; r++) lines[r] = std::string(30, '#');
    for (size_t k = 0; k < overlay.size(); k++) lines[row + k].replace(col, overlay[k].size(), overlay[k]);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

const TileProp* prop_of(int tile) { return mapTileToProp[tile]; }

// A level loaded with no direction held.
void load(const std::string& text) {
    load_test_level(text);
    game.inputDir = -1;
}

// ---------------------------------------------------------------------------
// Death, respawn and game over
// ---------------------------------------------------------------------------

TEST(Respawn, PutsThePlayerBackAtTheAnchor) {
    const struct {
        int lives, livesAfter, screen, sound;
    } cases[] = {
        {3, 2, SCREEN_GETREADY, SND_START},
        {2, 1, SCREEN_GETREADY, SND_START},
        {1, 0, SCREEN_GAMEOVER, SND_END},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        load(stage());
        game.lives = c.lives;
        Actor& p = game.player;
        p.x = 300;
        p.y = 20;
        p.subX = p.subY = 7;
        p.vx = 900;
        p.vy = 600;
        p.gravity = 13;
        p.dir = 0;
        p.invuln = 150;
        p.health = 0;
        p.prop = prop_of(144);  // a throwing pose stays through the respawn

        tick();
        EXPECT_EQ(game.lives, c.livesAfter);
        EXPECT_EQ(game.pendingScreen, c.screen);
        EXPECT_EQ(recorded_sounds, Sounds{c.sound});
        EXPECT_EQ(p.health, 100);
        EXPECT_EQ(p.x, 4 * 16 + 16);
        EXPECT_EQ(p.y, 10 * 16 + 5);
        EXPECT_EQ(p.subX, 240);
        EXPECT_EQ(p.subY, 240);
        EXPECT_EQ(p.vx, 0);
        EXPECT_EQ(p.vy, 0);
        EXPECT_EQ(p.gravity, 28);
        EXPECT_EQ(p.dir, 2);
        EXPECT_EQ(p.invuln, 150);
        EXPECT_EQ(p.prop, prop_of(144));
    }
}

TEST(Respawn, BringsCrumbledBlocksBack) {
    load(stage(20, 5, {"Q"}));
    set_cell(20, 5, 305);  // crumbling, frame 1
    game.efx[0] = Efx{EFX_CYCLE, prop_of(304), 20, 5, 300};
    game.efxCount = 1;
    game.player.health = -20;

    tick();
    EXPECT_EQ(cell(20, 5), 304);
    EXPECT_EQ(game.efxCount, 0);
}

TEST(Respawn, NothingMovesAfterGameOverUntilJumpStartsANewGame) {
    load(stage());
    game.lives = 1;
    game.level = 7;
    game.ammo = 3;
    game.score = 450;
    game.player.health = 0;
    tick();
    ASSERT_EQ(game.lives, 0);
    ASSERT_EQ(game.pendingScreen, SCREEN_GAMEOVER);

    // Everything that would move in a running game.
    game.inputDir = 2;
    game.player.vy = -1000;
    const int walker = add_npc(NPC_WALKER, 300, 100, 0, 153);
    game.npcs[walker].vx = 480;
    game.efx[0] = Efx{EFX_TRAMPOLINE, prop_of(192), 20, 5, 50};
    game.efxCount = 1;
    const Actor before = game.player;
    recorded_sounds.clear();

    tick(50);
    EXPECT_EQ(game.player.x, before.x);
    EXPECT_EQ(game.player.y, before.y);
    EXPECT_EQ(game.player.vy, -1000);
    EXPECT_EQ(game.npcs[walker].x, 300);
    EXPECT_EQ(game.efx[0].timer, 50);
    EXPECT_EQ(game.lives, 0);
    EXPECT_TRUE(recorded_sounds.empty());

    testing::internal::CaptureStderr();  // level 1 is the built-in level here
    do_jump();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.lives, 5);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.ammo, 3);
    EXPECT_EQ(game.pendingScreen, SCREEN_GETREADY);
    EXPECT_EQ(game.width, 55);  // the built-in level

    const int x = game.player.x;
    game.inputDir = 2;
    tick(20);
    EXPECT_GT(game.player.x, x);
}

TEST(FallingOut, KillsOnlyBelowTheMapBottom) {
    const struct {
        int belowBottom;
        int health;
    } cases[] = {{-1, 100}, {0, 100}, {1, 0}, {40, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.belowBottom);
        load(stage());
        Actor& p = game.player;
        p.y = game.height * 16 + p.prop->boxY + c.belowBottom;
        p.x = 300;  // over no ground

        tick();
        EXPECT_EQ(p.health, c.health);
        EXPECT_EQ(game.lives, 5);

        tick();  // the respawn comes one tick later
        EXPECT_EQ(game.lives, c.health == 0 ? 4 : 5);
    }
}

// ---------------------------------------------------------------------------
// Facing, camera and animation
// ---------------------------------------------------------------------------

TEST(Facing, FollowsLeftAndRightAndEndsTheThrowingPose) {
    const struct {
        int input, dir;
        int tile;  // the figure shown after the tick
    } cases[] = {{0, 0, 0}, {2, 2, 0}, {1, 1, 144}, {3, 1, 144}, {-1, 1, 144}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        load(stage());
        game.player.dir = 1;  // marks "left alone"
        game.player.prop = prop_of(144);
        game.inputDir = c.input;
        tick();
        EXPECT_EQ(game.player.dir, c.dir);
        EXPECT_EQ(game.player.prop, prop_of(c.tile));
    }
}

// A 100 x 60 map with a platform in its middle; the player stands on it with
// its box centre at (808, 458).
void load_big_map() {
    load(flat_level(100, 60, 2));
    for (int col = 45; col < 56; col++) set_cell(col, 30, 220);
    game.player.x = 800;
    game.player.y = 30 * 16 - 43;
}

TEST(Camera, KeepsTheBoxCentreInsideTheMiddleOfTheScreen) {
    const struct {
        int offX, offY;      // box centre minus scroll before the tick
        int moveX, moveY;    // change of the scroll
    } cases[] = {
        {321, 135, 1, 0}, {320, 135, 0, 0}, {160, 135, 0, 0}, {159, 135, -1, 0}, {400, 135, 80, 0},
        {240, 182, 0, 1}, {240, 181, 0, 0}, {240, 90, 0, 0}, {240, 89, 0, -1}, {240, 10, 0, -80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offX << "," << c.offY);
        load_big_map();
        const int cx = 808, cy = 458;
        game.scrollX = cx - c.offX;
        game.scrollY = cy - c.offY;
        const int sx = game.scrollX, sy = game.scrollY;
        tick();
        ASSERT_EQ(game.player.x, 800);  // the player stood still
        EXPECT_EQ(game.scrollX, sx + c.moveX);
        EXPECT_EQ(game.scrollY, sy + c.moveY);
    }
}

TEST(Camera, StopsAtTheMapEdges) {
    const struct {
        int x, y, scrollX, scrollY, wantX, wantY;
    } cases[] = {
        {20, 30, 500, 300, 0, 0},
        {1580, 900, 0, 0, 1600 - 480, 960 - 272},
        {1580, 30, 900, 600, 1600 - 480, 0},
    };
    for (const auto& c : cases) {
        load_big_map();
        game.player.x = c.x;
        game.player.y = c.y;
        game.scrollX = c.scrollX;
        game.scrollY = c.scrollY;
        tick();
        EXPECT_EQ(game.scrollX, c.wantX);
        EXPECT_EQ(game.scrollY, c.wantY);
    }
}

TEST(Camera, NeverScrollsAScreenSizedMap) {
    const struct {
        int x, y, scrollX, scrollY;
    } cases[] = {{16, 5, 0, 0}, {445, 165, 0, 0}, {445, 5, 200, -50}, {200, 165, -30, 90}};
    for (const auto& c : cases) {
        load(stage());
        ASSERT_EQ(game.width, 30);
        ASSERT_EQ(game.height, 17);
        game.player.x = c.x;
        game.player.y = c.y;
        game.scrollX = c.scrollX;
        game.scrollY = c.scrollY;
        tick();
        EXPECT_EQ(game.scrollX, 0);
        EXPECT_EQ(game.scrollY, 0);
    }
}

TEST(Animation, StepsAFrameEveryTenPixels) {
    const struct {
        int x, tile, frame;
    } cases[] = {{123, 0, 2}, {16, 0, 1}, {49, 0, 4}, {50, 0, 0}, {99, 0, 4}, {123, 144, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        load(stage());
        game.player.x = c.x;
        game.player.prop = prop_of(c.tile);
        tick();
        ASSERT_EQ(game.player.x, c.x);
        EXPECT_EQ(game.player.frame, c.frame);
    }
}

// ---------------------------------------------------------------------------
// Contacts
// ---------------------------------------------------------------------------

TEST(Contacts, Pickups) {
    const struct {
        char ch;
        int health, lives;  // before the touch
        bool taken;
        int healthAfter, livesAfter, score, coins, ammo, invuln, key;
        Sounds sounds;
    } cases[] = {
        {'+', 100, 5, true, 100, 5, 10, 1, 0, 0, -1, {SND_COIN}},
        {'Y', 100, 5, true, 100, 5, 0, 0, 0, 0, -1, {SND_POWERUP}},
        {'T', 100, 5, true, 100, 5, 0, 0, 0, 0, -1, {SND_POWERUP}},
        {'S', 100, 5, true, 100, 5, 0, 0, 0, 2000, -1, {SND_POWERUP}},
        {'B', 100, 5, true, 100, 5, 0, 0, 1, 0, -1, {SND_POWERUP}},
        {'H', 30, 5, true, 100, 5, 0, 0, 0, 0, -1, {SND_POWERUP}},
        {'H', 100, 5, false, 100, 5, 0, 0, 0, 0, -1, {}},
        {'h', 50, 5, true, 70, 5, 0, 0, 0, 0, -1, {SND_POWERUP}},
        {'h', 80, 5, true, 100, 5, 0, 0, 0, 0, -1, {SND_POWERUP}},
        {'h', 81, 5, false, 100, 5, 0, 0, 0, 0, -1, {}},
        {'h', 100, 5, false, 100, 5, 0, 0, 0, 0, -1, {}},
        {'L', 100, 5, true, 100, 6, 0, 0, 0, 0, -1, {SND_POWERUP}},
        {'L', 100, 98, true, 100, 99, 0, 0, 0, 0, -1, {SND_POWERUP}},
        {'L', 100, 99, true, 100, 99, 0, 0, 0, 0, -1, {SND_POWERUP}},
        {'g', 100, 5, true, 100, 5, 0, 0, 0, 0, 0, {SND_KEY}},
        {'p', 100, 5, true, 100, 5, 0, 0, 0, 0, 1, {SND_KEY}},
        {'n', 100, 5, true, 100, 5, 0, 0, 0, 0, 2, {SND_KEY}},
        {'r', 100, 5, true, 100, 5, 0, 0, 0, 0, 3, {SND_KEY}},
        {'4', 100, 5, false, 100, 5, 0, 0, 0, 0, -1, {}},  // scenery
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ch << " health " << c.health << " lives " << c.lives);
        load(stage(6, 11, {std::string(1, c.ch)}));
        const int tile = cell(6, 11);
        ASSERT_NE(tile, -1);
        game.player.health = c.health;
        game.lives = c.lives;

        tick();
        EXPECT_EQ(cell(6, 11), c.taken ? -1 : tile);
        EXPECT_EQ(game.player.health, c.healthAfter);
        EXPECT_EQ(game.lives, c.livesAfter);
        EXPECT_EQ(game.score, c.score);
        EXPECT_EQ(game.coins, c.coins);
        EXPECT_EQ(game.ammo, c.ammo);
        EXPECT_EQ(game.player.invuln, c.invuln);
        for (int k = 0; k < 4; k++) EXPECT_EQ(game.keys[k], k == c.key ? 1 : 0) << "key " << k;
        EXPECT_EQ(recorded_sounds, c.sounds);
    }
}

TEST(Contacts, ObjectsBesideTheBoxAreTouchedButNotTheGroundUnderTheFeet) {
    // Coins in the sprite's outer columns and top row, and one in the ground
    // under the feet, below the block.
    load(stage());
    for (const auto& at : {std::pair{4, 10}, std::pair{6, 10}, std::pair{4, 12}, std::pair{5, 13}})
        set_cell(at.first, at.second, 15);
    tick();
    EXPECT_EQ(game.coins, 3);
    EXPECT_EQ(cell(5, 13), 15);
}

TEST(Contacts, CheckpointAnchorsOneCellLeftAndAboveItsUpperCell) {
    const struct {
        int top;   // row of the checkpoint's upper cell, in column 6
        int anchorRow;
    } cases[] = {
        {11, 10},  // both cells touched
        {12, 11},  // only the upper cell
        {9, 8},    // only the lower cell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        load(stage(6, c.top, {"^", "^"}));
        ASSERT_EQ(cell(6, c.top), 79);
        tick();
        EXPECT_EQ(game.startCol, 5);
        EXPECT_EQ(game.startRow, c.anchorRow);
        EXPECT_EQ(recorded_sounds, Sounds{SND_CHECKPOINT});

        recorded_sounds.clear();
        tick(20);
        EXPECT_TRUE(recorded_sounds.empty()) << "staying at the checkpoint is silent";
        EXPECT_EQ(cell(6, c.top), 79);
    }
}

TEST(Contacts, RespawnStandsBesideTheCheckpoint) {
    load(stage(6, 11, {"^", "^"}));
    tick();
    game.player.x = 20 * 16;  // wander off
    game.player.health = 0;
    tick();
    EXPECT_EQ(game.player.x, 6 * 16);
    EXPECT_EQ(game.player.y, (11 - 1) * 16 + 5);
}

TEST(Contacts, DoorsOpenOnlyWithTheirKey) {
    const struct {
        char door;
        int base, key;
    } doors[] = {{'G', 96, 0}, {'N', 100, 2}, {'P', 104, 1}, {'R', 108, 3}};
    for (const auto& d : doors) {
        SCOPED_TRACE(d.door);
        const std::string door(2, d.door);

        // Locked: one sound per door cell in the block (column 6, three rows),
        // in every tick of contact.
        load(stage(6, 10, {door, door, door}));
        for (int k = 0; k < 4; k++) game.keys[k] = k != d.key;
        tick();
        EXPECT_EQ(cell(6, 10), d.base);
        EXPECT_EQ(recorded_sounds, (Sounds{SND_LOCKED, SND_LOCKED, SND_LOCKED}));
        recorded_sounds.clear();
        tick();
        EXPECT_EQ(recorded_sounds.size(), 3u);

        // With the key the first cell opens it, the others find it open.
        load(stage(6, 10, {door, door, door}));
        game.keys[d.key] = 1;
        tick();
        EXPECT_EQ(cell(6, 10), d.base + 2);
        EXPECT_EQ(cell(7, 12), d.base + 2 + 1 + 32);
        EXPECT_EQ(recorded_sounds, Sounds{SND_DOOR});
        EXPECT_EQ(game.keys[d.key], 1) << "keys are not used up";
    }
}

TEST(Contacts, ExitNeedsMoreThanHalfTheCoins) {
    const struct {
        int total, coins;
        bool leaves;
    } cases[] = {
        {10, 5, false}, {10, 6, true}, {2, 1, false}, {2, 2, true},
        {1, 0, false},  {1, 1, true},  {0, 0, false}, {3, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " of " << c.total);
        load(stage(4, 12, {"???"}));
        game.coinsTotal = c.total;
        game.coins = c.coins;
        game.level = 4;

        testing::internal::CaptureStderr();  // the next level falls back to the built-in one
        tick();
        testing::internal::GetCapturedStderr();
        if (c.leaves) {
            EXPECT_EQ(game.level, 5);
            EXPECT_EQ(game.pendingScreen, SCREEN_LEVELOVER);
            EXPECT_EQ(recorded_sounds, (Sounds{SND_MUSIC, SND_START}));
            EXPECT_EQ(game.coins, 0);
        } else {
            EXPECT_EQ(game.level, 4);
            EXPECT_EQ(game.pendingScreen, SCREEN_NONE);
            EXPECT_TRUE(recorded_sounds.empty());
            EXPECT_EQ(cell(4, 12), 185) << "the exit stays";
        }
    }
}

// The exit keeps how the level went before it loads the next one, which
// starts its count of ticks anew.
TEST(Contacts, ExitKeepsTheRunOfTheLevelLeft) {
    load(stage(4, 12, {"???"}));
    game.level = 4;
    levelTicks = 41;
    game.coinsTotal = 10;
    game.coins = 7;
    game.rings = {1, 0, 1};
    finishedLevel = {};
    testing::internal::CaptureStderr();
    tick();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(finishedLevel.level, 4);
    EXPECT_EQ(finishedLevel.ticks, 42) << "the exit's own tick counts";
    EXPECT_EQ(finishedLevel.coins, 7);
    EXPECT_EQ(finishedLevel.coinsTotal, 10);
    EXPECT_EQ(finishedLevel.rings, 2);
    EXPECT_EQ(levelTicks, 0);
    tick();
    EXPECT_EQ(levelTicks, 1);
}

TEST(Contacts, TrampolineBouncesFromItsBottomRowAndLooksUpItsEffectAtTheBlocksFirstColumn) {
    const struct {
        int col, row;   // the trampoline's left end
        int bounces;    // trampoline cells in the block's bottom row
        int effectCol;  // -1: no effect
    } cases[] = {
        {3, 12, 3, 3},   // the lookup at column 4 walks left to the trampoline's end
        {4, 12, 3, 4},
        {5, 12, 2, -1},  // column 4 holds no trampoline: no effect
        {3, 11, 0, -1},  // not the block's bottom row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        load(stage(c.col, c.row, {"tttt"}));
        tick();
        EXPECT_EQ(recorded_sounds, Sounds(c.bounces, SND_TRAMPOLINE));
        EXPECT_EQ(game.player.vy, c.bounces ? -2000 : 0);
        if (c.effectCol < 0) {
            EXPECT_EQ(game.efxCount, 0);
        } else {
            ASSERT_EQ(game.efxCount, 1);
            EXPECT_EQ(game.efx[0].type, EFX_TRAMPOLINE);
            EXPECT_EQ(game.efx[0].col, c.effectCol);
            EXPECT_EQ(game.efx[0].row, c.row);
        }
    }
}

TEST(Contacts, TouchingARunningTrampolineRestartsItsTimer) {
    load(stage(3, 12, {"tttt"}));
    game.efx[0] = Efx{EFX_TRAMPOLINE, prop_of(192), 3, 12, 50};
    game.efxCount = 1;
    tick();
    ASSERT_EQ(game.efxCount, 1);
    EXPECT_EQ(game.efx[0].timer, 0) << "set back to 1, then counted down by the effect pass";
}

TEST(Contacts, RingVanishesWholeAndFillsTheFirstFreeRing) {
    using Rings = std::array<int, 3>;
    const struct {
        Rings before, after;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{0, 1, 0}, {1, 1, 0}},
        {{1, 1, 0}, {1, 1, 1}}, {{1, 1, 1}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        load(stage(6, 10, {"OOO", "OOO", "OOO"}));
        game.rings = c.before;
        tick();
        EXPECT_EQ(game.rings, c.after);
        EXPECT_EQ(recorded_sounds, Sounds{SND_END});
        for (int r = 10; r <= 12; r++)
            for (int k = 6; k <= 8; k++) EXPECT_EQ(cell(k, r), -1);
    }
}

TEST(Contacts, CrumblingAndSwitchBlocksStartOneEffectEach) {
    const struct {
        char ch;
        int timerAfterFirstTick;  // the start timer, counted down once in the same tick
    } cases[] = {{'Q', 63}, {'i', 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ch);
        load(stage(6, 11, {std::string(1, c.ch)}));
        tick();
        ASSERT_EQ(game.efxCount, 1);
        EXPECT_EQ(game.efx[0].type, EFX_CYCLE);
        EXPECT_EQ(game.efx[0].col, 6);
        EXPECT_EQ(game.efx[0].row, 11);
        EXPECT_EQ(game.efx[0].timer, c.timerAfterFirstTick);
        tick(5);
        EXPECT_EQ(game.efxCount, 1);
    }
}

// ---------------------------------------------------------------------------
// The actor and effect passes
// ---------------------------------------------------------------------------

// Slots marked 'D' are dead; the others are actors or effects of a kind
// without behaviour, told apart by their homeX or col.
TEST(Passes, CompactionKeepsTheSurvivorsInOrder) {
    const char* patterns[] = {"LDLDDLL", "DDDD", "LLL", "D", "DL", "LD", ""};
    for (const std::string pattern : patterns) {
        SCOPED_TRACE(pattern);
        load(stage());
        std::vector<int> kept;
        for (size_t i = 0; i < pattern.size(); i++) {
            const int id = static_cast<int>(i);
            const int n = add_npc(pattern[i] == 'D' ? NPC_DEAD : 1, 400, 20, 0, 153);
            game.npcs[n].homeX = id;
            game.efx[i] = Efx{pattern[i] == 'D' ? -1 : 0, prop_of(192), id, 0, 9};
            if (pattern[i] != 'D') kept.push_back(id);
        }
        game.efxCount = static_cast<int>(pattern.size());

        tick();
        ASSERT_EQ(game.npcCount, static_cast<int>(kept.size()));
        ASSERT_EQ(game.efxCount, static_cast<int>(kept.size()));
        for (size_t i = 0; i < kept.size(); i++) {
            EXPECT_EQ(game.npcs[i].homeX, kept[i]);
            EXPECT_NE(game.npcs[i].type, NPC_DEAD);
            EXPECT_EQ(game.efx[i].col, kept[i]);
            EXPECT_EQ(game.efx[i].timer, 8);
        }
    }
}

TEST(Passes, AnActorAddedDuringThePassIsUpdatedInIt) {
    load(stage());
    const int shooter = add_npc(NPC_SHOOTER, 300, 100, 0, 156);
    game.npcs[shooter].frame = 1;  // fires on its next update

    tick();
    ASSERT_EQ(game.npcCount, 2);
    const Actor& shot = game.npcs[1];
    EXPECT_EQ(shot.type, NPC_SHOT);
    EXPECT_EQ(shot.vx, -960);
    EXPECT_EQ(shot.x, 300 + (32 - 5) / 2 - 2) << "the shot moved in the tick it was fired";
}

TEST(Passes, TheTickAllocatesNothing) {
    load(stage(8, 8, {"  s    +++  {   ", "  s   Q          ", "", "", " tttt  +  ^"}));
    game.efx[0] = Efx{EFX_CYCLE, prop_of(304), 14, 9, 3};
    game.efxCount = 1;
    recorded_sounds.reserve(100000);

    const long before = allocations;
    for (int t = 0; t < 2000; t++) {
        game.inputDir = (t / 300) % 2 ? 0 : 2;
        if (t % 150 == 0) game.player.health = 0;  // respawns and reset_efx too
        next_frame_tick();
    }
    EXPECT_EQ(allocations - before, 0);
}

}  // namespace
