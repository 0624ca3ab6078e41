// Actors: contact damage and the update rule of each actor kind.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// These four values index dir_x and dir_y, which the tests use to turn a direction into a
// velocity, so they have to match the order of those tables.
constexpr int LEFT = 0;
constexpr int UP = 1;
constexpr int RIGHT = 2;
constexpr int DOWN = 3;

// Bombs, special shots and enemy shots are all of type NPC_SHOT. The tile passed to spawn() is
// what sets them apart.
constexpr int BOMB = 214;
constexpr int SPECIAL = 320;
constexpr int ENEMY_SHOT = 321;

// A 40 x 20 map, empty but for ground in rows 18 and 19 (top at pixel 288).
// The player floats far to the right, out of everyone's way.
class Actors : public testing::Test {
protected:
    void SetUp() override {
        load_test_level(flat_level(40, 20, 2));
        place_player(560, 100);
    }

    // Also resets health and invulnerability, so a test that wants other values has to set them
    // after this call. The velocity is left as it was.
    static void place_player(int x, int y) {
        game.player.x = x;
        game.player.y = y;
        game.player.invuln = 0;
        game.player.health = 100;
    }

    // Returns a reference into game.npcs, and many tests keep one while they spawn more actors, so
    // the table must not move its elements. A full table throws, which gtest reports as a failure,
    // because an ASSERT cannot be used in a function that returns a value.
    static Actor& spawn(int type, int x, int y, int tile, int dir = LEFT) {
        const int i = add_npc(type, x, y, dir, tile);
        if (i < 0) throw std::runtime_error("actor table full");
        return game.npcs[static_cast<size_t>(i)];
    }

    // A projectile at shot speed whose probe lands in the middle of the cell.
    static Actor& aim_shot(int tile, int dir, int col, int row) {
        // For cell 10,8 the middle is pixel 168,136. A shot to the right then starts at 161,134,
        // as its probe is 7 pixels ahead of x; one to the left starts at 170, with the probe 2
        // pixels before it. Across the direction of travel the offset is 2, half of the 5 pixel
        // box.
        const int cx = col * 16 + 8;
        const int cy = row * 16 + 8;
        int x = cx - 2;
        int y = cy - 2;
        if (dir == LEFT) x = cx + 2;
        if (dir == RIGHT) x = cx - 7;
        if (dir == UP) y = cy + 2;
        if (dir == DOWN) y = cy - 7;
        Actor& shot = spawn(NPC_SHOT, x, y, tile, -1);
        // A speed of 960 moves an actor two pixels per update. The direction passed to spawn() is
        // -1, so the flight depends on the velocity alone.
        shot.vx = dir_x[dir] * 960;
        shot.vy = dir_y[dir] * 960;
        return shot;
    }

    static int count_sound(int id) {
        int n = 0;
        for (int s : recorded_sounds) n += s == id;
        return n;
    }
};

// --- npc_damage -----------------------------------------------------------

TEST_F(Actors, DamageNeedsStrictOverlapOfTheBoxes) {
    // Player box 16 x 43 at (560, 100); a walker box is 16 x 16.
    const struct { int x, y; bool touches; } cases[] = {
        {560, 100, true},  {545, 100, true},  {544, 100, false},  // left edges meet
        {575, 100, true},  {576, 100, false},                      // right edges meet
        {560, 85, true},   {560, 84, false},  {560, 142, true}, {560, 143, false},
    };
    // The player covers pixels 560 to 575 across and 100 to 142 down. A walker at 544 ends at
    // pixel 559 and misses, while one at 545 shares the column 560. Going down, 142 is the
    // player's last row and 143 is already outside.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // Setting the count to 0 empties the table without loading the level again, so the next
        // spawn takes slot 0. Player and sounds are reset for the same reason: one hit would leave
        // 200 ticks of invulnerability for the next case.
        game.npcCount = 0;
        place_player(560, 100);
        recorded_sounds.clear();
        const Actor& a = spawn(NPC_WALKER, c.x, c.y, 153);
        EXPECT_EQ(npc_damage(&a, 20), c.touches ? 1 : 0);
        EXPECT_EQ(game.player.health, c.touches ? 80 : 100);
        EXPECT_EQ(game.player.invuln, c.touches ? 200 : 0);
        EXPECT_EQ(recorded_sounds, c.touches ? std::vector<int>{SND_DIE} : std::vector<int>{});
    }
}

