// Tile collision queries: sweeps against blocks, slopes, thin platforms,
// trampolines, doors and the map edges; landed and the ground underfoot.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

constexpr int LEFT = 0, UP = 1, RIGHT = 2, DOWN = 3;

// An NPC with the player's box: only the thin-platform rule tells them apart.
Actor& npc_at(int x, int y) {
    Actor& n = game.npcs[0];
    n = game.player;
    n.type = NPC_WALKER;
    n.x = x;
    n.y = y;
    n.subX = n.subY = 0;
    n.vx = n.vy = 0;
    n.gravity = 28;
    game.npcCount = 1;
    return n;
}

const TileProp* row_prop(int row) { return &tileProp[static_cast<size_t>(row)]; }
constexpr int ROW_GROUND = 31, ROW_ICE = 43;

// The box bottom at which a body dropped from above comes to rest.
int resting_bottom(const Actor& a) {
    const int bottom = a.y + a.prop->boxH;
    return bottom + motion_limit(&a, 200, DOWN);
}

TEST(Landing, FlatGroundAndRisingActors) {
    ground_map().load();
    const struct { int y, vy, limit, isLanded; } cases[] = {
        {176, 0, 5, 0},   // 5 pixels above the ground
        {181, 0, 0, 1},   // standing on it
        {181, -1, 0, 0},  // touching it, but rising
        {181, 5, 0, 1},   // a small downward speed still counts as standing
    };
    for (const auto& c : cases) {
        Actor& p = player_at(100, c.y);
        p.vy = c.vy;
        EXPECT_EQ(motion_limit(&p, 10, DOWN), c.limit) << "y " << c.y;
        EXPECT_EQ(landed(&p), c.isLanded) << "y " << c.y << " vy " << c.vy;
    }
}

// A 2 x 1 rising slope '/' in columns 10 and 11 of row 13, on the ground.
Map slope_map() { return ground_map().put(10, 13, '/'); }

TEST(Slopes, FallingOntoARisingSlopeFollowsItsSurface) {
    slope_map().load();
    const struct { int x, bottom; } cases[] = {
        {150, 221}, {160, 216}, {168, 212}, {176, 208}, {184, 208},
        {120, 224},  // beside the slope: the ground
    };
    for (const auto& c : cases) EXPECT_EQ(resting_bottom(player_at(c.x, 150)), c.bottom) << "x " << c.x;
}

TEST(Slopes, WalkingIntoTheLowEndAndTheRoomForAStepUp) {
    slope_map().load();
    const struct { int x, dy, limit; } cases[] = {
        {130, 0, 14}, {140, 0, 4}, {144, 0, 0},
        {144, -1, 2}, {144, -2, 4},  // lifted one or two pixels
        {146, 0, 20},                // already over the surface: no contact at all
    };
    for (const auto& c : cases) {
        const Actor& p = player_at(c.x, GROUND_Y);
        EXPECT_EQ(offset_motion_limit(&p, 0, c.dy, 20, RIGHT), c.limit) << "x " << c.x << " dy " << c.dy;
    }
}

TEST(Slopes, AFloatingSlopesSurfaceCountsWhileTheBoxBottomIsWithinIt) {
    // '/' in row 8 resting on nothing, met at its low end by a box in the air.
    ground_map().put(10, 8, '/').load();
    const struct { int bottom, limit; } cases[] = {
        {144, 14},  // level with the slope's foot
        {140, 22},  // higher up: the surface where it reaches the box's bottom
        {150, 40},  // below the slope's height: no wall, since it rests on nothing
    };
    for (const auto& c : cases) {
        const Actor& p = player_at(130, c.bottom - 43);
        EXPECT_EQ(motion_limit(&p, 40, RIGHT), c.limit) << "bottom " << c.bottom;
    }
}

