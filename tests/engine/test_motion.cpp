// Momentum and gravity: acceleration, sub-pixel movement, step-ups and the
// snap down on slopes, vertical movement and the jump arcs it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

constexpr int LEFT = 0, UP = 1, RIGHT = 2, DOWN = 3, NONE = -1;

// One tick of an actor's motion, in the tick's order.
void step(Actor& a) {
    handle_x_momentum(&a);
    handle_y_momentum(&a);
    apply_gravity(&a);
}

TEST(HorizontalMomentum, FullSpeedMovesFifteenPixelsInEightTicks) {
    ground_map().load();
    Actor& p = player_at(100, GROUND_Y);
    p.vx = 900;
    const int moved[] = {1, 2, 2, 2, 2, 2, 2, 2};
    const int subX[] = {420, 360, 300, 240, 180, 120, 60, 0};
    for (int t = 0; t < 8; t++) {
        const int x = p.x;
        handle_x_momentum(&p);
        EXPECT_EQ(p.x - x, moved[t]) << "tick " << t + 1;
        EXPECT_EQ(p.subX, subX[t]) << "tick " << t + 1;
    }
    EXPECT_EQ(p.x, 115);
    EXPECT_EQ(p.vx, 900);
    EXPECT_EQ(p.y, GROUND_Y);
}

TEST(HorizontalMomentum, SubPixelCases) {
    ground_map().load();
    // y 180 hovers one pixel above the ground, so a snap would show.
    const struct { int vx, subX, y; int x, subXAfter, yAfter; } cases[] = {
        {-900, 0, GROUND_Y, 98, 60, GROUND_Y},
        {-900, 479, GROUND_Y, 99, 59, GROUND_Y},
        {300, 100, 180, 100, 400, 180},   // within the pixel: no move and no snap
        {-300, 300, 180, 100, 0, 180},
        {480, 0, 180, 101, 0, 181},       // a whole pixel: the snap follows the ground
        {1, 479, 180, 101, 0, 181},
        {480, 0, 178, 101, 0, 178},       // 3 pixels above: left to gravity
    };
    for (const auto& c : cases) {
        Actor& p = player_at(100, c.y);
        p.vx = c.vx;
        p.subX = c.subX;
        handle_x_momentum(&p);
        EXPECT_EQ(p.x, c.x) << "vx " << c.vx << " subX " << c.subX;
        EXPECT_EQ(p.subX, c.subXAfter) << "vx " << c.vx << " subX " << c.subX;
        EXPECT_EQ(p.y, c.yAfter) << "vx " << c.vx << " subX " << c.subX;
        EXPECT_EQ(p.vx, c.vx);
    }
}

TEST(HorizontalMomentum, AWallStopsTheActorPressedAgainstIt) {
    // A closed door 'G' in columns 12 and 13, rows 11 to 13.
    ground_map().put(12, 11, 'G').load();
    Actor& p = player_at(150, GROUND_Y);
    p.vx = 900;
    for (int t = 0; t < 30 && p.vx != 0; t++) step(p);
    EXPECT_EQ(p.vx, 0);
    EXPECT_EQ(p.x, 176);
    EXPECT_EQ(p.subX, 479);
    EXPECT_EQ(p.y, GROUND_Y);

    // The map's left edge: the sprite stops at pixel 0.
    Actor& q = player_at(30, GROUND_Y);
    q.vx = -900;
    for (int t = 0; t < 30 && q.vx != 0; t++) step(q);
    EXPECT_EQ(q.vx, 0);
    EXPECT_EQ(q.x, 16);
    EXPECT_EQ(q.subX, 0);
}

enum Ground { AIR, GROUND, ICE };