TEST_F(Actors, HealingIgnoresInvulnerabilityAndMakesNoSound) {
    game.player.invuln = 37;
    game.player.health = 100;
    const Actor& a = spawn(NPC_SPARK, 560, 110, 15);
    // Negative damage heals: taking away -1 gives 101. It gets through with 37 ticks of
    // invulnerability left, while the positive damage further down is refused in the same state.
    EXPECT_EQ(npc_damage(&a, -1), 1);
    EXPECT_EQ(game.player.health, 101);  // no cap here
    EXPECT_EQ(game.player.invuln, 37);
    EXPECT_TRUE(recorded_sounds.empty());
    EXPECT_EQ(npc_damage(&a, 5), 0);
    EXPECT_EQ(game.player.health, 101);
}

// Each kind that hurts, touching the player, with and without invulnerability.
TEST_F(Actors, EachDamageKindRespectsInvulnerability) {
    const struct { const char* name; int type, tile, damage; bool diesOnHit; } kinds[] = {
        {"walker", NPC_WALKER, 153, 20, true},   {"roamer", NPC_ROAMER, 196, 20, true},
        {"bouncer", NPC_BOUNCER, 366, 35, false}, {"hopper", NPC_HOPPER, 432, 45, false},
        {"enemy shot", NPC_SHOT, ENEMY_SHOT, 25, true},
    };
    for (const auto& k : kinds) {
        for (const int invuln : {5, 0}) {
            SCOPED_TRACE(std::string(k.name) + (invuln ? " while invulnerable" : ""));
            game.npcCount = 0;
            place_player(300, 100);
            game.player.invuln = invuln;
            recorded_sounds.clear();
            Actor& a = spawn(k.type, 300, 110, k.tile);
            if (k.type == NPC_SHOT) a.vx = 960;  // a shot at rest would just vanish
            update_npc(&a);
            if (invuln) {
                EXPECT_EQ(game.player.health, 100);
                EXPECT_EQ(a.type, k.type);  // an enemy shot flies on through the player
                EXPECT_EQ(count_sound(SND_DIE), 0);
            } else {
                EXPECT_EQ(game.player.health, 100 - k.damage);
                // Exactly 200, so updating an actor sets the invulnerability but does not count it
                // down.
                EXPECT_EQ(game.player.invuln, 200);
                EXPECT_EQ(a.type, k.diesOnHit ? NPC_DEAD : k.type);
                EXPECT_EQ(count_sound(SND_DIE), 1);
            }
        }
    }
}

// --- walkers, hoppers, bouncers ---------------------------------------------

TEST_F(Actors, WalkerTurnsOnlyPastSixtyFourPixelsFromHome) {
    const struct { int offset, dir, vx, wantDir, wantVx, wantFrame; } cases[] = {
        {0, LEFT, 0, RIGHT, 480, 0},        // freshly spawned: starts to the right
        {64, RIGHT, 480, RIGHT, 480, 1},    // x 264: frame 11 mod 2
        {65, RIGHT, 480, LEFT, -480, 1},
        {-64, LEFT, -480, LEFT, -480, 1},   // x 136
        {-65, LEFT, -480, RIGHT, 480, 1},
        {-8, LEFT, -480, LEFT, -480, 0},    // x 192: frame 8 mod 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        game.npcCount = 0;
        // The place of spawning becomes the walker's home. Moving x afterwards puts it at the
        // wanted distance without any walking.
        Actor& w = spawn(NPC_WALKER, 200, 100, 153);
        w.x = 200 + c.offset;
        w.dir = c.dir;
        w.vx = c.vx;
        update_npc(&w);
        EXPECT_EQ(w.dir, c.wantDir);
        EXPECT_EQ(w.vx, c.wantVx);
        // The expected frames fit x / 24 taken before the step: 192 gives 8, an even number and so
        // frame 0, while 191, where the step leads, would give 7 and frame 1.
        EXPECT_EQ(w.frame, c.wantFrame);
        // A speed of 480 is one pixel per update, so wantVx / 480 is the step of +1 or -1.
        EXPECT_EQ(w.x, 200 + c.offset + c.wantVx / 480);  // the motion step followed
    }
}

TEST_F(Actors, WalkerStoppedByAWallTurnsOnItsNextUpdate) {
    set_cell(20, 16, 216);
    set_cell(20, 17, 216);
    Actor& w = spawn(NPC_WALKER, 303, 272, 153);  // right edge at 318, wall at 320
    w.dir = RIGHT;
    w.vx = 480;
    update_npc(&w);
    EXPECT_EQ(w.x, 304);
    // The walker covers 304 to 319 and touches the wall, so this update takes its speed away but
    // not its direction. The turn comes one update later, because a walker without speed turns
    // round, which is also how a new one facing left starts to the right.
    update_npc(&w);
    EXPECT_EQ(w.x, 304);
    EXPECT_EQ(w.vx, 0);
    EXPECT_EQ(w.dir, RIGHT);
    update_npc(&w);
    EXPECT_EQ(w.dir, LEFT);
    EXPECT_EQ(w.vx, -480);
    EXPECT_EQ(w.x, 303);
}

