// A short run through a small level with the real tick, physics, actors and
// effects together: run right, jump a gap, jump onto a step, collect coins on
// the way and leave through the exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// 60 x 17. The player starts a cell above the ground, which fills rows 13
// to 16 but for a gap in columns 15 to 17 that falls out of the map; a step
// one cell high runs from column 36 on, with the exit on it. Nine coins:
// three on the way, two over the gap, three after it and one out of reach,
// so the exit needs five.
const char* const level =
    "\" the scenario level\n"
    "                              +                             \n"
    "                                                            \n"
    "                                                            \n"
    "                                                            \n"
    "                                                            \n"
    "                                                            \n"
    "                                                            \n"
    "                ++                                          \n"
    "                                                            \n"
    " !!!                                                        \n"
    " !!!                                              ???       \n"
    " !!!  +++              +++                                  \n"
    "                                    ########################\n"
    "###############   ##########################################\n"
    "###############   ##########################################\n"
    "###############   ##########################################\n"
    "###############   ##########################################\n";

enum class Press { Right, Jump, Release };

struct Step {
    int tick;
    Press press;
};

void press(Press p) {
    switch (p) {
        case Press::Right: set_player_direction(2); break;
        case Press::Jump: do_jump(); break;
        case Press::Release: release_jump(); break;
    }
}

struct Outcome {
    int exitTick = -1;        // the tick that loaded the next level, or -1
    int coinsBeforeExit = 0;  // the exit's new level counts from 0 again
    int jumps = 0;
    int coinSounds = 0;
};

// Plays the script from the level's start for at most the given ticks, or
// until the exit is reached.
Outcome play(const std::vector<Step>& script, int ticks) {
    load_test_level(level);
    game.inputDir = -1;
    Outcome out;
    testing::internal::CaptureStderr();  // level 2 is the built-in level here
    for (int t = 0; t < ticks && out.exitTick < 0; t++) {
        for (const Step& s : script)
            if (s.tick == t) press(s.press);
        out.coinsBeforeExit = game.coins;
        next_frame_tick();
        if (game.pendingScreen == SCREEN_LEVELOVER) out.exitTick = t;
    }
    testing::internal::GetCapturedStderr();
    for (int id : recorded_sounds) {
        out.jumps += id == SND_JUMP;
        out.coinSounds += id == SND_COIN;
    }
    return out;
}

TEST(Scenario, RunJumpCollectAndLeaveThroughTheExit) {
    const Outcome out = play(
        {
            {0, Press::Right},
            {150, Press::Jump}, {190, Press::Release},  // over the gap
            {330, Press::Jump}, {370, Press::Release},  // onto the step
        },
        2000);

    ASSERT_GE(out.exitTick, 0) << "the exit was not reached";
    EXPECT_LT(out.exitTick, 600);
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(game.pendingScreen, SCREEN_LEVELOVER);
    EXPECT_EQ(game.lives, 5) << "the player never fell";
    EXPECT_EQ(out.jumps, 2);
    EXPECT_EQ(out.coinsBeforeExit, 8);
    EXPECT_EQ(out.coinSounds, 8);
    EXPECT_EQ(game.score, 80);
}

TEST(Scenario, WithoutTheSecondJumpTheStepStopsThePlayer) {
    const Outcome out = play({{0, Press::Right}, {150, Press::Jump}, {190, Press::Release}}, 1000);

    EXPECT_EQ(out.exitTick, -1);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.coins, 8);
    EXPECT_EQ(game.player.x, 36 * 16 - 16) << "pressed against the step";
    EXPECT_EQ(game.player.vx, 0);
}

}  // namespace