TEST(Slopes, FloatingSlopesStopThePlayerOnlyWhenTwoRowsHigh) {
    // The block's top-left cell is (12, 11); the player walks on the ground
    // below with its box from pixel row 181 to 223.
    const struct { char ch; int widthCells; int stopped; } cases[] = {
        {'<', 1, 1}, {'\\', 1, 1},                // rows 11 and 12
        {'(', 1, 0}, {')', 1, 0}, {'/', 2, 0},    // row 11 alone, resting on nothing
    };
    for (const auto& c : cases) {
        ground_map().put(12, 11, c.ch).load();
        const int fromLeft = 176, fromRight = 192 + 16 * c.widthCells;
        const int expected = c.stopped ? 0 : 20;
        EXPECT_EQ(motion_limit(&player_at(fromLeft, GROUND_Y), 20, RIGHT), expected) << c.ch << " right";
        EXPECT_EQ(motion_limit(&player_at(fromRight, GROUND_Y), 20, LEFT), expected) << c.ch << " left";
        // Without the thin-platform rule every slope is a wall.
        EXPECT_EQ(motion_limit(&npc_at(fromLeft, GROUND_Y), 20, RIGHT), 0) << c.ch << " npc right";
        EXPECT_EQ(motion_limit(&npc_at(fromRight, GROUND_Y), 20, LEFT), 0) << c.ch << " npc left";
    }
}

TEST(Sweep, TheFirstLineWithAContactEndsTheScan) {
    // A 3-cell rising slope '|' met by the box's lowest pixel row: its contact
    // lies deep inside the block, beyond a nearer wall on the next column.
    ground_map().put(10, 13, '|').put(11, 11, '1').load();
    const Actor& n = npc_at(140, 166);  // box bottom 209: one pixel into the slope's row
    EXPECT_EQ(motion_limit(&n, 60, RIGHT), 49);  // the slope's surface at 205, not the wall at 176
}

TEST(Trampolines, CatchAFallingBodyOnTheirBottomEdge) {
    const struct { char ch; int row; bool groundBelow; int bottom; } cases[] = {
        {'t', 13, true, 224},
        {'u', 13, true, 224},
        {'t', 10, false, 176},
    };
    for (const auto& c : cases) {
        Map m = ground_map();
        if (!c.groundBelow) m.fill(0, 14, 40, 2, ' ');
        m.put(10, c.row, c.ch).load();
        Actor& p = player_at(170, 20);
        EXPECT_EQ(resting_bottom(p), c.bottom) << c.ch << " row " << c.row;
        p.y = c.bottom - 43;
        EXPECT_EQ(landed(&p), c.groundBelow ? 1 : 0) << c.ch << " row " << c.row;
        EXPECT_EQ(resting_bottom(npc_at(170, 20)), c.bottom) << "npc " << c.ch;
    }
    // Not solid: sideways and upward movement pass through, for NPCs too.
    Map(40, 17).put(10, 10, 't').load();
    EXPECT_EQ(motion_limit(&npc_at(130, 130), 20, RIGHT), 20);
    EXPECT_EQ(motion_limit(&npc_at(170, 178), 20, UP), 20);
}

TEST(MapEdges, TheSpriteStaysInsideTheLeftAndRightEdges) {
    Map(30, 17).fill(0, 14, 30, 2, '#').load();
    const struct { int x, distance, direction, limit; } cases[] = {
        {18, 10, LEFT, 2},    // the sprite's left edge stops at pixel 0
        {445, 10, RIGHT, 3},  // the sprite's right edge (x - 16 + 48) stops at 480
        {10, 10, LEFT, -6},   // already past an edge: a move back inside
        {450, 10, RIGHT, -2},
        {10, 0, LEFT, 0},     // a distance of 0 is 0, edges or not
        {450, 0, RIGHT, 0},
        {200, 10, LEFT, 10},
    };
    for (const auto& c : cases) {
        const Actor& p = player_at(c.x, GROUND_Y);
        EXPECT_EQ(motion_limit(&p, c.distance, c.direction), c.limit) << "x " << c.x << " dir " << c.direction;
    }
}

