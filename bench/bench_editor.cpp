// The level editor on a 2000 x 2000 map: one edit to the redrawn frame,
// through the editor's own view (a click, then the frame as the editor
// draws it), and undoing 10,000 operations; on a 2000 x 300 map, the memory
// that 100 resize steps keep in the history. The checks that the editor
// runs once the edits pause are timed too, without a goal. SDL runs on its
// dummy video driver with the images and fonts of data/, and no audio.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench_support.h"
#include "checks.h"
#include "editor.h"
#include "files.h"
#include "frontend.h"

namespace {

constexpr int MAP_SIZE = 2000;
constexpr int UNDO_COUNT = 10000;

// Ground along the bottom and in ledges, coins and the hero: 2000 x 2000.
std::string big_level() {
    std::mt19937 rng(7);
    std::string text = "\"A 2000 x 2000 level for the editor's benchmarks\n";
    for (int r = 0; r < MAP_SIZE; r++) {
        std::string row(MAP_SIZE, ' ');
        if (r >= MAP_SIZE - 3) row.assign(MAP_SIZE, '#');
        if (r % 7 == 0)
            for (int c = static_cast<int>(rng() % 50); c + 8 < MAP_SIZE; c += 40) row.replace(c, 8, "####++++");
        if (r >= 1990 && r < 1993) row.replace(4, 3, "!!!");
        text += row + "\n";
    }
    return text;
}

std::string level_path() {
    const std::string name = "brakkel-bench-editor-" + std::to_string(getpid()) + ".txt";
    return (std::filesystem::temp_directory_path() / name).string();
}

// A click that changes a cell every time: twenty cells of a sky row, coins
// on the first pass over them, ground on the next, and so on.
void BM_EditorEditFrame(benchmark::State& state) {
    const std::string path = level_path();
    std::string why;
    files::save_file(path, big_level(), why);
    EditorHarnessPtr harness = open_editor_harness(path);
    std::remove(path.c_str());
    harness_draw(*harness);
    const int before = harness_undo_steps(*harness);
    int n = 0;
    for (auto _ : state) {
        harness_choose(*harness, (n / 20) % 2 ? '#' : '+');
        harness_click(*harness, 100 + 16 * (n % 20), 8 * 16 + 8);
        harness_draw(*harness);
        n++;
    }
    // Every click must have been an edit.
    state.counters["edits_per_click"] = static_cast<double>(harness_undo_steps(*harness) - before) / n;
}
BENCHMARK(BM_EditorEditFrame)->Unit(benchmark::kMillisecond);

// 10,000 random placements, fills and erasures, then all undone.
void BM_EditorUndo10000(benchmark::State& state) {
    new_game();
    editor::Editor ed = editor::make_editor(editor::parse_document(big_level()));
    const std::vector<editor::PaletteEntry> entries = editor::palette();
    std::mt19937 rng(11);
    const auto any = [&rng](int high) { return static_cast<int>(rng() % static_cast<unsigned>(high)); };
    // An operation that changes nothing records nothing: go on until there
    // are 10,000 steps to undo.
    for (int i = 0; ed.done.size() < static_cast<size_t>(UNDO_COUNT); i++) {
        const int c = any(MAP_SIZE);
        const int r = any(MAP_SIZE);
        const int ch = entries[static_cast<size_t>(any(static_cast<int>(entries.size())))].ch;
        switch (i % 3) {
        case 0: editor::place(ed, c, r, ch); break;
        case 1: editor::fill(ed, c, r, c + any(8), r + any(8), ch); break;
        default: editor::erase(ed, c, r); break;
        }
    }
    // What undoing all of them writes back: the bytes each change removed.
    size_t cells = 0;
    for (const editor::Command& c : ed.done)
        for (const editor::Splice& sp : c.splices) {
            cells += sp.removedText.size();
            for (const editor::Line& l : sp.removed) cells += l.text.size();
        }
    for (auto _ : state) {
        while (editor::undo(ed)) {
        }
        state.PauseTiming();
        while (editor::redo(ed)) {
        }
        state.ResumeTiming();
    }
    state.counters["commands"] = static_cast<double>(ed.done.size());
    state.counters["bytes_restored"] = static_cast<double>(cells);
}
BENCHMARK(BM_EditorUndo10000)->Unit(benchmark::kMillisecond);

constexpr int RESIZE_COLS = 2000;
constexpr int RESIZE_ROWS = 300;
constexpr int RESIZE_STEPS = 100;

// The bytes that malloc has handed out and not had back, the small blocks
// of its arenas and the large ones it maps of their own.
double heap_bytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// 100 steps of resize_to on a 2000 x 300 map, each a column more or fewer
// at the left or the right, every third one a row more or fewer at the top
// or the bottom as well (fixed seed), then all of them undone. The heap
// before the steps against the heap after them, and after the undos (the
// steps then wait on the redo list): what the history keeps, with what the
// document itself grew. The history's own sum of its sizes is given beside.
void BM_EditorResizeMemory(benchmark::State& state) {
    new_game();
    std::string text = "\"A 2000 x 300 level for the resize benchmark\n";
    {
        std::mt19937 rng(3);
        for (int r = 0; r < RESIZE_ROWS; r++) {
            std::string row(RESIZE_COLS, ' ');
            if (r >= RESIZE_ROWS - 3) row.assign(RESIZE_COLS, '#');
            if (r % 7 == 0)
                for (int c = static_cast<int>(rng() % 50); c + 8 < RESIZE_COLS; c += 40) row.replace(c, 8, "####++++");
            text += row + "\n";
        }
    }
    double afterSteps = 0, afterUndo = 0, historyAfterSteps = 0, historyAfterUndo = 0, before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor::Editor* ed = new editor::Editor(editor::make_editor(editor::parse_document(text)));
        std::mt19937 rng(13);
        before = heap_bytes();
        state.ResumeTiming();
        for (int i = 0; i < RESIZE_STEPS; i++) {
            const int cols = ed->doc.width + (rng() % 2 ? 1 : -1);
            const int rows = editor::map_rows(ed->doc) + (i % 3 == 2 ? (rng() % 2 ? 1 : -1) : 0);
            editor::resize_to(*ed, cols, rows, rng() % 2 ? editor::Edge::left : editor::Edge::right,
                              rng() % 2 ? editor::Edge::top : editor::Edge::bottom);
        }
        state.PauseTiming();
        afterSteps = heap_bytes() - before;
        historyAfterSteps = static_cast<double>(editor::history_bytes(*ed));
        if (ed->done.size() != static_cast<size_t>(RESIZE_STEPS)) state.SkipWithError("a resize step changed nothing");
        state.ResumeTiming();
        while (editor::undo(*ed)) {
        }
        state.PauseTiming();
        afterUndo = heap_bytes() - before;
        historyAfterUndo = static_cast<double>(editor::history_bytes(*ed));
        if (editor::document_bytes(ed->doc) != text) state.SkipWithError("undoing the steps did not give the map back");
        delete ed;
        state.ResumeTiming();
    }
    state.counters["heap_mb_after_steps"] = afterSteps / 1e6;
    state.counters["heap_mb_after_undo"] = afterUndo / 1e6;
    state.counters["history_mb_after_steps"] = historyAfterSteps / 1e6;
    state.counters["history_mb_after_undo"] = historyAfterUndo / 1e6;
}
BENCHMARK(BM_EditorResizeMemory)->Unit(benchmark::kMillisecond);

