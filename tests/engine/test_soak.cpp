// Soak: every shipped level and the built-in level played with seeded random
// input for over a million ticks in all, checking the game record's
// invariants after every tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

constexpr long long TOTAL_TICKS = 1'100'000;
constexpr int FULL_CHECK_EVERY = 64;      // the whole map is scanned this often
constexpr int LONGEST_TELEPORT = 2 * 193 + 8;
// Shots fired up or down fly on for ever above or below the map, so a long
// attempt ends with a table full of them; each attempt starts the level anew.
constexpr int ATTEMPT_TICKS = 20'000;

std::vector<std::string> soak_levels() {
    std::vector<std::string> levels;
    const std::filesystem::path dir = std::filesystem::path(BRAKKEL_DATA_DIR) / "map";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".txt") levels.push_back(entry.path().string());
    std::sort(levels.begin(), levels.end());
    levels.push_back("");  // the built-in level
    return levels;
}

// The main loop's input handling, driven by a random number source instead
// of the keyboard.
struct RandomPlayer {
    std::mt19937 rng;
    int held = -1;
    int passed = -2;

    explicit RandomPlayer(uint32_t seed) : rng(seed) {}

    void press_or_release() {
        const uint32_t r = rng();
        const bool press = (r >> 8) % 3 != 0;
        switch (r % 9) {
            case 0: case 1: case 2: case 3: {
                const int d = static_cast<int>(r % 4);
                if (press) held = d;
                else if (held == d) held = -1;
                break;
            }
            case 4: case 5: press ? do_jump() : release_jump(); break;
            case 6: if (press) do_bomb(); break;
            case 7: if (press) do_special(); break;
            case 8: if (press) do_attack(); break;
        }
    }

    void frame() {
        if (game.pendingScreen != SCREEN_NONE) {
            game.pendingScreen = SCREEN_NONE;
            game.inputDir = -1;
        }
        // Roughly one input event every eight ticks, with a bias to the
        // right so the player gets through the level.
        const uint32_t r = rng() % 16;
        if (r == 0) press_or_release();
        else if (r == 1 && held != 2) held = 2;
        if (held != passed) set_player_direction(held);
        passed = held;
    }
};

void expect_actor_sane(const Actor& a, const char* who, long long tick) {
    ASSERT_NE(a.prop, nullptr) << who << " at tick " << tick;
    ASSERT_TRUE(a.subX >= 0 && a.subX < 480 && a.subY >= 0 && a.subY < 480)
        << who << " sub-pixels " << a.subX << "," << a.subY << " at tick " << tick;
    ASSERT_TRUE(a.vx >= -4000 && a.vx <= 4000 && a.vy >= -4000 && a.vy <= 4000)
        << who << " speed " << a.vx << "," << a.vy << " at tick " << tick;
}

void check_invariants(long long tick) {
    ASSERT_TRUE(game.npcCount >= 0 && game.npcCount <= MAX_NPCS) << game.npcCount;
    ASSERT_TRUE(game.efxCount >= 0 && game.efxCount <= MAX_EFX) << game.efxCount;
    ASSERT_TRUE(game.teleActive >= -1 && game.teleActive <= 7) << game.teleActive;
    ASSERT_NE(game.tiles, nullptr);

    const Actor& p = game.player;
    expect_actor_sane(p, "player", tick);
    const int left = p.x - p.prop->boxX;
    ASSERT_TRUE(left >= 0 && left + p.prop->cols * 16 <= game.width * 16)
        << "player x " << p.x << " at tick " << tick;
    ASSERT_TRUE(p.y > -100000 && p.y - p.prop->boxY <= game.height * 16 + 32)
        << "player y " << p.y << " at tick " << tick;

    for (int i = 0; i < game.npcCount; i++) {
        const Actor& a = game.npcs[i];
        ASSERT_NE(a.type, NPC_DEAD) << "dead actor kept by the compaction";
        expect_actor_sane(a, "actor", tick);
    }
    // The tick that ends the game stops before its compaction: the effects
    // that its respawn ended stay listed until a new game builds the level.
    const bool compacted = game.lives >= 1;
    for (int i = 0; i < game.efxCount; i++) {
        const Efx& e = game.efx[i];
        if (compacted) {
            ASSERT_NE(e.type, -1) << "ended effect kept by the compaction";
        }
        ASSERT_TRUE(e.col >= 0 && e.col < game.width && e.row >= 0 && e.row < game.height)
            << "effect at " << e.col << "," << e.row;
    }

    if (tick % FULL_CHECK_EVERY == 0) {
        const int cells = game.width * game.height;
        for (int i = 0; i < cells; i++) {
            const int t = game.tiles[i];
            ASSERT_TRUE(t == -1 || (t >= 0 && t < TILE_COUNT && mapTileToProp[t]))
                << "cell " << i % game.width << "," << i / game.width << " holds " << t;
        }
    }
}

void load_soak_level(const std::string& path) {
    load_level(path.empty() ? "no such level file" : path.c_str());
}

TEST(Soak, RandomPlayOnEveryLevelKeepsTheRecordSound) {
    const std::vector<std::string> levels = soak_levels();
    const long long perLevel = TOTAL_TICKS / static_cast<long long>(levels.size()) + 1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    long long ticksRun = 0;
    for (size_t n = 0; n < levels.size(); n++) {
        SCOPED_TRACE(levels[n].empty() ? "built-in level" : levels[n]);
        reset_game();
        load_soak_level(levels[n]);
        RandomPlayer player(static_cast<uint32_t>(1000 + n));
        int teleportTicks = 0;
        for (long long t = 0; t < perLevel; t++) {
            player.frame();
            next_frame_tick();
            ticksRun++;
            check_invariants(t);
            if (HasFatalFailure()) return;

            teleportTicks = game.teleActive >= 0 ? teleportTicks + 1 : 0;
            ASSERT_LT(teleportTicks, LONGEST_TELEPORT) << "player frozen by a teleport at tick " << t;

            if (t % ATTEMPT_TICKS == ATTEMPT_TICKS - 1) {
                load_soak_level(levels[n]);
            } else if (game.lives < 1) {
                // Game over: a jump starts a new game; keep soaking this level.
                do_jump();
                ASSERT_EQ(game.lives, 5);
                load_soak_level(levels[n]);
            } else if (game.pendingScreen == SCREEN_LEVELOVER) {
                load_soak_level(levels[n]);
            }
        }
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_GE(ticksRun, 1'000'000);
}

}  // namespace
