// The player's actions: jump, direction, bombs and special shots, teleports,
// and add_shot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

using Sounds = std::vector<int>;

// A piece of map text that load_stage writes into one row, beginning at the given column.
struct Overlay {
    int col, row;
    std::string text;
};

// A 30 x 17 level: the player's sprite block starts at (4, 10), its box at
// (80, 165) standing on the ground that fills rows 13 to 16.
void load_stage(const std::vector<Overlay>& overlays = {}) {
    // The rows are built in layers: blank cells, the player's block, the ground, then the
    // overlays, so a later layer overwrites an earlier one.
    std::vector<std::string> lines(17, std::string(30, ' '));
    for (int r = 10; r <= 12; r++) lines[r].replace(4, 3, "!!!");
    for (int r = 13; r <= 16; r++) lines[r] = std::string(30, '#');
    // Replaces as many characters as the text holds, which keeps the row 30 wide while col plus
    // the text length is at most 30. A longer text would widen that row, and neither row nor
    // column is checked here.
    for (const Overlay& o : overlays) lines[o.row].replace(o.col, o.text.size(), o.text);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    load_test_level(text);
    // -1 means no direction is held, so a test that wants one has to set it after loading.
    game.inputDir = -1;
}

// The tests compare the returned pointer, so an actor passes only if it uses this very table
// entry, not one with equal contents.
const TileProp* prop_of(int tile) { return mapTileToProp[tile]; }

// ---------------------------------------------------------------------------
// Jump and direction
// ---------------------------------------------------------------------------

