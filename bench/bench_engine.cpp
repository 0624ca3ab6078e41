// What the simulation and the level loader cost. Each figure is reported
// beside the budget it is measured against, since the machines are shared
// and only ratios taken in the same run mean much.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brakkel.h"

void play_sound(int) {}

namespace {

constexpr double TICK_BUDGET_NS = 5'000'000.0;  // one tick is 5 ms of game time

void load_text(const std::string& text) {
    game = Game{};
    new_game();
    load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "bench");
}

// A 400 x 60 level of floors, slopes, ice, trampolines and breakable blocks,
// every floor strip patrolled by enemies.
std::string large_level() {
    std::string text;
    const int w = 400, h = 60;
    for (int r = 0; r < h; r++) {
        std::string line(w, ' ');
        if (r % 10 == 9) {
            for (int c = 0; c < w; c++) line[c] = (c % 40 < 30) ? '#' : ' ';
            for (int c = 5; c + 1 < w; c += 40) line[c] = '.', line[c + 1] = ':';
        }
        if (r % 10 == 8)
            for (int c = 12; c + 1 < w; c += 40) line[c] = '/', line[c + 1] = '/';
        if (r >= h - 2) line.assign(w, '#');
        text += line + "\n";
    }
    text[1 + (w + 1) * 5] = '!';
    return text;
}

// Fills the actor table with a mix of every kind, spread over the floors.
void fill_actors() {
    static const int kinds[][2] = {
        {NPC_WALKER, 153}, {NPC_HOPPER, 432}, {NPC_BOUNCER, 364}, {NPC_SHOOTER, 156},
        {NPC_SHOT, 320},   {NPC_SPARK, 15},   {NPC_ROAMER, 196},
    };
    while (game.npcCount < MAX_NPCS) {
        const int i = game.npcCount;
        const auto& k = kinds[i % 7];
        const int col = 8 + (i * 37) % 380;
        const int row = 6 + 10 * (i % 5);
        const int slot = add_npc(k[0], col * 16, row * 16, 0, k[1]);
        if (k[0] == NPC_SHOT) game.npcs[slot].vx = (i % 2 ? 960 : -960);
    }
}

void report_budget(benchmark::State& state) {
    state.counters["budget_%"] = benchmark::Counter(
        100.0 / TICK_BUDGET_NS * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_TickFullActorTable(benchmark::State& state) {
    load_text(large_level());
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    for (auto _ : state) {
        // Keep the table full: refill whatever the last tick removed.
        fill_actors();
        game.player.health = 100;
        game.lives = 5;
        next_frame_tick();
    }
    (void)quiet;
    report_budget(state);
}
BENCHMARK(BM_TickFullActorTable);

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_TickShippedLevel(benchmark::State& state) {
    char path[256];
    std::snprintf(path, sizeof path, "%s/map/level%03d.txt", BRAKKEL_DATA_DIR,
                  static_cast<int>(state.range(0)));
    const std::string text = read_file(path);
    if (text.empty()) {
        state.SkipWithError("level file missing");
        return;
    }
    load_text(text);
    game.inputDir = 2;
    long long t = 0;
    for (auto _ : state) {
        next_frame_tick();
        // Play on: restart the level when it ends, so the figure stays that of
        // a level in play.
        if (++t % 4000 == 0 || game.pendingScreen != SCREEN_NONE || game.lives < 5) {
            state.PauseTiming();
            load_text(text);
            game.inputDir = 2;
            state.ResumeTiming();
        }
    }
    report_budget(state);
}
BENCHMARK(BM_TickShippedLevel)->Arg(1)->Arg(5)->Arg(10);

std::string square_level(int w, int h) {
    std::string text;
    text.reserve(static_cast<size_t>((w + 1) * h));
    const std::string row = std::string(" !!!+++   ####..//tt$$  ") ;
    for (int r = 0; r < h; r++) {
        for (int c = 0; c < w; c++) text += (r > h - 3) ? '#' : row[static_cast<size_t>(c + r) % row.size()];
        text += '\n';
    }
    return text;
}

void BM_LoadLevel(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const std::string text = square_level(w, h);
    game = Game{};
    new_game();
    for (auto _ : state)
        load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "bench");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["cells"] = static_cast<double>(w) * h;
    state.counters["ns_per_byte"] = benchmark::Counter(
        static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadLevel)->Args({30, 17})->Args({200, 60})->Args({500, 500})->Args({1000, 1000})->Args({2000, 2000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
