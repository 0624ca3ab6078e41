// What one frame's drawing costs, against its floor: the same number of
// 16 x 16 blits from the tile sheet to the screen plus one full-screen fill,
// measured in the same run with the same surfaces. The frame is drawn by the
// game's own calls, in the main loop's order: the background, the map with
// its sprites, the status line. SDL runs on its dummy video driver, with the
// screen mode and the images and fonts of data/ as the game loads them.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "frontend.h"
#include "levelkit.h"

// ---------------------------------------------------------------------------
// Every blit of the program passes through here (the link wraps
// SDL_UpperBlit), so one frame can be recorded and its blits from the tile
// sheet replayed as the floor.
// ---------------------------------------------------------------------------

namespace {

struct Piece {
    SDL_Rect src;
    SDL_Rect dst;
};

struct Recording {
    bool on = false;
    int sheetBlits = 0;           // blits from the tile sheet, of any size
    std::vector<Piece> pieces;    // the same, cut into 16 x 16 blits
    int otherBlits = 0;           // background and text
};

Recording recording;

}  // namespace

extern "C" int __real_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst,
                                    SDL_Rect* dstrect);

extern "C" int __wrap_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst,
                                    SDL_Rect* dstrect) {
    if (recording.on) {
        if (src == gfx.get() && srcrect && dstrect) {
            recording.sheetBlits++;
            for (int y = 0; y < srcrect->h; y += 16)
                for (int x = 0; x < srcrect->w; x += 16)
                    recording.pieces.push_back(
                        {{static_cast<Sint16>(srcrect->x + x), static_cast<Sint16>(srcrect->y + y), 16, 16},
                         {static_cast<Sint16>(dstrect->x + x), static_cast<Sint16>(dstrect->y + y), 16, 16}});
        } else {
            recording.otherBlits++;
        }
    }
    return __real_SDL_UpperBlit(src, srcrect, dst, dstrect);
}

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Plays the level's committed replay up to half its length, so that the
// frame shows the level in play: the camera moved on, enemies, shots and
// whatever the hero has collected or broken so far.
bool play_to_middle(int level) {
    char path[512];
    std::snprintf(path, sizeof path, "map/level%03d.txt", level);
    const std::string text = read_file(path);
    std::snprintf(path, sizeof path, "%s/level%03d.replay", BRAKKEL_REPLAY_DIR, level);
    const std::string scriptText = read_file(path);
    levelkit::Script script;
    std::vector<levelkit::ScriptError> errors;
    if (text.empty() || scriptText.empty() || !levelkit::parse_script(scriptText, script, errors))
        return false;
    levelkit::Script half;
    half.endTick = script.endTick / 2;
    for (const levelkit::ScriptEvent& e : script.events)
        if (e.tick < half.endTick) half.events.push_back(e);
    levelkit::ReplayOptions options;
    options.margin = 0;

    const bench::Quiet quiet;
    game = Game{};
    new_game();
    load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), path);
    game.level = level;
    levelkit::run_replay(half, options);
    return true;
}

// The most a frame draws: every one of the 31 x 18 cells of the window holds
// a tile (ground, ice, scenery, blocks), with a walker, a hopper, a shooter,
// a roamer and a bouncer in view; the camera stands between cells.
void fill_window() {
    const std::string cells = "#.:;_12345678v9mwM";
    std::string text;
    for (int r = 0; r < 40; r++) {
        for (int c = 0; c < 80; c++) text += cells[static_cast<size_t>(c * 7 + r * 3) % cells.size()];
        text += '\n';
    }
    auto put = [&](int c, int r, char ch) { text[static_cast<size_t>(r * 81 + c)] = ch; };
    put(70, 30, '!');  // the hero, out of view
    put(6, 8, '{');
    put(10, 12, 'E');
    put(16, 6, 's');
    put(22, 14, '*');
    put(27, 9, 'C');
    const bench::Quiet quiet;
    game = Game{};
    new_game();
    load_level_data(reinterpret_cast<const unsigned char*>(text.data()), text.size(), "full window");
    game.scrollX = 37;
    game.scrollY = 21;
}

// Scene 0 is the full window; 1 to 10 the shipped level of that number.
bool set_scene(int scene) {
    if (scene == 0)
        fill_window();
    else if (!play_to_middle(scene))
        return false;
    game.pendingScreen = SCREEN_NONE;
    return true;
}

// One frame's drawing, exactly as the main loop calls it.
void draw_frame() {
    draw_background();
    draw_map();
    draw_status();
}

// The floor: one full-screen fill and the recorded blits, 16 x 16 each.
void draw_floor(const std::vector<Piece>& pieces, Uint32 sky) {
    SDL_FillRect(screen, nullptr, sky);
    for (const Piece& p : pieces) {
        SDL_Rect src = p.src;
        SDL_Rect dst = p.dst;
        SDL_BlitSurface(gfx.get(), &src, screen, &dst);
    }
}

