// What the game keeps for the player between sessions: the settings, and the
// progress with every level's records. Small text files a person can read,
// one "key = value" a line under a version line, read forgivingly: an
// unknown line is skipped, a bad value keeps its default and is noted, and
// a file that makes no sense is set aside as NAME.bad. No SDL here: keys are
// kept by their names, which the game's input code turns into its own.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace save {

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

// The player's actions that keys and pad buttons are bound to, in the order
// the Controls list shows them.
enum class PlayAction { left, right, up, down, jump, bomb, shot, teleport, restart, skip, pause };
constexpr int PLAY_ACTIONS = 11;
extern const std::array<const char*, PLAY_ACTIONS> actionNames;  // "left", "jump", ...

constexpr int MAX_VOLUME = 10;
constexpr int MAX_SCALE = 16;
constexpr int KEYS_PER_ACTION = 2;
constexpr int MAX_PAD_BUTTON = 31;
constexpr int NO_BUTTON = -1;
constexpr size_t MAX_KEY_NAME = 32;

// How the picture reaches the display: chosen by the machine (auto), SDL 2's
// software renderer, or OpenGL on a graphics card.
enum class Renderer { automatic, software, opengl };
// As the file and the command line name them: "auto", "software", "opengl".
const char* renderer_name(Renderer r);
bool parse_renderer(const std::string& name, Renderer& r);

struct Settings {
    int musicVolume = MAX_VOLUME;
    int soundVolume = MAX_VOLUME;
    bool fullscreen = false;
    int scale = 0;  // 0: the largest that fits the desktop
    Renderer renderer = Renderer::automatic;  // taken at start-up
    // The full screen filled, its aspect kept, rather than the picture
    // magnified by the largest whole factor on black.
    bool fillScreen = false;
    // Key names as the game's input code names them; "" for none.
    std::array<std::array<std::string, KEYS_PER_ACTION>, PLAY_ACTIONS> keys;
    std::array<int, PLAY_ACTIONS> padButtons{};
};

// Today's keys and the handheld's button layout.
Settings default_settings();

// Whether a name can be kept in the file: 1 to 32 printable characters,
// no blank at either end.
bool valid_key_name(const std::string& name);
// The action (and its slot) that a key is bound to; false when none.
bool key_bound(const Settings& s, const std::string& name, PlayAction& action, int& slot);
// Binds the key to the action's slot; refused (false, with the action it
// already serves) when another action has it. Binding a key to the slot
// that has it, or to the action's other slot, moves it there.
bool bind_key(Settings& s, PlayAction action, int slot, const std::string& name, PlayAction& clash);
// One pad button an action; refused when another action has the button.
bool bind_pad_button(Settings& s, PlayAction action, int button, PlayAction& clash);

// False when the text makes no sense as settings (no version line first,
// another version); else every line it could read is taken, and a note
// says what was skipped or kept at its default, one line each.
bool parse_settings(const std::string& text, Settings& s, std::vector<std::string>& notes);
std::string format_settings(const Settings& s);

// ---------------------------------------------------------------------------
// Progress and records
// ---------------------------------------------------------------------------

// A level file as records know it: a changed level is another level.
struct LevelKey {
    std::string path;  // as the game names it ("map/level003.txt")
    std::string hash;  // of its bytes
};

struct LevelRecord {
    LevelKey level;
    bool finished = false;
    int bestTicks = 0;  // the fastest finish, 0 before one
    int coins = 0;      // the most collected in one go
    int coinsTotal = 0;
    int rings = 0;      // the most found in one go
};

struct Progress {
    int lastLevel = 0;  // the level the last session ended in, 0 for none
    std::vector<LevelRecord> records;
};

constexpr int MAX_LEVEL_NUMBER = 999;
constexpr size_t MAX_RECORDS = 10000;

// The result of one go at a level.
struct LevelResult {
    bool finished = false;
    int ticks = 0;
    int coins = 0;
    int coinsTotal = 0;
    int rings = 0;
};

const LevelRecord* find_record(const Progress& p, const LevelKey& level);
// Keeps the best of the record and the result: true when a record changed.
bool note_result(Progress& p, const LevelKey& level, const LevelResult& result);

bool parse_progress(const std::string& text, Progress& p, std::vector<std::string>& notes);
std::string format_progress(const Progress& p);

// A time of ticks (5 ms each) as the records show it: m:ss.cc.
std::string time_text(int ticks);

// ---------------------------------------------------------------------------
// The files
// ---------------------------------------------------------------------------

// $XDG_CONFIG_HOME/brakkel and $XDG_DATA_HOME/brakkel, or their defaults
// under $HOME (~/.config/brakkel, ~/.local/share/brakkel); "" when there is
// no home to put them in. A relative XDG variable is ignored, as the
// XDG base directory rules say.
std::string config_folder();
std::string data_folder();
constexpr const char* SETTINGS_FILE = "settings.txt";
constexpr const char* PROGRESS_FILE = "progress.txt";
constexpr size_t MAX_SETTINGS_BYTES = 64 << 10;
constexpr size_t MAX_PROGRESS_BYTES = size_t{4} << 20;

// Reads the file into `value` with the parser. A missing file leaves the
// defaults in place; a file that cannot be read or makes no sense is renamed
// to NAME.bad (replacing an older one), and a note says so. Returns the
// notes, one line each, for standard error.
std::vector<std::string> load_settings(const std::string& path, Settings& s);
std::vector<std::string> load_progress(const std::string& path, Progress& p);

// Makes the folder and those above it, private to the player (0700) as the
// XDG folders are; false with why.
bool make_folder(const std::string& folder, std::string& why);
// Writes the file atomically, making its folder first; false with why.
bool store(const std::string& path, const std::string& text, std::string& why);

}  // namespace save