TEST(Accelerate, HeldDirectionGroundAndSlipperiness) {
    // Ground under columns 0 to 9, ice under 15 to 24, nothing between.
    Map(40, 17).fill(0, 14, 10, 2, '#').fill(15, 14, 10, 2, ':').load();
    const int xFor[] = {190, 60, 320};  // AIR, GROUND, ICE
    const struct { Ground where; int vx, held, after; } cases[] = {
        {GROUND, 0, RIGHT, 5},   {GROUND, 5, RIGHT, 10},  {GROUND, 0, LEFT, -5},
        {GROUND, 10, LEFT, 0},   // turning brakes by 23 but stops at rest
        {GROUND, 100, LEFT, 77}, {GROUND, -100, RIGHT, -77},
        {GROUND, 3, NONE, 0},    // letting go stops at 0, never -4
        {GROUND, 100, NONE, 93}, {GROUND, -100, NONE, -93},
        {GROUND, 100, UP, 93},   {GROUND, 100, DOWN, 93},  // up and down are no input
        {GROUND, 0, NONE, 0},    {GROUND, 0, UP, 0},
        {GROUND, 898, RIGHT, 900}, {GROUND, -898, LEFT, -900},
        {AIR, 50, NONE, 50},     {AIR, -50, UP, -50},      // no braking in the air
        {AIR, 0, RIGHT, 3},      {AIR, 10, RIGHT, 13},     {AIR, 10, LEFT, 0},
        {AIR, 100, LEFT, 77},
        {ICE, 0, RIGHT, 2},      {ICE, 2, RIGHT, 4},       {ICE, 10, LEFT, 8},
        {ICE, 10, NONE, 9},      {ICE, -10, NONE, -9},     {ICE, 1, LEFT, 0},
    };
    for (const auto& c : cases) {
        Actor& p = player_at(xFor[c.where], GROUND_Y);
        p.vx = c.vx;
        accelerate(&p, c.held);
        EXPECT_EQ(p.vx, c.after) << "ground " << c.where << " vx " << c.vx << " held " << c.held;
    }
}

TEST(Accelerate, RunningBuildsUpToFullSpeed) {
    ground_map().load();
    Actor& p = player_at(100, GROUND_Y);
    int ticks = 0;
    while (p.vx < 900 && ticks < 1000) {
        accelerate(&p, RIGHT);
        ticks++;
    }
    EXPECT_EQ(ticks, 180);
    accelerate(&p, RIGHT);
    EXPECT_EQ(p.vx, 900);
}

TEST(Slopes, ClimbingARisingSlopeOnePixelUpForTwoAcross) {
    // A 2 x 1 rising slope '/' in columns 10 and 11 of row 13, on the ground.
    ground_map().put(10, 13, '/').load();
    Actor& p = player_at(128, GROUND_Y);
    p.vx = 900;
    std::vector<std::pair<int, int>> path;
    while (p.x < 186) {
        step(p);
        path.emplace_back(p.x, p.y);
        ASSERT_EQ(p.vx, 900);
        ASSERT_EQ(p.vy, 0);
        ASSERT_LT(path.size(), 100u);
    }
    const auto at = std::find(path.begin(), path.end(), std::make_pair(144, GROUND_Y));
    ASSERT_NE(at, path.end());
    const std::vector<std::pair<int, int>> next(at, at + 4);
    const std::vector<std::pair<int, int>> expected = {{144, 181}, {146, 180}, {148, 179}, {150, 178}};
    EXPECT_EQ(next, expected);
    // The box's bottom rides the surface under its right edge all the way,
    // and from x 176 on it stands on the slope's top at 208.
    for (const auto& [x, y] : path) {
        const int surface = 208 + std::clamp(176 - x, 0, 32) / 2;
        EXPECT_EQ(y + 43, surface) << "x " << x;
    }
    EXPECT_EQ(path.back().second, 165);
}

TEST(Slopes, ASteepSlopeIsClimbedByTwoPixelLifts) {
    // '<' in column 12, rows 12 and 13, before a wall of '1' as high as its top.
    ground_map().put(12, 12, '<').fill(13, 12, 13, 2, '1').load();
    Actor& p = player_at(150, GROUND_Y);
    p.vx = 900;
    for (int t = 0; t < 60; t++) step(p);
    EXPECT_EQ(p.vx, 900);
    EXPECT_EQ(p.y + 43, 192);
    EXPECT_GT(p.x, 200);
}

TEST(Slopes, ALowCeilingStopsTheClimb) {
    // The same steep slope under a ceiling two cells thick, underside at 160.
    ground_map().put(12, 12, '<').fill(13, 12, 13, 2, '1').fill(8, 8, 10, 2, '1').load();
    Actor& p = player_at(150, GROUND_Y);
    p.vx = 900;
    for (int t = 0; t < 60 && p.vx != 0; t++) step(p);
    // Each pixel of run needs a two-pixel lift; with one pixel of headroom
    // left a one-pixel lift gains nothing, so the climb ends there.
    EXPECT_EQ(p.vx, 0);
    EXPECT_EQ(p.y, 161);
    EXPECT_EQ(p.subX, 479);
}