TEST_F(Actors, HopperHurtsOnEveryTouchAndNeverVanishes) {
    // The player's box, 320 to 335 across and 250 to 292 down, lies over the hopper, which is
    // three cells wide and stands with its feet at 288.
    place_player(320, 250);
    Actor& h = spawn(NPC_HOPPER, 300, 256, 432);  // standing on the ground
    update_npc(&h);
    EXPECT_EQ(h.type, NPC_HOPPER);
    EXPECT_EQ(game.player.health, 55);
    EXPECT_EQ(h.gravity, 13);
    EXPECT_EQ(h.vy, -1000 + 13);  // jumped off the ground, then pulled down once
    EXPECT_LT(h.y, 256);

    // The first hit left the player invulnerable. Cleared, the second touch takes another 45, from
    // 55 to 10.
    game.player.invuln = 0;
    update_npc(&h);
    EXPECT_EQ(h.type, NPC_HOPPER);
    EXPECT_EQ(game.player.health, 10);
    EXPECT_EQ(count_sound(SND_DIE), 2);
}

TEST_F(Actors, HopperOnlyJumpsFromTheGround) {
    Actor& h = spawn(NPC_HOPPER, 100, 100, 432);
    update_npc(&h);
    // In the air there is no jump, just one tick of gravity.
    EXPECT_EQ(h.vy, 13);
}