TEST(Jump, TakesOffOnlyFromTheGroundAndNotDuringATeleport) {
    const struct {
        const char* name;
        int lift;        // pixels above the ground
        int vy;          // before the press
        int teleActive;
        // Gravity is read while the button is still held: 13 after an accepted press, even in the
        // air, and 28 when a teleport refuses the press.
        int vyAfter, gravityAfter;
        Sounds sounds;
    } cases[] = {
        {"on the ground", 0, 0, -1, -1000, 13, {SND_JUMP}},
        {"falling", 20, 300, -1, 300, 13, {}},
        {"rising", 20, -500, -1, -500, 13, {}},
        {"teleporting", 0, 0, 0, 0, 28, {}},
        {"teleporting, second half", 0, 0, 7, 0, 28, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading for each case also gives it an empty sound list, which the exact comparison
        // below depends on.
        load_stage();
        Actor& p = game.player;
        // y grows downward, so subtracting the lift raises the player.
        p.y -= c.lift;
        p.vy = c.vy;
        game.teleActive = c.teleActive;

        do_jump();
        EXPECT_EQ(p.vy, c.vyAfter);
        EXPECT_EQ(p.gravity, c.gravityAfter);
        EXPECT_EQ(recorded_sounds, c.sounds);

        // Letting go restores gravity 28 but leaves the vertical speed alone, so a release does
        // not cut a rise short at once. After a refused press it changes nothing.
        release_jump();
        EXPECT_EQ(p.gravity, 28);
        EXPECT_EQ(p.vy, c.vyAfter);
    }
}

TEST(Jump, HeldButtonSoftensAFallUntilReleased) {
    load_stage();
    // High enough that the player is still in the air after all eleven ticks; a landing would
    // spoil the speeds checked below.
    game.player.y -= 60;
    // In the air the press gives no upward speed and just lowers gravity to 13. Ten ticks then add
    // 10 * 13 = 130, and the first tick after the release adds 28, giving 158.
    do_jump();
    for (int t = 0; t < 10; t++) next_frame_tick();
    EXPECT_EQ(game.player.vy, 130);
    release_jump();
    next_frame_tick();
    EXPECT_EQ(game.player.vy, 158);
}

TEST(Jump, RestartsAtLevelOneAfterGameOverWhateverTheLevel) {
    for (int level : {1, 2, 9}) {
        load_stage();
        // Having no lives left is what turns the next jump press into a restart.
        game.lives = 0;
        game.level = level;
        game.ammo = 4;
        game.score = 990;
        testing::internal::CaptureStderr();  // level 1 is the built-in level here
        do_jump();
        // The text is dropped, but the call is needed to end the capture: googletest allows one
        // stderr capture at a time, and the next pass starts another.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(game.level, 1);
        EXPECT_EQ(game.lives, 5);
        EXPECT_EQ(game.score, 0);
        EXPECT_EQ(game.ammo, 4) << "bombs are kept";
        EXPECT_EQ(game.pendingScreen, SCREEN_GETREADY);
        EXPECT_EQ(game.player.vy, 0) << "the restart press is not a jump";
        EXPECT_EQ(game.player.gravity, 28);
    }
}

TEST(Direction, IsStoredUnlessATeleportHoldsThePlayer) {
    for (int dir : {-1, 0, 1, 2, 3}) {
        load_stage();
        // Both speeds start nonzero to tell the two calls apart: the first must leave vx alone,
        // the second must stop the player.
        game.player.vx = 700;
        game.player.vy = 200;
        set_player_direction(dir);
        EXPECT_EQ(game.inputDir, dir);
        EXPECT_EQ(game.player.vx, 700);

        game.teleActive = 3;
        set_player_direction(dir);
        // For dir -1 this would hold in either case; there the zeroed speeds are what show that
        // the teleport was noticed.
        EXPECT_EQ(game.inputDir, -1);
        EXPECT_EQ(game.player.vx, 0);
        EXPECT_EQ(game.player.vy, 0);
    }
}

// ---------------------------------------------------------------------------
// Bombs and special shots
// ---------------------------------------------------------------------------

// The projectile's box is centred on the player's box: 5 right and 19 down.
constexpr int SHOT_X = 80 + 5;
// With SHOT_X this puts a sideways shot at (85, 184).
constexpr int SHOT_Y = 165 + 19;

// One throw and its expected result, shared by the bomb and special tests, which differ in ammo,
// sound and projectile tile.
struct Throw {
    // Directions are 0 left, 1 up, 2 right and 3 down; an input of -1 means none is held.
    int input, facing;
    int pose;
    // A vertical throw starts 16 pixels to the side the player faces: x is 85 + 16 = 101 facing
    // right and 85 - 16 = 69 facing left.
    int vx, vy, x;  // of the projectile
};

const Throw throws[] = {
    {-1, 2, 144, 960, 0, SHOT_X},
    {-1, 0, 144, -960, 0, SHOT_X},
    {-1, 1, 144, 960, 0, SHOT_X},  // any facing but left throws right
    {0, 2, 144, 960, 0, SHOT_X},   // the facing decides, not the held direction
    {2, 0, 144, -960, 0, SHOT_X},
    {1, 2, 384, 0, -960, SHOT_X + 16},
    {1, 0, 384, 0, -960, SHOT_X - 16},
    {3, 2, 390, 0, 960, SHOT_X + 16},
    {3, 0, 390, 0, 960, SHOT_X - 16},
};

void expect_projectile(const Throw& t, int tile) {
    // Guards the access to npcs[0]. A failed ASSERT leaves this helper but not the calling test,
    // whose loop goes on with the next throw.
    ASSERT_EQ(game.npcCount, 1);
    const Actor& shot = game.npcs[0];
    EXPECT_EQ(shot.type, NPC_SHOT);
    EXPECT_EQ(shot.prop, prop_of(tile));
    EXPECT_EQ(shot.x, t.x);
    EXPECT_EQ(shot.y, SHOT_Y);
    EXPECT_EQ(shot.vx, t.vx);
    EXPECT_EQ(shot.vy, t.vy);
    // A shot has no facing of its own, and with zero gravity it keeps a straight line.
    EXPECT_EQ(shot.dir, -1);
    EXPECT_EQ(shot.gravity, 0);
}

TEST(Bomb, ThrowsWithThePoseOfTheHeldDirection) {
    for (const Throw& t : throws) {
        SCOPED_TRACE(testing::Message() << "input " << t.input << " facing " << t.facing);
        load_stage();
        game.ammo = 2;
        game.inputDir = t.input;
        game.player.dir = t.facing;
        // A nonzero frame makes the restart of the pose's animation visible.
        game.player.frame = 3;

        do_bomb();
        EXPECT_EQ(game.player.prop, prop_of(t.pose));
        EXPECT_EQ(game.player.frame, 0);
        EXPECT_EQ(game.ammo, 1);
        EXPECT_EQ(recorded_sounds, Sounds{SND_BOMB});
        expect_projectile(t, 214);
    }
}

TEST(Bomb, WithoutAmmoOnlyShowsTheSidewaysPose) {
    // With ammo, inputs 1 and 3 would pick poses 384 and 390; without it all three inputs must end
    // in 144.
    for (int input : {-1, 1, 3}) {
        load_stage();
        game.inputDir = input;
        game.player.frame = 2;
        do_bomb();
        EXPECT_EQ(game.player.prop, prop_of(144));
        EXPECT_EQ(game.player.frame, 0);
        EXPECT_EQ(game.ammo, 0);
        EXPECT_EQ(game.npcCount, 0);
        EXPECT_EQ(recorded_sounds, Sounds{SND_EMPTY});
    }
}

TEST(Special, ThrowsLikeABombWithoutAmmo) {
    for (const Throw& t : throws) {
        SCOPED_TRACE(testing::Message() << "input " << t.input << " facing " << t.facing);
        load_stage();
        game.inputDir = t.input;
        game.player.dir = t.facing;
        do_special();
        EXPECT_EQ(game.player.prop, prop_of(t.pose));
        EXPECT_EQ(game.ammo, 0);
        EXPECT_EQ(recorded_sounds, Sounds{SND_SHOOT});
        expect_projectile(t, 320);
    }
}

TEST(Throwing, WithAFullActorTableStillSoundsAndSpends) {
    load_stage();
    // add_npc returns a negative index once the table is full, which ends the loop.
    while (add_npc(1, 400, 20, 0, 153) >= 0) {
    }
    // A single bomb shows that the ammo is spent even though no projectile can be added.
    game.ammo = 1;
    do_bomb();
    do_special();
    EXPECT_EQ(game.npcCount, MAX_NPCS);
    EXPECT_EQ(game.ammo, 0);
    EXPECT_EQ(recorded_sounds, (Sounds{SND_BOMB, SND_SHOOT}));
}

TEST(AddShot, CentresOnTheShootersBox) {
    load_stage();
    const int s = add_npc(NPC_SHOOTER, 300, 100, 2, 156);  // box 32 x 32
    // Facing left moves the downward shot to 300 + 13 - 16 = 297. The next shot still flies right,
    // because its direction comes from the argument and not from the shooter's facing.
    game.npcs[s].dir = 0;
    add_shot(&game.npcs[s], 3, 321);
    add_shot(&game.npcs[s], 2, 321);
    // A shooter without a facing (a shot's -1) gives a vertical shot no side step.
    game.npcs[s].dir = -1;
    add_shot(&game.npcs[s], 1, 321);

    ASSERT_EQ(game.npcCount, 4);
    const struct {
        int x, y, vx, vy;
    } want[] = {{300 + 13 - 16, 113, 0, 960}, {313, 113, 960, 0}, {313, 113, 0, -960}};
    for (int i = 0; i < 3; i++) {
        // The shooter holds slot 0, so the shots follow from slot 1 in the order they were added.
        const Actor& shot = game.npcs[i + 1];
        EXPECT_EQ(shot.x, want[i].x) << i;
        EXPECT_EQ(shot.y, want[i].y) << i;
        EXPECT_EQ(shot.vx, want[i].vx) << i;
        EXPECT_EQ(shot.vy, want[i].vy) << i;
        EXPECT_EQ(shot.prop, prop_of(321));
    }
}

// ---------------------------------------------------------------------------
// Teleports
// ---------------------------------------------------------------------------

void set_endpoint(int i, int col, int row) {
    // Sets just the endpoint's cell and puts no teleporter into the map. Endpoints pair up as 0-1,
    // 2-3, 4-5 and 6-7.
    game.teleCol[i] = col;
    game.teleRow[i] = row;
}

TEST(Teleport, ZoneIsOpenOnAllFourSides) {
    // Endpoint 0's zone: 160 < x < 208 and 80 < y < 128.
    const struct {
        // The zone is three cells square from the endpoint's corner: 10 * 16 = 160 to 160 + 48 =
        // 208 across, and 5 * 16 = 80 to 128 down. A player exactly on an edge is outside.
        int x, y;
        bool inside;
    } cases[] = {
        {160, 100, false}, {161, 100, true}, {207, 100, true}, {208, 100, false},
        {180, 80, false},  {180, 81, true},  {180, 127, true}, {180, 128, false},
        {161, 81, true},   {207, 127, true}, {160, 80, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        load_stage();
        set_endpoint(0, 10, 5);
        // The partner must be set or the teleport would be refused. Its zone begins at x = 320,
        // beyond every position tried here.
        set_endpoint(1, 20, 2);
        game.player.x = c.x;
        game.player.y = c.y;

        do_attack();
        if (c.inside) {
            EXPECT_EQ(game.teleActive, 0);
            EXPECT_EQ(recorded_sounds, Sounds{SND_TELEPORT});
            ASSERT_EQ(game.npcCount, 1);
            const Actor& a = game.npcs[0];
            EXPECT_EQ(a.type, NPC_TELEPORT);
            EXPECT_EQ(a.x, 160);
            EXPECT_EQ(a.y, 80);
            EXPECT_EQ(a.dir, 0);
            EXPECT_EQ(a.timer, 192);
            EXPECT_EQ(a.prop, prop_of(259));
        } else {
            EXPECT_EQ(game.teleActive, -1);
            EXPECT_EQ(recorded_sounds, Sounds{SND_EMPTY});
            EXPECT_EQ(game.npcCount, 0);
        }
    }
}

TEST(Teleport, TakesTheFirstEndpointWhoseZoneHoldsThePlayerAndWhosePartnerIsSet) {
    // The player's box corner (180, 100) lies in the zone of a cell (10, 5)
    // endpoint; (2, 2) is far away.
    const struct {
        const char* name;
        std::vector<std::pair<int, bool>> endpoints;  // index, at the player (else far)
        int chosen;
    } cases[] = {
        {"pair 0-1 from 0", {{0, true}, {1, false}}, 0},
        {"pair 0-1 from 1", {{0, false}, {1, true}}, 1},
        {"partner unset is skipped", {{0, true}, {2, true}, {3, false}}, 2},
        {"lower index wins", {{0, true}, {1, false}, {2, false}, {3, true}}, 0},
        {"last endpoint", {{6, false}, {7, true}}, 7},
        {"no partner anywhere", {{0, true}, {3, true}}, -1},
        {"none set", {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets just its own endpoints, so loading has to leave all the others unset.
        load_stage();
        // The far cell's zone ends at 2 * 16 + 48 = 80 on both axes, well short of the player.
        for (const auto& [i, here] : c.endpoints) set_endpoint(i, here ? 10 : 2, here ? 5 : 2);
        game.player.x = 180;
        game.player.y = 100;
        do_attack();
        EXPECT_EQ(game.teleActive, c.chosen);
        EXPECT_EQ(recorded_sounds, Sounds{c.chosen >= 0 ? SND_TELEPORT : SND_EMPTY});
    }
}

// Two teleporters 'x': endpoint 0 at (10, 10) and endpoint 1 at (20, 10),
// with the player standing in the first.
void load_teleporters() {
    load_stage({{10, 10, "x"}, {20, 10, "x"}});
    // x becomes 176, inside the zone from 160 to 208. The standing height y = 165 already lies
    // between 160 and 208.
    game.player.x = 10 * 16 + 16;
}

TEST(Teleport, RefusedWhenNoActorSlotIsFree) {
    load_teleporters();
    // Confirms that the loader numbered the two teleporters from left to right, which the tests
    // using this level build on.
    ASSERT_EQ(game.teleCol[0], 10);
    ASSERT_EQ(game.teleCol[1], 20);
    while (add_npc(1, 400, 20, 0, 153) >= 0) {
    }
    // The countdown sits in the teleport's actor, so without a slot for it the teleport must not
    // become active, or nothing would release the player.
    do_attack();
    EXPECT_EQ(game.teleActive, -1);
    EXPECT_EQ(recorded_sounds, Sounds{SND_EMPTY});

    // Nothing holds the player.
    set_player_direction(2);
    EXPECT_EQ(game.inputDir, 2);
}

TEST(Teleport, CarriesThePlayerToThePartnerAndLetsGo) {
    load_teleporters();
    do_attack();
    ASSERT_EQ(game.teleActive, 0);
    recorded_sounds.clear();

    // The actor's timer starts at 192. These ticks use it up, and the player moves on the tick
    // after them.
    for (int t = 0; t < 192; t++) next_frame_tick();
    EXPECT_EQ(game.teleActive, 0);
    EXPECT_EQ(game.player.x, 10 * 16 + 16);

    next_frame_tick();  // the first phase ends
    EXPECT_EQ(game.teleActive, 1);
    EXPECT_EQ(game.player.x, 20 * 16 + 16);
    // The player keeps the offset within the zone, 16 across and 5 down, so the arrival height is
    // again 165.
    EXPECT_EQ(game.player.y, 10 * 16 + 5);
    EXPECT_EQ(recorded_sounds, Sounds{SND_TELEPORT});

    // The second half lasts as long as the first, 192 ticks and the one that ends it.
    for (int t = 0; t < 193; t++) next_frame_tick();
    EXPECT_EQ(game.teleActive, -1);
    EXPECT_EQ(game.npcCount, 0);

    set_player_direction(2);
    for (int t = 0; t < 30; t++) next_frame_tick();
    EXPECT_GT(game.player.x, 20 * 16 + 16);
}

// Pressing the teleport button on every tick of a running teleport starts no
// second one, so the partner flips stay within the endpoints.
TEST(Teleport, PressesDuringATeleportAreIgnored) {
    load_teleporters();
    do_attack();
    recorded_sounds.clear();
    int ticks = 0;
    // The limit turns a teleport that never ends into a failed tick count instead of a hang. The
    // loop stops before another press, which would start a new teleport from the partner's zone.
    while (game.teleActive != -1 && ticks < 1000) {
        do_attack();
        do_jump();
        EXPECT_GE(game.teleActive, -1);
        EXPECT_LE(game.teleActive, 7);
        EXPECT_LE(game.npcCount, 1);
        next_frame_tick();
        ticks++;
    }
    // Two phases of 193 ticks each.
    EXPECT_EQ(ticks, 386);
    EXPECT_EQ(recorded_sounds, Sounds{SND_TELEPORT}) << "only the switch to the partner is heard";
    EXPECT_EQ(game.player.x, 20 * 16 + 16);
}

}  // namespace