TEST(Slopes, WalkingDownAGentleSlopeKeepsToItAndASteepOneIsLeft) {
    // A plateau of '1' from column 11 on; the slope in column 10 leads down
    // to the ground. '(' is one row high (45 degrees), '<' two (2 down per 1).
    const struct { char ch; int top; bool leavesSurface; } cases[] = {
        {'(', 13, false},
        {'<', 12, true},
    };
    for (const auto& c : cases) {
        ground_map().fill(11, c.top, 10, 14 - c.top, '1').put(10, c.top, c.ch).load();
        const int plateau = c.top * 16;
        Actor& p = player_at(180, plateau - 43);
        int highestVy = 0;
        for (int t = 0; t < 80; t++) {
            p.vx = -900;
            step(p);
            highestVy = std::max(highestVy, p.vy);
            if (!c.leavesSurface) {
                // 2 pixels down for 2 across, on the surface under the right edge.
                EXPECT_EQ(p.y + 43, 208 + std::clamp(160 - p.x, 0, 16)) << "x " << p.x;
            }
        }
        EXPECT_EQ(highestVy > 0, c.leavesSurface) << c.ch;
        EXPECT_EQ(p.y, GROUND_Y) << c.ch;
        EXPECT_EQ(p.vy, 0) << c.ch;
    }
}

TEST(VerticalMomentum, SubPixelsContactsAndTruncation) {
    // A ceiling two cells thick over columns 20 to 29, underside at 160.
    ground_map().fill(20, 8, 10, 2, '1').load();
    const struct { int x, y, subY, vy; int yAfter, subYAfter, vyAfter; } cases[] = {
        {100, 150, 240, -1000, 148, 200, -1000},  // -1000/480 is -2, rest -40
        {100, 150, 30, -1000, 147, 470, -1000},   // the rest borrows a pixel
        {100, 150, 1, 479, 151, 0, 479},          // the rest carries a pixel
        {100, 150, 240, 0, 150, 240, 0},
        {100, 180, 0, 1000, 181, 0, 0},           // the ground stops the fall
        {100, GROUND_Y, 0, 5, GROUND_Y, 5, 5},    // landed: no whole pixel yet
        {100, GROUND_Y, 478, 5, GROUND_Y, 0, 0},  // and then the ground takes it
        {340, 161, 240, -1000, 160, 0, 0},        // the ceiling stops the rise
    };
    for (const auto& c : cases) {
        Actor& p = player_at(c.x, c.y);
        p.subY = c.subY;
        p.vy = c.vy;
        handle_y_momentum(&p);
        EXPECT_EQ(p.y, c.yAfter) << "y " << c.y << " vy " << c.vy;
        EXPECT_EQ(p.subY, c.subYAfter) << "y " << c.y << " vy " << c.vy;
        EXPECT_EQ(p.vy, c.vyAfter) << "y " << c.y << " vy " << c.vy;
    }
}

TEST(Gravity, PullsOnlyWhatIsNotStanding) {
    ground_map().load();
    const struct { int y, vy, gravity, after; } cases[] = {
        {100, 990, 28, 1000},   // capped
        {100, 0, 28, 28},
        {100, 1000, 13, 1000},
        {100, 1200, 28, 1000},  // faster than the cap from elsewhere: capped too
        {GROUND_Y, 5, 28, 5},   // landed: left alone
        {GROUND_Y, -1000, 13, -987},  // rising off the ground is never landed
    };
    for (const auto& c : cases) {
        Actor& p = player_at(100, c.y);
        p.vy = c.vy;
        p.gravity = c.gravity;
        apply_gravity(&p);
        EXPECT_EQ(p.vy, c.after) << "y " << c.y << " vy " << c.vy;
    }
}

TEST(Jumps, ArcsOfAHeldAndAReleasedJump) {
    // Tick k is the k-th run of handle_y_momentum and apply_gravity after vy
    // is set to -1000 on the ground. The peak is the first tick that ends at
    // the highest y; the landing is the tick in which the ground stops the
    // fall and vy drops back to 0.
    ground_map().load();
    const struct { int gravity, rise, peakTick, landingTick; } cases[] = {
        {13, 81, 71, 156},
        {28, 38, 32, 73},
    };
    for (const auto& c : cases) {
        Actor& p = player_at(100, GROUND_Y);
        p.subY = 240;
        p.vy = -1000;
        p.gravity = c.gravity;
        int highest = p.y, peakTick = 0, landingTick = 0;
        for (int tick = 1; tick <= 400 && landingTick == 0; tick++) {
            handle_y_momentum(&p);
            apply_gravity(&p);
            if (p.y < highest) {
                highest = p.y;
                peakTick = tick;
            }
            if (p.vy == 0 && p.y == GROUND_Y) landingTick = tick;
        }
        EXPECT_EQ(GROUND_Y - highest, c.rise) << "gravity " << c.gravity;
        EXPECT_EQ(peakTick, c.peakTick) << "gravity " << c.gravity;
        EXPECT_EQ(landingTick, c.landingTick) << "gravity " << c.gravity;
        EXPECT_EQ(p.y, GROUND_Y);
    }
}

}  // namespace