// Vertical flight under the tick's order: y motion, then gravity.
void fly(Actor& a, int ticks) {
    for (int t = 0; t < ticks; t++) {
        handle_y_momentum(&a);
        apply_gravity(&a);
    }
}

TEST(ThinPlatforms, ThePlayerJumpsUpThroughAndLandsOnTop) {
    // One row of '#' in row 10 (columns 5 to 9) over the ground.
    ground_map().fill(5, 10, 5, 1, '#').load();
    Actor& p = player_at(100, GROUND_Y);
    p.vy = -1000;
    p.gravity = 13;
    fly(p, 400);
    EXPECT_EQ(p.y + 43, 160);
    EXPECT_EQ(landed(&p), 1);

    Actor& n = npc_at(100, GROUND_Y);
    n.vy = -1000;
    int highest = n.y;
    for (int t = 0; t < 400; t++) {
        fly(n, 1);
        highest = std::min(highest, n.y);
    }
    EXPECT_EQ(highest, 176);  // its box top stops at the platform's underside
    EXPECT_EQ(n.y, GROUND_Y);  // and it falls back to the ground
}

TEST(ThinPlatforms, SolidityForThePlayerDependsOnTheCellsAroundIt) {
    // Row 0 is the map's top row; the ground fills rows 14 and 15.
    Map m = ground_map();
    m.fill(2, 6, 3, 1, '1');           // thin platform, cell (3, 6)
    m.put(6, 5, '1').put(6, 6, '1');   // two thick: (6, 6) has solid above
    m.put(8, 6, '1').put(8, 7, '1');   // (8, 6) has flat solid below
    m.put(10, 6, '(').put(10, 7, '1'); // one-row slope on flat ground
    m.put(12, 6, '(').put(12, 7, '(');  // one-row slope on a slope
    m.put(14, 6, '1').put(14, 7, '(');  // flat block on a slope
    m.put(16, 5, '<');                 // two-row slope, floating
    m.put(18, 0, '1');                 // top row
    m.put(22, 0, ')');                 // one-row slope in the top row
    m.put(20, 6, '4');                 // scenery, not solid
    m.load();
    const struct { int col, row, forPlayer, forNpc; } cases[] = {
        {3, 6, 0, 1}, {6, 6, 1, 1}, {8, 6, 1, 1}, {10, 6, 1, 1}, {12, 6, 0, 1},
        {14, 6, 0, 1}, {16, 5, 1, 1}, {16, 6, 1, 1}, {18, 0, 1, 1}, {20, 6, 0, 0}, {22, 0, 1, 1},
        {5, 14, 1, 1},  // the ground's top row rests on ground
    };
    for (const auto& c : cases) {
        const TileProp* prop = tile_prop(c.col, c.row);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(is_solid(prop, c.col, c.row, 0), c.forPlayer) << c.col << "," << c.row;
        EXPECT_EQ(is_solid(prop, c.col, c.row, 1), c.forNpc) << c.col << "," << c.row;
    }
}

TEST(ThinPlatforms, ThePlayerWalksThroughTheSideAnNpcDoesNot) {
    ground_map().fill(5, 10, 5, 1, '#').load();
    EXPECT_EQ(motion_limit(&player_at(60, 140), 10, RIGHT), 10);
    EXPECT_EQ(motion_limit(&npc_at(60, 140), 10, RIGHT), 4);
    EXPECT_EQ(motion_limit(&player_at(100, GROUND_Y), 30, UP), 30);
    EXPECT_EQ(motion_limit(&npc_at(100, GROUND_Y), 30, UP), 5);
}

// A door 'G' in columns 12 and 13, rows 11 to 13, on the ground.
Map door_map() { return ground_map().put(12, 11, 'G'); }

void open_door() {
    for (int row = 11; row <= 13; row++)
        for (int col = 12; col <= 13; col++) set_cell(col, row, cell(col, row) + 2);
}