TEST_F(Actors, BouncerTurnsPastSixtyFourPixelsFromHome) {
    const struct { int offset, dir, vy, wantDir, wantVy, wantFrame; } cases[] = {
        {0, LEFT, 0, DOWN, 240, 1},  // freshly spawned: starts down
        {64, DOWN, 240, DOWN, 240, 1},
        {65, DOWN, 240, UP, -240, 0},
        {-64, UP, -240, UP, -240, 0},
        {-65, UP, -240, DOWN, 240, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        game.npcCount = 0;
        Actor& b = spawn(NPC_BOUNCER, 100, 150, 366);
        // Moved away from its home at y 150, as with the walker. At exactly 64 pixels it keeps its
        // direction and at 65 it turns.
        b.y = 150 + c.offset;
        b.dir = c.dir;
        b.vy = c.vy;
        update_npc(&b);
        EXPECT_EQ(b.dir, c.wantDir);
        EXPECT_EQ(b.vy, c.wantVy);
        // Unlike the walker's, this frame follows the direction: 1 on the way down and 0 on the
        // way up, wherever the bouncer is.
        EXPECT_EQ(b.frame, c.wantFrame);
    }
}

// --- shooter -----------------------------------------------------------------

TEST_F(Actors, ShooterFiresOnItsUpdate194AndThenEvery386) {
    place_player(100, 100);  // left of the shooter
    Actor& s = spawn(NPC_SHOOTER, 300, 100, 156);
    std::vector<int> fired;
    // The first update sets frame 1 and a timer of 192, updates 2 to 193 count it down, and update
    // 194 fires. A full round is two such phases of 193 updates, 386 in all, which gives 580 and
    // 966.
    for (int update = 1; update <= 1000; update++) {
        const int before = game.npcCount;
        update_npc(&s);
        if (update == 1) {
            EXPECT_EQ(s.frame, 1);
        }
        // The shots are not updated in this loop, so the count never falls and a change means that
        // one was fired.
        if (game.npcCount != before) fired.push_back(update);
    }
    EXPECT_EQ(fired, (std::vector<int>{194, 580, 966}));
    EXPECT_EQ(s.dir, LEFT);
    // The shooter has slot 0, so the first shot is in slot 1.
    const Actor& shot = game.npcs[1];
    EXPECT_EQ(shot.type, NPC_SHOT);
    EXPECT_EQ(shot.prop, mapTileToProp[ENEMY_SHOT]);
    EXPECT_EQ(shot.vx, -960);
}

TEST_F(Actors, ShooterWithAFullTableFiresNothing) {
    place_player(500, 100);
    Actor& s = spawn(NPC_SHOOTER, 300, 100, 156);
    while (game.npcCount < MAX_NPCS) spawn(NPC_WALKER, 40, 40, 153);
    // With the timer still at 0, frame 1 puts the shooter right at its firing update. It has to
    // turn to the player, change its frame and restart the timer even though there is no slot for
    // the shot.
    s.frame = 1;
    update_npc(&s);
    EXPECT_EQ(game.npcCount, MAX_NPCS);
    EXPECT_EQ(s.frame, 0);
    EXPECT_EQ(s.dir, RIGHT);
    EXPECT_EQ(s.timer, 192);
}

// --- shots ---------------------------------------------------------------------

// At 960 the probe lies 2 pixels before a shot moving left or up, but 3 beyond
// the box's last pixel for one moving right or down.
TEST_F(Actors, ShotProbeSitsOneTicksTravelAhead) {
    set_cell(10, 5, 216);  // pixels 160..175 across, 80..95 down
    const struct { const char* name; int dir, x, y; bool hits; } cases[] = {
        {"right, probe 160", RIGHT, 153, 86, true}, {"right, probe 159", RIGHT, 152, 86, false},
        {"left, probe 175", LEFT, 177, 86, true},   {"left, probe 176", LEFT, 178, 86, false},
        {"down, probe 80", DOWN, 166, 73, true},    {"down, probe 79", DOWN, 166, 72, false},
        {"up, probe 95", UP, 166, 97, true},        {"up, probe 96", UP, 166, 98, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.npcCount = 0;
        // Spawned directly rather than with aim_shot(), since half of the cases need the probe one
        // pixel short of the cell.
        Actor& shot = spawn(NPC_SHOT, c.x, c.y, SPECIAL, -1);
        shot.vx = dir_x[c.dir] * 960;
        shot.vy = dir_y[c.dir] * 960;
        update_npc(&shot);
        EXPECT_EQ(shot.type, c.hits ? NPC_DEAD : NPC_SHOT);
    }
}

// Which projectile breaks which run of tiles. The run is a plus of five cells
// around (10, 8); "across" clears the row through it, "down" the column.
TEST_F(Actors, ProjectilesBreakTheirTilesAndStopAtSolidOnes) {
    // Tile 222 breaks under bombs and special shots, 322 under bombs alone, 155 under a bomb
    // moving down and 171 under one moving up. A shot moving up or down clears the row and one
    // moving sideways the column. Except for the coin, the tiles stop a shot even when they do not
    // break.
    const struct { const char* name; int shot, dir, tile; bool stops; const char* cleared; } cases[] = {
        {"special down into 222", SPECIAL, DOWN, 222, true, "across"},
        {"special right into 222", SPECIAL, RIGHT, 222, true, "down"},
        {"bomb up into 222", BOMB, UP, 222, true, "across"},
        {"bomb left into 222", BOMB, LEFT, 222, true, "down"},
        {"enemy shot into 222", ENEMY_SHOT, DOWN, 222, true, "none"},
        {"bomb down into 322", BOMB, DOWN, 322, true, "across"},
        {"bomb right into 322", BOMB, RIGHT, 322, true, "down"},
        {"special into 322", SPECIAL, DOWN, 322, true, "none"},
        {"bomb down into 155", BOMB, DOWN, 155, true, "across"},
        {"bomb up into 155", BOMB, UP, 155, true, "none"},
        {"bomb sideways into 155", BOMB, RIGHT, 155, true, "none"},
        {"special down into 155", SPECIAL, DOWN, 155, true, "none"},
        {"bomb up into 171", BOMB, UP, 171, true, "across"},
        {"bomb down into 171", BOMB, DOWN, 171, true, "none"},
        {"bomb sideways into 171", BOMB, LEFT, 171, true, "none"},
        {"bomb through a coin", BOMB, DOWN, 15, false, "none"},
    };
    const struct { int col, row; } plus[] = {{9, 8}, {10, 8}, {11, 8}, {10, 7}, {10, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded afresh because the case before may have cleared cells; resetting the actor count
        // would not bring them back.
        load_test_level(flat_level(40, 20, 2));
        place_player(560, 100);
        for (const auto& p : plus) set_cell(p.col, p.row, c.tile);
        Actor& shot = aim_shot(c.shot, c.dir, 10, 8);
        update_npc(&shot);
        EXPECT_EQ(shot.type, c.stops ? NPC_DEAD : NPC_SHOT);
        const bool across = cell(9, 8) == -1 && cell(10, 8) == -1 && cell(11, 8) == -1;
        const bool down = cell(10, 7) == -1 && cell(10, 8) == -1 && cell(10, 9) == -1;
        const bool none = cell(10, 8) == c.tile;
        // The middle cell belongs to both runs, so a clean row or column leaves the two outer
        // cells of the other one. If all five are gone, or just some of a run, the result is
        // "other" and matches no case.
        const std::string got = across && !down ? "across" : down && !across ? "down" : none ? "none" : "other";
        EXPECT_EQ(got, c.cleared);
        EXPECT_EQ(game.efxCount, 0);
    }
}

// The 2 x 2 shatter block at (10, 8), shot at its lower right cell.
TEST_F(Actors, OnlyABombShattersAnIntactBlockAndShotsPassABreakingOne) {
    const struct { const char* name; int shot, frame; bool shattering, stops, shatters; } cases[] = {
        {"bomb, intact", BOMB, 0, false, true, true},
        {"special, intact", SPECIAL, 0, false, true, false},
        {"enemy shot, intact", ENEMY_SHOT, 0, false, true, false},
        {"bomb, later frame", BOMB, 1, false, false, false},
        {"special, last frame", SPECIAL, 3, false, false, false},
        {"bomb, already shattering", BOMB, 0, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load_test_level(flat_level(40, 20, 2));
        place_player(560, 100);
        // Frame f of the block starts at tile 224 + 2 * f, with its right half one higher and its
        // lower half 16 higher. Frame 3 is 230 and 231 above 246 and 247.
        const int first = 224 + 2 * c.frame;
        set_cell(10, 8, first);
        set_cell(11, 8, first + 1);
        set_cell(10, 9, first + 16);
        set_cell(11, 9, first + 17);
        if (c.shattering) {
            // Takes slot 0 with a timer of 5. A block that already has its effect must not be
            // given a second one, and the shot flies on although the tiles still look intact.
            ASSERT_EQ(add_efx(EFX_SHATTER, 10, 8, 5), 0);
        }
        const int efxBefore = game.efxCount;
        Actor& shot = aim_shot(c.shot, RIGHT, 11, 9);
        update_npc(&shot);
        EXPECT_EQ(shot.type, c.stops ? NPC_DEAD : NPC_SHOT);
        // The hit only registers the effect; the tiles themselves are still unchanged after this
        // update. The shot struck cell 11,9, so the 10,8 expected below shows that the effect is
        // kept at the block's top-left cell.
        EXPECT_EQ(cell(10, 8), first);
        EXPECT_EQ(game.efxCount, efxBefore + (c.shatters ? 1 : 0));
        if (c.shatters) {
            const Efx& e = game.efx[0];
            EXPECT_EQ(e.type, EFX_SHATTER);
            EXPECT_EQ(e.col, 10);
            EXPECT_EQ(e.row, 8);
            EXPECT_EQ(e.timer, 1);
        }
    }
}

TEST_F(Actors, BombOnAnIntactBlockWithAFullEffectTableOnlyStops) {
    set_cell(10, 8, 224);
    set_cell(11, 8, 225);
    set_cell(10, 9, 240);
    set_cell(11, 9, 241);
    set_cell(3, 3, 355);
    // Fills the table with effects on a single cell, away from the block. add_efx() returns the
    // slot, so comparing it with i shows that every one was added.
    for (int i = 0; i < MAX_EFX; i++) ASSERT_EQ(add_efx(EFX_CYCLE, 3, 3, 9), i);
    // An arbitrary marker: the value has to be the same after the bomb has met the full table.
    game.pendingScreen = 77;
    Actor& bomb = aim_shot(BOMB, DOWN, 10, 8);
    update_npc(&bomb);
    EXPECT_EQ(bomb.type, NPC_DEAD);
    EXPECT_EQ(game.efxCount, MAX_EFX);
    EXPECT_EQ(game.pendingScreen, 77);
    EXPECT_EQ(cell(10, 8), 224);
}

TEST_F(Actors, SpecialShotHitsNeededDependOnTheTargetsSize) {
    const struct { const char* name; int type, tile, shot, hits; } cases[] = {
        {"3 x 2 hopper", NPC_HOPPER, 432, SPECIAL, 7},
        {"2 x 2 shooter", NPC_SHOOTER, 156, SPECIAL, 4},
        {"1 x 2 bouncer", NPC_BOUNCER, 366, SPECIAL, 2},
        {"1 x 1 walker", NPC_WALKER, 153, SPECIAL, 1},
        {"hopper against a bomb", NPC_HOPPER, 432, BOMB, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.npcCount = 0;
        Actor& target = spawn(c.type, 200, 100, c.tile);
        int hits = 0;
        // The limit of 20 ends the loop if the target never dies. The target is not updated, so it
        // stays where the next shot can reach it.
        while (target.type != NPC_DEAD && hits < 20) {
            Actor& shot = spawn(NPC_SHOT, 200, 110, c.shot, -1);
            shot.vy = -960;
            update_npc(&shot);
            // Every hit uses up its shot, even when the target survives it, so hits counts shots
            // spent.
            EXPECT_EQ(shot.type, NPC_DEAD);
            hits++;
        }
        EXPECT_EQ(hits, c.hits);
    }
}

TEST_F(Actors, PlayerShotsHitAnyLiveActorButTheTeleport) {
    const struct { const char* name; int type, tile; bool hit; } cases[] = {
        {"enemy", NPC_WALKER, 153, true},       {"enemy shot", NPC_SHOT, ENEMY_SHOT, true},
        {"player bomb", NPC_SHOT, BOMB, true},  {"special shot", NPC_SHOT, SPECIAL, true},
        {"spark", NPC_SPARK, 15, true},         {"teleport", NPC_TELEPORT, 259, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.npcCount = 0;
        // The target is never updated, so its fate depends on the bomb alone. Shots are targets
        // like any other actor, the player's own included, while a bomb that meets a teleport
        // flies on and both remain.
        Actor& target = spawn(c.type, 200, 100, c.tile);
        Actor& bomb = spawn(NPC_SHOT, 200, 100, BOMB, -1);
        bomb.vy = -960;
        update_npc(&bomb);
        EXPECT_EQ(target.type, c.hit ? NPC_DEAD : c.type);
        EXPECT_EQ(bomb.type, c.hit ? NPC_DEAD : NPC_SHOT);
    }
}

// Both walkers overlap the shot. The one in the lower slot takes it, and the shot is then spent.
TEST_F(Actors, ShotHitsOnlyTheFirstLiveActorItTouches) {
    Actor& a = spawn(NPC_WALKER, 200, 100, 153);
    Actor& b = spawn(NPC_WALKER, 202, 100, 153);
    Actor& first = spawn(NPC_SHOT, 200, 100, BOMB, -1);
    first.vy = -960;
    update_npc(&first);
    EXPECT_EQ(a.type, NPC_DEAD);
    EXPECT_EQ(b.type, NPC_WALKER);

    Actor& second = spawn(NPC_SHOT, 200, 100, BOMB, -1);
    second.vy = -960;
    update_npc(&second);
    EXPECT_EQ(b.type, NPC_DEAD);  // the dead slot is passed over
}

TEST_F(Actors, ShotTouchIncludesTheEdges) {
    // Bomb box 5 x 5 at (x, 100); walker box 16 x 16 at (200, 100).
    const struct { int x; bool hit; } cases[] = {{195, true}, {194, false}, {216, true}, {217, false}};
    // At 195 the bomb ends where the walker begins, as 195 + 5 is 200, and that already counts;
    // 216 is the same on the other side. Contact with the player is stricter, as npc_damage()
    // needs a shared pixel.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        game.npcCount = 0;
        Actor& w = spawn(NPC_WALKER, 200, 100, 153);
        Actor& bomb = spawn(NPC_SHOT, c.x, 100, BOMB, -1);
        bomb.vy = -960;
        update_npc(&bomb);
        EXPECT_EQ(w.type, c.hit ? NPC_DEAD : NPC_WALKER);
    }
}

TEST_F(Actors, ShotThatHitsAWallStillDamagesWhatItOverlaps) {
    set_cell(10, 5, 216);
    Actor& shot = aim_shot(SPECIAL, RIGHT, 10, 5);
    // Placed right on the shot, whose probe is inside the solid cell. The wall ends the shot, but
    // the contact check of the same update still runs, for actors here and for the player below.
    Actor& w = spawn(NPC_WALKER, shot.x, shot.y, 153);
    update_npc(&shot);
    EXPECT_EQ(shot.type, NPC_DEAD);
    EXPECT_EQ(w.type, NPC_DEAD);

    Actor& enemy = aim_shot(ENEMY_SHOT, LEFT, 10, 5);
    place_player(enemy.x - 4, enemy.y - 20);
    update_npc(&enemy);
    EXPECT_EQ(enemy.type, NPC_DEAD);
    EXPECT_EQ(game.player.health, 75);
    EXPECT_EQ(count_sound(SND_DIE), 1);
}

TEST_F(Actors, StoppedShotVanishesWithoutHittingAnything) {
    Actor& w = spawn(NPC_WALKER, 200, 100, 153);
    Actor& bomb = spawn(NPC_SHOT, 200, 100, BOMB, -1);
    // The bomb was given no velocity. A shot at rest is removed before it looks for contacts, so
    // the walker on the same spot survives, unlike the one beside the wall in the test above.
    update_npc(&bomb);
    EXPECT_EQ(bomb.type, NPC_DEAD);
    EXPECT_EQ(w.type, NPC_WALKER);
}

TEST_F(Actors, ShotLeavingTheMapSidewaysIsRemovedButNotAboveOrBelow) {
    // Sprite left edge is x - 6; the map is 640 pixels wide.
    const struct { int x, y; bool removed; } cases[] = {
        {5, 100, true}, {6, 100, false}, {645, 100, false}, {646, 100, true},
        {300, -200, false}, {300, 900, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        game.npcCount = 0;
        Actor& shot = spawn(NPC_SHOT, c.x, c.y, SPECIAL, -1);
        // Flies straight up, so x stays at the value under test. At 645 the sprite's left edge is
        // at 639, the last column of the map, and at 646 it is at 640, just outside.
        shot.vy = -960;
        update_npc(&shot);
        EXPECT_EQ(shot.type, c.removed ? NPC_DEAD : NPC_SHOT);
    }
}

TEST_F(Actors, ShotStoppedAtTheMapEdgeIsRemovedOnItsNextUpdate) {
    // The sprite starts one pixel from the map's edge and the shot would move two, so it is held
    // at the edge and loses its speed. The next update removes it as a shot at rest.
    Actor& shot = spawn(NPC_SHOT, 7, 100, SPECIAL, -1);
    shot.vx = -960;
    update_npc(&shot);
    EXPECT_EQ(shot.type, NPC_SHOT);
    EXPECT_EQ(shot.x, 6);  // sprite at the map's left edge
    EXPECT_EQ(shot.vx, 0);
    update_npc(&shot);
    EXPECT_EQ(shot.type, NPC_DEAD);
}

// --- teleport -----------------------------------------------------------------

class Teleport : public Actors {
protected:
    void SetUp() override {
        // The base class has to load the level first; the endpoints are then written into that
        // state. Entries 0 and 1 are partners, and teleActive holds the index of the endpoint in
        // use.
        Actors::SetUp();
        game.teleCol[0] = 2;
        game.teleRow[0] = 10;
        game.teleCol[1] = 20;
        game.teleRow[1] = 3;
        game.teleActive = 0;
    }
};

TEST_F(Teleport, RunsTwoPhasesOf192TicksAndMovesThePlayer) {
    // Pixel 32,160 is cell 2,10, the first endpoint. The player stands 16 pixels to the right of
    // it and 5 below, and is expected at the same offset from the second one: 336,53 from 320,48.
    Actor& t = spawn(NPC_TELEPORT, 32, 160, 259);
    t.timer = 192;
    place_player(48, 165);
    for (int update = 1; update <= 192; update++) {
        // Set again before every update to show that the player is held still throughout, and not
        // just once at the start.
        game.player.vx = 300;
        game.player.vy = -500;
        update_npc(&t);
        ASSERT_EQ(game.player.vx, 0);
        ASSERT_EQ(game.player.vy, 0);
        // The picture changes every 15 ticks, worked out from the timer after it was counted down.
        ASSERT_EQ(t.frame, (t.timer / 15) % 2);
    }
    // The timer needs 192 updates to reach 0, and nothing has moved yet. The change of endpoint is
    // the 193rd update.
    EXPECT_EQ(t.timer, 0);
    EXPECT_EQ(t.frame, 0);
    EXPECT_EQ(t.x, 32);
    EXPECT_EQ(game.player.x, 48);
    EXPECT_TRUE(recorded_sounds.empty());

    update_npc(&t);  // the first phase ends
    EXPECT_EQ(game.teleActive, 1);
    EXPECT_EQ(t.dir, RIGHT);
    EXPECT_EQ(t.x, 320);
    EXPECT_EQ(t.y, 48);
    EXPECT_EQ(t.timer, 192);
    EXPECT_EQ(game.player.x, 336);
    EXPECT_EQ(game.player.y, 53);
    EXPECT_EQ(recorded_sounds, std::vector<int>{SND_TELEPORT});

    for (int update = 1; update <= 192; update++) update_npc(&t);
    EXPECT_EQ(t.type, NPC_TELEPORT);
    update_npc(&t);
    EXPECT_EQ(t.type, NPC_DEAD);
    EXPECT_EQ(game.teleActive, -1);
}

TEST_F(Teleport, PlayerShotDuringATeleportLeavesItRunning) {
    Actor& t = spawn(NPC_TELEPORT, 32, 160, 259);
    t.timer = 192;
    Actor& bomb = spawn(NPC_SHOT, 40, 170, BOMB, -1);
    bomb.vx = 960;
    update_npc(&t);
    update_npc(&bomb);
    EXPECT_EQ(t.type, NPC_TELEPORT);
    EXPECT_EQ(bomb.type, NPC_SHOT);
    // Update 1 has been done above. Each phase takes 193 updates, 192 to count down and one to
    // act, so the teleport is gone after 386 if the bomb neither ended nor delayed it.
    for (int update = 2; update <= 2 * 193; update++) {
        update_npc(&t);
        update_npc(&bomb);
    }
    EXPECT_EQ(t.type, NPC_DEAD);
    EXPECT_EQ(game.teleActive, -1);  // the player is free again
}

TEST_F(Teleport, BrokenEndpointRecordEndsTheTeleportInsteadOfReadingOutside) {
    const struct { const char* name; int active; int partnerCol; } cases[] = {
        {"no teleport", -1, 20}, {"index 8", 8, 20}, {"index 9", 9, 20},
        {"large index", 1000, 20}, {"partner unset", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.npcCount = 0;
        recorded_sounds.clear();
        // An index that names no usable endpoint, or a partner at -1, has to end the teleport
        // before it moves the player or makes a sound. teleActive goes back to -1 as after a
        // normal run.
        game.teleActive = c.active;
        game.teleCol[1] = c.partnerCol;
        game.teleRow[1] = c.partnerCol == -1 ? -1 : 3;
        place_player(48, 165);
        Actor& t = spawn(NPC_TELEPORT, 32, 160, 259);
        update_npc(&t);
        EXPECT_EQ(t.type, NPC_DEAD);
        EXPECT_EQ(game.teleActive, -1);
        EXPECT_EQ(game.player.x, 48);
        EXPECT_TRUE(recorded_sounds.empty());
    }
}

// --- sparks and actors without a rule ---------------------------------------

TEST_F(Actors, LandedSparkHealsAndScoresEvenDuringInvulnerability) {
    place_player(200, 240);
    game.player.invuln = 100;
    game.player.health = 50;
    game.score = 7;
    // The spark is 16 pixels high, so at 272 it rests on the ground at 288 and still overlaps the
    // player, who reaches down to 282. Picking it up gives one health and ten points.
    Actor& s = spawn(NPC_SPARK, 200, 272, 15);  // resting on the ground
    update_npc(&s);
    EXPECT_EQ(s.type, NPC_DEAD);
    EXPECT_EQ(game.player.health, 51);
    EXPECT_EQ(game.player.invuln, 100);
    EXPECT_EQ(game.score, 17);
    EXPECT_TRUE(recorded_sounds.empty());
}

TEST_F(Actors, SparkInFlightOrAwayFromThePlayerStays) {
    place_player(200, 200);
    // Overlaps the player but is moving upwards, so it is not collected. The second spark lies on
    // the ground out of reach, where it loses its sideways speed and stays in place.
    Actor& flying = spawn(NPC_SPARK, 200, 210, 15);
    flying.vx = 480;
    flying.vy = -500;
    Actor& resting = spawn(NPC_SPARK, 400, 272, 15);
    resting.vx = 480;
    update_npc(&flying);
    update_npc(&resting);
    EXPECT_EQ(flying.type, NPC_SPARK);
    EXPECT_EQ(flying.gravity, 28);
    EXPECT_EQ(flying.vx, 480);
    EXPECT_EQ(resting.type, NPC_SPARK);
    EXPECT_EQ(resting.vx, 0);
    EXPECT_EQ(resting.x, 400);
    EXPECT_EQ(resting.gravity, 28);
    EXPECT_EQ(game.player.health, 100);
    EXPECT_EQ(game.score, 0);
}

TEST_F(Actors, DeadAndUnknownActorsStillMove) {
    // The numbers are types for which update_npc() has no rule of its own. They still get the
    // motion step, two pixels for 960 and one for 480, and no gravity is added.
    for (const int type : {NPC_DEAD, 0, 1, 6, 9, 10}) {
        SCOPED_TRACE(type);
        game.npcCount = 0;
        Actor& a = spawn(type, 200, 100, 153);
        a.vx = 960;
        a.vy = 480;
        update_npc(&a);
        EXPECT_EQ(a.type, type);
        EXPECT_EQ(a.x, 202);
        EXPECT_EQ(a.y, 101);
    }
}

TEST_F(Actors, FullTableUpdatesTouchNothingPastIt) {
    place_player(100, 100);
    for (int i = 0; i < MAX_NPCS; i++) {
        const int kinds[] = {NPC_WALKER, NPC_SHOOTER, NPC_BOUNCER, NPC_SPARK};
        const int tiles[] = {153, 156, 366, 15};
        // Spreads the actors over 36 columns, 16 pixels apart, with 32 pixels between the rows,
        // and takes the four kinds in turn.
        spawn(kinds[i % 4], 16 + (i % 36) * 16, 40 + (i / 36) * 32, tiles[i % 4]);
    }
    // 400 updates are enough for every shooter to reach its firing update, the 194th, with no slot
    // free.
    for (int tick = 0; tick < 400; tick++)
        for (int i = 0; i < game.npcCount; i++) update_npc(&game.npcs[static_cast<size_t>(i)]);
    EXPECT_EQ(game.npcCount, MAX_NPCS);  // the shooters fired into a full table
    EXPECT_EQ(game.efxCount, 0);
}

}  // namespace
