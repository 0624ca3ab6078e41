// What the simulation and the level loader cost. Each tick figure is given as
// a share of the 5 ms of game time that one tick stands for, and loading as
// nanoseconds per byte of level text; the goals are checked at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brakkel.h"
#include "bench_support.h"
#include "levelkit.h"

void play_sound(int id) { levelkit::note_sound(id); }

namespace {

constexpr double TICK_BUDGET_NS = 5'000'000.0;  // one tick is 5 ms of game time
constexpr int SHIPPED_LEVELS = 15;  // data/map/level001.txt ... level015.txt

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void load_text(const std::string& text) {
    game = Game{};
    new_game();
    load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "bench");
}

// ---------------------------------------------------------------------------
// A full actor table on a large level
// ---------------------------------------------------------------------------

constexpr int LARGE_W = 400;
constexpr int LARGE_H = 60;

// A 400 x 60 level: five floors with gaps, slopes, ice and trampolines, and
// a solid bottom; the hero starts top left.
std::string large_level() {
    std::string text;
    for (int r = 0; r < LARGE_H; r++) {
        std::string line(LARGE_W, ' ');
        if (r % 10 == 9) {
            for (int c = 0; c < LARGE_W; c++) line[c] = (c % 40 < 30) ? '#' : ' ';
            for (int c = 5; c + 1 < LARGE_W; c += 40) line[c] = '.', line[c + 1] = ':';
        }
        if (r % 10 == 8)
            for (int c = 12; c + 1 < LARGE_W; c += 40) line[c] = '/', line[c + 1] = '/';
        if (r >= LARGE_H - 2) line.assign(LARGE_W, '#');
        text += line + "\n";
    }
    text[1 + (LARGE_W + 1) * 5] = '!';
    return text;
}

// The mix the table is kept at: 32 slots of each kind. Shots are both the
// hero's (which test every actor for a hit) and the shooters'.
struct Kind {
    int type;
    int tile;
    int vx;
};
constexpr std::array<Kind, 8> MIX = {{
    {NPC_WALKER, 153, 0},
    {NPC_HOPPER, 432, 0},
    {NPC_BOUNCER, 364, 0},
    {NPC_SHOOTER, 156, 0},
    {NPC_SHOT, 320, 960},   // the hero's shot
    {NPC_SHOT, 321, -960},  // a shooter's shot
    {NPC_SPARK, 15, 0},
    {NPC_ROAMER, 196, 0},
}};
constexpr int PER_KIND = MAX_NPCS / static_cast<int>(MIX.size());

int kind_of(const Actor& a) {
    for (size_t k = 0; k < MIX.size(); k++)
        if (a.type == MIX[k].type && a.prop == mapTileToProp[MIX[k].tile]) return static_cast<int>(k);
    return -1;
}

// Refills the table to 256 slots, giving each kind back what it lost, at
// spots along the floors that a simple generator picks; returns how many
// actors were added.
int refill(unsigned& seed) {
    std::array<int, MIX.size()> count{};
    for (int i = 0; i < game.npcCount; i++) {
        const int k = kind_of(game.npcs[i]);
        if (k >= 0) count[k]++;
    }
    int added = 0;
    for (size_t k = 0; k < MIX.size(); k++) {
        for (; count[k] < PER_KIND && game.npcCount < MAX_NPCS; count[k]++) {
            seed = seed * 1103515245u + 12345u;
            const int floor = static_cast<int>((seed >> 16) % 5);  // floor rows 9, 19 .. 49
            const int col = static_cast<int>((seed >> 4) % 40) % 30 + 40 * static_cast<int>((seed >> 20) % 10);
            const TileProp* p = mapTileToProp[MIX[k].tile];
            const int row = 10 * floor + 9 - p->rows;  // standing on the floor
            const int slot = add_npc(MIX[k].type, col * 16 + p->boxX, row * 16 + p->boxY,
                                     MIX[k].vx < 0 ? 0 : 2, MIX[k].tile);
            if (slot >= 0) game.npcs[slot].vx = MIX[k].vx;
            added++;
        }
    }
    return added;
}

// One tick with all 256 slots in use. Before every tick the table is filled
// up again with the kinds the last tick removed; the refill is timed with the
// tick and so only makes the figure larger.
void BM_TickFullActorTable(benchmark::State& state) {
    load_text(large_level());
    unsigned seed = 1;
    refill(seed);
    // Let the actors settle on their floors first.
    for (int i = 0; i < 200; i++) {
        refill(seed);
        next_frame_tick();
    }
    long long added = 0;
    long long ticks = 0;
    {
        const bench::Quiet quiet;
        for (auto _ : state) {
            added += refill(seed);
            game.player.health = 100;
            game.lives = 5;
            next_frame_tick();
            ticks++;
        }
    }
    state.counters["refilled"] = static_cast<double>(added) / static_cast<double>(ticks);
    state.counters["left"] = game.npcCount;
}
BENCHMARK(BM_TickFullActorTable);

// ---------------------------------------------------------------------------
// Shipped levels, played by their committed replay scripts
// ---------------------------------------------------------------------------