// Walks the player at full speed for a while; returns where it got to.
int walk(int x, int vx, int ticks) {
    Actor& p = player_at(x, GROUND_Y);
    for (int t = 0; t < ticks; t++) {
        p.vx = vx;
        handle_x_momentum(&p);
        handle_y_momentum(&p);
        apply_gravity(&p);
    }
    return p.x;
}

TEST(Doors, AClosedDoorIsAWallAndCarriesAFallingBody) {
    door_map().load();
    EXPECT_EQ(motion_limit(&player_at(176, GROUND_Y), 20, RIGHT), 0);
    EXPECT_EQ(motion_limit(&player_at(224, GROUND_Y), 20, LEFT), 0);
    EXPECT_EQ(walk(150, 900, 60), 176);
    EXPECT_EQ(walk(250, -900, 60), 224);
    EXPECT_EQ(resting_bottom(player_at(200, 20)), 176);
}

TEST(Doors, AnOpenedDoorLetsThePlayerThroughBothWaysButStillCarries) {
    door_map().load();
    open_door();
    EXPECT_EQ(walk(150, 900, 60), 150 + 112);  // 60 ticks at 900: 112.5 pixels
    EXPECT_EQ(walk(250, -900, 60), 250 - 113);
    EXPECT_EQ(resting_bottom(player_at(200, 20)), 176);

    // Its underside still stops a rising body (here with no ground below).
    door_map().fill(12, 14, 2, 2, ' ').load();
    open_door();
    EXPECT_EQ(motion_limit(&player_at(200, 240), 60, UP), 240 - 224);
}

TEST(BlockFrames, LaterFramesOfOneCellBlocksShiftTheirBlockLeft) {
    // A column of crumbling blocks (304) or switch blocks (355) standing on
    // the ground in column 12, rows 11 to 13, thick enough to stop the player.
    const struct { int tile, frame; } cases[] = {{304, 0}, {304, 1}, {304, 2}, {355, 0}, {355, 1}};
    for (const auto& c : cases) {
        ground_map().load();
        for (int row = 11; row <= 13; row++) set_cell(12, row, c.tile + c.frame);
        // The block of (12, r) lies frame cells to the left: from the left
        // the wall is at 192 - 16 * frame, which a box at x 176 has passed.
        const int expected = c.frame == 0 ? 0 : 20;
        EXPECT_EQ(motion_limit(&player_at(176, GROUND_Y), 20, RIGHT), expected) << c.tile << "+" << c.frame;
        EXPECT_EQ(resting_bottom(player_at(196, 20)), 176) << c.tile << "+" << c.frame;
    }
}

TEST(LandedOn, TheGroundUnderTheFeet) {
    // A ledge of ice starting at column 11, nothing left of it.
    Map(40, 17).fill(11, 14, 29, 2, ':').load();
    EXPECT_EQ(landed_on(&player_at(160, GROUND_Y)), nullptr);  // beside the ledge: falling
    for (int x = 161; x <= 175; x++) {
        const TileProp* expected = row_prop(x < 168 ? ROW_GROUND : ROW_ICE);
        EXPECT_EQ(landed_on(&player_at(x, GROUND_Y)), expected) << "x " << x;
    }
    Actor& rising = player_at(170, GROUND_Y);
    rising.vy = -1;
    EXPECT_EQ(landed_on(&rising), nullptr);
}

TEST(LandedOn, AWideBoxLooksFurtherOut) {
    // Ice only under column 12: a 48 wide box at x 160 (columns 10 to 12,
    // centre column 11) finds it at c + 1.
    Map(40, 17).put(12, 14, ':').load();
    Actor& hopper = npc_at(160, 224 - 32);
    hopper.prop = tile_to_prop(432);
    EXPECT_EQ(landed_on(&hopper), row_prop(ROW_ICE));
}

}  // namespace
