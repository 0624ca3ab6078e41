// Recorded demos: what a player did in a session, tick for tick and frame for
// frame, so that the session can be played again exactly, in the window or
// headless. No SDL here: the game and the level tools share it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// What a player does, as a demo names it (the replay scripts' names, and the
// level's restart and skip, and quitting).
enum class DemoInput { left, up, right, down, jump, bomb, shot, teleport, restart, skip, quit };

struct DemoEvent {
    int tick;    // the ticks run before it in the session
    bool press;  // false: released
    DemoInput input;
};

// One drawn frame: the inputs taken at its start, in order, then its ticks.
struct DemoFrame {
    std::vector<DemoEvent> events;
    int ticks = 0;
};

// A level file the session loaded, by its bytes' hash.
struct DemoLevel {
    std::string path;
    std::string hash;
};

struct Demo {
    int startLevel = 1;
    std::string levelFile;  // the one level file played, or "" for the data's
    std::vector<DemoLevel> levels;
    std::vector<DemoFrame> frames;
};

// The most a demo may hold, and the longest session it may play: six hours
// at the game's 60 frames and 240 ticks a second. Recording stops at the
// limits, and a text that asks for more is refused, so that a few bytes
// cannot cost minutes of play or a great deal of memory.
constexpr size_t MAX_DEMO_BYTES = size_t{4} << 20;
constexpr long long MAX_DEMO_TICKS = 6LL * 3600 * 240;
constexpr size_t MAX_DEMO_FRAMES = 6 * 3600 * 60;

// Whether a text is a demo rather than a plain replay script.
bool is_demo(const std::string& text);
std::string format_demo(const Demo& demo);
// False with "line N: why" in error when the text is not a demo.
bool parse_demo(const std::string& text, Demo& demo, std::string& error);

// Reads and parses the demo file; false with why ("line N: ...", "is a
// directory, not a file", ...) when it is not one.
bool read_demo(const std::string& path, Demo& demo, std::string& why);
// Where a demo recorded on a level file finds it: the file the player
// chose, else the file of the recorded name beside the demo. The demo's
// own path names nothing the game opens. False with why when there is no
// such file, or when a file is chosen for a demo of the game's own levels.
bool locate_demo_level_file(Demo& demo, const std::string& demoPath, const std::string& chosen, std::string& why);

// What an input does in play: the same for the game and a replay.
void apply_demo_event(const DemoEvent& event, int& held);

// The file a level number loads, and a hash of its bytes ("missing" when it
// cannot be read).
std::string demo_level_path(int level, const std::string& levelFile);
std::string file_hash(const std::string& path);
// Adds the level being played to the demo's list if it is not there yet.
void note_demo_level(Demo& demo, int level);
// One line for each level file whose bytes are not those recorded, and for
// each name that the game would not load (which is not read).
std::vector<std::string> changed_levels(const Demo& demo);

// Plays the demo without a window, frame by frame as the game's main loop
// does: the screens between levels, the inputs of each frame, the held
// direction, the frame's ticks and the frame's count of the hero's blinking.
void play_demo(const Demo& demo);

// One line of the state a session ends in, to compare a recording with its
// replays.
std::string demo_digest();