// Every iteration plays the level's replay from the start to its exit, with
// the input rules of the replay tool (one direction held, buttons pressed and
// released on their ticks), and the time is shared out over its ticks. The
// last tick also loads the next level, as the exit does in the game.
void BM_TickShippedLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    char path[512];
    std::snprintf(path, sizeof path, "%s/map/level%03d.txt", BRAKKEL_DATA_DIR, level);
    const std::string text = read_file(path);
    std::snprintf(path, sizeof path, "%s/level%03d.replay", BRAKKEL_REPLAY_DIR, level);
    const std::string scriptText = read_file(path);
    levelkit::Script script;
    std::vector<levelkit::ScriptError> errors;
    if (text.empty() || scriptText.empty() || !levelkit::parse_script(scriptText, script, errors)) {
        state.SkipWithError("level or replay script missing");
        return;
    }
    // The exit loads the next level by its file name, from the data directory.
    if (chdir(BRAKKEL_DATA_DIR) != 0) {
        state.SkipWithError("no data directory");
        return;
    }
    load_text(text);
    const int actors = game.npcCount;
    const bench::Quiet quiet;
    long long ticks = 0;
    bool exitReached = true;
    for (auto _ : state) {
        state.PauseTiming();
        load_text(text);
        game.level = level;
        state.ResumeTiming();
        const levelkit::ReplayOutcome out = levelkit::run_replay(script, levelkit::ReplayOptions{});
        ticks = out.ticks;
        exitReached = exitReached && out.exitReached;
    }
    if (!exitReached) state.SkipWithError("the replay no longer reaches the exit");
    state.counters["ticks"] = static_cast<double>(ticks);
    state.counters["actors"] = actors;
}
BENCHMARK(BM_TickShippedLevel)->DenseRange(1, SHIPPED_LEVELS)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Level loading
// ---------------------------------------------------------------------------

// A w x h level that uses floors, coins, slopes, ice, trampolines and bonus
// blocks in every row, with a solid bottom.
std::string square_level(int w, int h) {
    std::string text;
    text.reserve(static_cast<size_t>((w + 1) * h));
    const std::string row = std::string(" !!!+++   ####..//tt$$  ");
    for (int r = 0; r < h; r++) {
        for (int c = 0; c < w; c++)
            text += (r > h - 3) ? '#' : row[static_cast<size_t>(c + r) % row.size()];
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
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadLevel)
    ->Args({30, 17})
    ->Args({200, 60})
    ->Args({500, 500})
    ->Args({1000, 1000})
    ->Args({2000, 2000})
    ->Unit(benchmark::kMicrosecond);

// A shipped level as the game loads it: from its file, by name.
void BM_LoadShippedLevelFile(benchmark::State& state) {
    char path[512];
    std::snprintf(path, sizeof path, "%s/map/level%03d.txt", BRAKKEL_DATA_DIR,
                  static_cast<int>(state.range(0)));
    const std::string text = read_file(path);
    if (text.empty()) {
        state.SkipWithError("level file missing");
        return;
    }
    game = Game{};
    new_game();
    for (auto _ : state) load_level(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadShippedLevelFile)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// Goals
// ---------------------------------------------------------------------------

std::vector<bench::Goal> goals() {
    using bench::Outcome;
    using bench::Results;
    std::vector<bench::Goal> g;
    g.push_back({"One tick, 256 actors, 400 x 60 level", "% of 5 ms", 2.0, false,
                 [](const Results& r) {
                     Outcome o;
                     if (auto f = r.get("BM_TickFullActorTable")) {
                         o.measured = true;
                         o.value = f->ns / TICK_BUDGET_NS * 100.0;
                         o.detail = bench::format("(%.1f us per tick)", f->ns / 1000.0);
                     }
                     return o;
                 }});
    g.push_back({"One tick of a shipped level (slowest replay)", "% of 5 ms", 0.2, false,
                 [](const Results& r) {
                     Outcome o;
                     double worst = 0, sum = 0;
                     int n = 0, worstLevel = 0;
                     for (int level = 1; level <= SHIPPED_LEVELS; level++) {
                         auto f = r.get("BM_TickShippedLevel/" + std::to_string(level));
                         if (!f || f->counter("ticks") <= 0) continue;
                         const double perTick = f->ns / f->counter("ticks");
                         sum += perTick;
                         n++;
                         if (perTick > worst) worst = perTick, worstLevel = level;
                     }
                     if (n > 0) {
                         o.measured = true;
                         o.value = worst / TICK_BUDGET_NS * 100.0;
                         o.detail = bench::format("(level %.0f: %.2f us per tick; mean of the levels %.2f us)",
                                        worstLevel, worst / 1000.0, sum / n / 1000.0);
                     }
                     return o;
                 }});
    g.push_back({"Level loading, slowest size 30x17..2000x2000", "MB/s", 100.0, true,
                 [](const Results& r) {
                     Outcome o;
                     const char* sizes[] = {"30/17", "200/60", "500/500", "1000/1000", "2000/2000"};
                     double lo = 1e300, hi = 0;
                     std::string each;
                     for (const char* s : sizes) {
                         auto f = r.get(std::string("BM_LoadLevel/") + s);
                         if (!f) continue;
                         const double nsPerByte = f->ns / f->counter("bytes");
                         lo = std::min(lo, nsPerByte);
                         hi = std::max(hi, nsPerByte);
                         each += bench::format("%.2f ", nsPerByte);
                     }
                     if (hi > 0) {
                         o.measured = true;
                         o.value = 1e3 / hi;  // bytes per ns is GB/s; MB/s = 1000 / (ns per byte)
                         o.detail = "(ns/byte by size: " + each + bench::format("; largest/smallest %.2f)", hi / lo);
                     }
                     return o;
                 }});
    g.push_back({"Level loading, ns/byte 2000x2000 vs 30x17", "x", 2.0, false,
                 [](const Results& r) {
                     Outcome o;
                     auto small = r.get("BM_LoadLevel/30/17");
                     auto large = r.get("BM_LoadLevel/2000/2000");
                     if (small && large) {
                         o.measured = true;
                         o.value = (large->ns / large->counter("bytes")) /
                                   (small->ns / small->counter("bytes"));
                         o.detail = "(linear: the cost per byte stays put as the file grows)";
                     }
                     return o;
                 }});
    return g;
}

}  // namespace

int main(int argc, char** argv) { return bench::run_with_goals(argc, argv, goals()); }
