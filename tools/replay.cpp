// replay: plays a level headless through the real tick, driven by an input
// script, and prints how it went.
//
//   replay [--level N] [--expect-exit | --expect-complete] [--margin TICKS] [--trace N]
//          LEVEL SCRIPT
//   replay [--level-file FILE] DEMO
//
// A demo recorded by the game (`brakkel --record DEMO`) is played whole, run
// in the data directory it was recorded with: every level it went through,
// frame by frame as the game ran it. A demo recorded on one level file finds
// it beside the demo, or where --level-file says. It ends with the same
// "digest:" line the game printed, and says so when a level file is not the
// one recorded (exit status 1 then).
//
// The script is plain text, one action per line; '#' starts a comment:
//
//   # tick   action   button     [ticks]
//   0        press    right               # hold right from the first tick
//   180      hold     jump       60       # press at 180, release at 240
//   +100     tap      jump                # 100 ticks after the line above: a short hop
//   400      release  right
//   420      press    bomb
//   500      tap      shot   every 40 until 900   # fire every 40 ticks
//   900      end                          # the script lasts at least this long
//
// A tick is a number, or +number counted from the previous line's tick; the
// lines' ticks never go backwards. Actions: press and release (one or more
// buttons), hold BUTTON TICKS (press, and release that many ticks later),
// tap BUTTON (a one-tick press), end; a press, release, hold or tap line
// ending in "every N until T" is repeated every N ticks up to tick T.
// Buttons: left, right, up, down, jump,
// bomb, shot, teleport. Everything a line asks for happens before the tick
// of that number runs (the first tick is 0); one tick is 5 ms.
//
// Buttons act as in the game: jump calls do_jump and its release
// release_jump, bomb do_bomb, shot do_special, teleport do_attack. The
// directions share one held direction: a press sets it, a release clears it
// only if it is the one held. After a death the game forgets the held
// direction until it changes, so a script presses a direction again.
//
// The run stops at the exit (when the tick asks for "Level Completed!"), at
// game over, or after the script's last tick plus the margin (600 ticks by
// default). --expect-exit makes the exit status 1 unless the exit was
// reached; --expect-complete also unless every coin and all three rings were
// collected by then; --trace N prints the player every N ticks and every sound.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brakkel.h"
#include "demo.h"
#include "files.h"
#include "levelkit.h"

void play_sound(int id) { levelkit::note_sound(id); }

namespace {

// Scripts are written by hand: a megabyte is thousands of lines.
constexpr size_t MAX_SCRIPT_BYTES = size_t{1} << 20;

void usage() {
    std::fprintf(stderr,
                 "usage: replay [--level N] [--expect-exit | --expect-complete] [--margin TICKS]\n"
                 "              [--trace N] LEVEL SCRIPT\n"
                 "       replay [--level-file FILE] DEMO\n");
}

// False after one line that names the file and says why.
bool read_file(const char* path, size_t limit, std::string& text) {
    const files::ReadResult read = files::read_file(path, limit, text);
    if (!read.ok) std::fprintf(stderr, "replay: %s: %s\n", path, read.why.c_str());
    return read.ok;
}

bool read_number(const char* text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 10000000) return false;
    value = static_cast<int>(v);
    return true;
}

int replay_demo(const char* path, const std::string& text, const char* chosenLevelFile) {
    Demo demo;
    std::string error;
    if (!parse_demo(text, demo, error) || !locate_demo_level_file(demo, path, chosenLevelFile, error)) {
        std::fprintf(stderr, "replay: %s: %s\n", path, error.c_str());
        return 2;
    }
    const std::vector<std::string> changed = changed_levels(demo);
    for (const std::string& change : changed) std::fprintf(stderr, "%s\n", change.c_str());
    play_demo(demo);
    std::printf("%s\n", demo_digest().c_str());
    return changed.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    int levelNumber = 1;
    bool expectExit = false;
    bool expectComplete = false;
    levelkit::ReplayOptions options;
    options.trace = stdout;
    const char* levelPath = nullptr;
    const char* scriptPath = nullptr;
    const char* demoLevelFile = "";

    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        const bool valued = !std::strcmp(a, "--level") || !std::strcmp(a, "--margin") ||
                            !std::strcmp(a, "--trace");
        if (valued) {
            int v = 0;
            if (i + 1 >= argc || !read_number(argv[i + 1], v)) {
                std::fprintf(stderr, "replay: %s needs a number\n", a);
                return 2;
            }
            i++;
            if (!std::strcmp(a, "--level")) levelNumber = v;
            else if (!std::strcmp(a, "--margin")) options.margin = v;
            else options.traceEvery = v;
        } else if (!std::strcmp(a, "--level-file")) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "replay: --level-file needs a file\n");
                return 2;
            }
            demoLevelFile = argv[++i];
        } else if (!std::strcmp(a, "--expect-exit")) {
            expectExit = true;
        } else if (!std::strcmp(a, "--expect-complete")) {
            expectExit = expectComplete = true;
        } else if (a[0] == '-' && a[1]) {
            usage();
            return 2;
        } else if (!levelPath) {
            levelPath = a;
        } else if (!scriptPath) {
            scriptPath = a;
        } else {
            usage();
            return 2;
        }
    }
    if (levelPath && !scriptPath) {
        std::string text;
        if (!read_file(levelPath, MAX_DEMO_BYTES, text)) return 2;
        if (is_demo(text)) return replay_demo(levelPath, text, demoLevelFile);
        std::fprintf(stderr, "replay: %s: not a demo; a level needs a script too\n", levelPath);
        usage();
        return 2;
    }
    if (!levelPath || !scriptPath) {
        usage();
        return 2;
    }

    std::string level;
    std::string text;
    if (!read_file(levelPath, MAX_LEVEL_FILE_BYTES, level) || !read_file(scriptPath, MAX_SCRIPT_BYTES, text))
        return 2;
    levelkit::Script script;
    std::vector<levelkit::ScriptError> errors;
    if (!levelkit::parse_script(text, script, errors)) {
        for (const levelkit::ScriptError& e : errors)
            std::fprintf(stderr, "%s:%d: %s\n", scriptPath, e.line, e.message.c_str());
        return 2;
    }

    new_game();
    load_level_data(reinterpret_cast<const unsigned char*>(level.data()), level.size(), levelPath);
    game.level = levelNumber;
    const levelkit::ReplayOutcome out = levelkit::run_replay(script, options);

    std::printf("ticks: %d\n", out.ticks);
    std::printf("coins: %d/%d\n", out.coins, out.coinsTotal);
    std::printf("score: %d\n", out.score);
    std::printf("lives: %d\n", out.lives);
    std::printf("deaths: %d\n", out.deaths);
    std::printf("rings: %d\n", out.rings);
    std::printf("ammo: %d\n", out.ammo);
    std::printf("health: %d\n", out.health);
    std::printf("exit: %s\n", out.exitReached ? "reached" : out.gameOver ? "game over" : "not reached");
    if (expectExit && !out.exitReached) return 1;
    if (expectComplete && (out.coins < out.coinsTotal || out.rings < 3)) {
        std::fprintf(stderr, "replay: the exit was reached with %d of %d coins and %d of 3 rings\n",
                     out.coins, out.coinsTotal, out.rings);
        return 1;
    }
    return 0;
}