void BM_EditorChecks(benchmark::State& state) {
    const std::string text = big_level();
    for (auto _ : state) {
        const auto problems =
            levelchecks::check_level(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        benchmark::DoNotOptimize(problems.data());
    }
}
BENCHMARK(BM_EditorChecks)->Unit(benchmark::kMillisecond);

bench::Goal time_goal(const char* what, const char* name, double limitMs) {
    return {what, "ms", limitMs, false, [name](const bench::Results& r) {
                bench::Outcome o;
                if (auto f = r.get(name)) {
                    o.measured = true;
                    o.value = f->ns / 1e6;
                }
                return o;
            }};
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Ctrl+C ends the run: SDL's own handler would only queue a quit that
    // nothing here reads.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "bench_editor: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    std::atexit(release_assets);
    screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 32, SDL_DOUBLEBUF);
    if (!screen || chdir(BRAKKEL_DATA_DIR) != 0) {
        std::fprintf(stderr, "bench_editor: no video mode or no data directory\n");
        return 1;
    }
    // The editor draws with the tile sheet and the fonts and plays nothing.
    {
        const bench::Quiet quiet;
        load_images_and_fonts();
    }
    // The memory goal: the larger of the heap's growth after the steps and
    // after undoing them.
    bench::Goal memory{"100 resize steps kept, 2000 x 300", "MB", 10, false, [](const bench::Results& r) {
                           bench::Outcome o;
                           if (auto f = r.get("BM_EditorResizeMemory")) {
                               o.measured = true;
                               o.value = std::max(f->counter("heap_mb_after_steps"), f->counter("heap_mb_after_undo"));
                               o.detail = bench::format("heap after the steps %.2f MB, after the undos %.2f MB; the "
                                                        "history's sizes %.2f and %.2f MB",
                                                        f->counter("heap_mb_after_steps"),
                                                        f->counter("heap_mb_after_undo"),
                                                        f->counter("history_mb_after_steps"),
                                                        f->counter("history_mb_after_undo"));
                           }
                           return o;
                       }};
    return bench::run_with_goals(
        argc, argv,
        {time_goal("An edit to its redrawn frame, 2000 x 2000", "BM_EditorEditFrame", 16),
         time_goal("Undoing 10,000 operations, 2000 x 2000", "BM_EditorUndo10000", 200), memory});
}