Recording record_frame() {
    const int invuln = game.player.invuln;
    recording = Recording{};
    recording.on = true;
    draw_frame();
    recording.on = false;
    game.player.invuln = invuln;
    return recording;
}

long long thread_cpu_ns() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

// The frame and its floor side by side: every iteration draws one frame,
// then the floor, each timed on its own by the CPU clock of the thread, so
// both meet the same moments of a busy machine. The iteration's time is the
// pair's; the counters give each one's mean and their ratio.
void BM_FrameAndFloor(benchmark::State& state) {
    if (!set_scene(static_cast<int>(state.range(0)))) {
        state.SkipWithError("level or replay script missing");
        return;
    }
    const Recording r = record_frame();
    const Uint32 sky = SDL_MapRGB(screen->format, SKY_R, SKY_G, SKY_B);
    // The blink counter runs down once per drawn frame; every iteration
    // draws the same frame.
    const int invuln = game.player.invuln;
    long long frame = 0;
    long long floor = 0;
    for (auto _ : state) {
        game.player.invuln = invuln;
        const long long t0 = thread_cpu_ns();
        draw_frame();
        const long long t1 = thread_cpu_ns();
        draw_floor(r.pieces, sky);
        const long long t2 = thread_cpu_ns();
        frame += t1 - t0;
        floor += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = frame / n / 1e3;
    state.counters["floor_us"] = floor / n / 1e3;
    state.counters["ratio"] = floor > 0 ? static_cast<double>(frame) / static_cast<double>(floor) : 0;
    state.counters["sheet_blits"] = r.sheetBlits;
    state.counters["blits_16x16"] = static_cast<double>(r.pieces.size());
    state.counters["npcs"] = game.npcCount;
}
BENCHMARK(BM_FrameAndFloor)->Arg(0)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

// The parts of the frame one by one, for level 5, and the floor's fill.
void BM_FramePart(benchmark::State& state) {
    if (!set_scene(5)) {
        state.SkipWithError("level or replay script missing");
        return;
    }
    const int invuln = game.player.invuln;
    switch (state.range(0)) {
    case 0:
        state.SetLabel("draw_background");
        for (auto _ : state) draw_background();
        break;
    case 1:
        state.SetLabel("draw_map");
        for (auto _ : state) {
            game.player.invuln = invuln;
            draw_map();
        }
        break;
    case 2:
        state.SetLabel("draw_status");
        for (auto _ : state) draw_status();
        break;
    default: {
        state.SetLabel("the floor's fill");
        const Uint32 sky = SDL_MapRGB(screen->format, SKY_R, SKY_G, SKY_B);
        for (auto _ : state) SDL_FillRect(screen, nullptr, sky);
        break;
    }
    }
}
BENCHMARK(BM_FramePart)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

std::vector<bench::Goal> goals() {
    using bench::Outcome;
    using bench::Results;
    std::vector<bench::Goal> g;
    g.push_back({"One frame's drawing / floor (worst scene)", "x", 1.5, false, [](const Results& r) {
                     Outcome o;
                     double worst = 0;
                     std::string each;
                     for (int scene : {0, 1, 5, 10}) {
                         auto f = r.get("BM_FrameAndFloor/" + std::to_string(scene));
                         if (!f) continue;
                         worst = std::max(worst, f->counter("ratio"));
                         each += (scene ? bench::format("level %.0f", scene) : "full window") +
                                 bench::format(": %.1f / %.1f us, %.0f blits; ", f->counter("frame_us"),
                                               f->counter("floor_us"), f->counter("blits_16x16"));
                     }
                     if (worst > 0) {
                         o.measured = true;
                         o.value = worst;
                         o.detail = "(" + each.substr(0, each.size() - 2) + ")";
                     }
                     return o;
                 }});
    return g;
}

}  // namespace

int main(int argc, char** argv) {
    // No window: SDL's dummy video driver, chosen before SDL starts. Ctrl+C
    // ends the run: SDL's own handler would only queue a quit that nothing
    // here reads.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "bench_draw: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    std::atexit(release_assets);
    screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 32, SDL_DOUBLEBUF);
    if (!screen) {
        std::fprintf(stderr, "bench_draw: no video mode: %s\n", SDL_GetError());
        return 1;
    }
    // The game reads its data from its working directory.
    if (chdir(BRAKKEL_DATA_DIR) != 0) {
        std::fprintf(stderr, "bench_draw: no data directory %s\n", BRAKKEL_DATA_DIR);
        return 1;
    }
    // Only drawing is measured: no sound is loaded and no audio opened, so
    // the levels played to their middle are silent and no mixer runs beside
    // the frames.
    {
        const bench::Quiet quiet;
        load_images_and_fonts();
    }
    if (!gfx || !bg || !prompt) {
        std::fprintf(stderr, "bench_draw: gfx.png, bg.png or BoomBox.ttf did not load\n");
        return 1;
    }
    return bench::run_with_goals(argc, argv, goals());
}
