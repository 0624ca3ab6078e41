// The level tools' shared work: input scripts and their replay through the
// real tick, and the checks that levelcheck runs over a level file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace levelkit {

// ---------------------------------------------------------------------------
// Input scripts
// ---------------------------------------------------------------------------

// The game's buttons and directions, as a script names them (in the order of
// the demos' inputs, which begin with them).
enum class Button { left, up, right, down, jump, bomb, shot, teleport };

struct ScriptEvent {
    int tick;     // applied before this tick (counted from 0) runs
    bool press;   // false: release
    Button button;
    int line;     // script line, for messages
};

struct Script {
    std::vector<ScriptEvent> events;  // sorted by tick, file order within a tick
    int endTick = 0;                  // the last event's tick, or the `end` line
};

struct ScriptError {
    int line;
    std::string message;
};

// Parses the text of a script (format: see replay.cpp and the authoring
// guide). Returns false and fills errors when a line cannot be read.
bool parse_script(const std::string& text, Script& script, std::vector<ScriptError>& errors);

// ---------------------------------------------------------------------------
// Replays
// ---------------------------------------------------------------------------

struct ReplayOptions {
    int margin = 600;             // ticks run after the script's end tick
    int traceEvery = 0;           // 0: no trace; else print the player every N ticks
    std::FILE* trace = nullptr;   // where the trace goes
};

struct ReplayOutcome {
    int ticks = 0;        // ticks run
    int coins = 0;        // the level's counters as they stood when the run ended
    int coinsTotal = 0;   // (at the exit: when the exit was touched)
    int score = 0;
    int lives = 0;
    int rings = 0;
    int ammo = 0;
    int health = 0;
    int deaths = 0;
    bool exitReached = false;
    bool gameOver = false;
};

// Runs the script against the level already loaded in `game`, pressing and
// releasing as the game's main loop does, until the exit is reached, the game
// is over, or the script's end tick plus the margin has passed.
ReplayOutcome run_replay(const Script& script, const ReplayOptions& options);

// Every play_sound of a program that replays must be passed on here: the
// replay counts the coins and rings of the exit's tick by their sounds, since
// the exit replaces the level before the tick ends.
void note_sound(int id);

// ---------------------------------------------------------------------------
// Level checks
// ---------------------------------------------------------------------------

// The text of every problem that the level checks (src/editor/checks.h)
// find in the level bytes, which end up loaded into `game`.
std::vector<std::string> check_level(const unsigned char* data, size_t size);

// The level characters of the tile table that none of the given levels uses,
// in the order of the table.
std::string unused_characters(const std::vector<std::vector<unsigned char>>& levels);

// ---------------------------------------------------------------------------
// Tips
// ---------------------------------------------------------------------------

// The screens between levels draw a tip that starts with an apostrophe and
// a level character as that object's picture at (27,185), cols x rows cells
// of 16 pixels, and its text after one more (separating) character. Returns
// one line per problem of the text of a tips file: an icon that reaches out
// of the screens' panel (x 25..454, y 25..246), a character that names no
// object, a missing separator; none for sound tips.
std::vector<std::string> check_tips(const std::string& text);

// The tips' wording for touch controls (tips-touch.txt beside tips.txt): one
// line for each tip, in the same order, with the same icon, since the game
// shows a tip's touch wording in its place, and none at all when the counts
// differ. Returns one line per problem: a count that differs, a line whose
// icon is not its tip's, and check_tips's for the touch wording.
std::vector<std::string> check_touch_tips(const std::string& tips, const std::string& touch);

}  // namespace levelkit
