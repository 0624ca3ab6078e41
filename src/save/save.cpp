// The settings and progress files: their lines, their limits, and where they
// live.
#include "save.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "files.h"

namespace save {

// The order must be that of PlayAction: action_index() finds a name here and its callers cast the
// position straight to an action. The names also go into the settings file as key.NAME.N and
// pad.NAME, so renaming one makes the lines of existing files unknown.
const std::array<const char*, PLAY_ACTIONS> actionNames = {
    "left", "right", "up", "down", "jump", "bomb", "shot", "teleport", "restart", "skip", "pause",
};

namespace {

// The leading # makes read_entries() pass over this line. Without it the line would be split at
// its = and, not being the version, get the whole file refused. PROGRESS_HEADER needs the # on
// both its lines for the same reason.
constexpr const char* SETTINGS_HEADER = "# Brakkel settings: one \"key = value\" a line.\n";
constexpr const char* PROGRESS_HEADER =
    "# Brakkel progress. A record is: level file, hash of its bytes, finished (yes/no),\n"
    "# best time in ticks of 5 ms (0: none), most coins, coins in the level, most rings.\n";
// Shared by both files and compared as text. Changing it makes read_entries() refuse files written
// before, and load() then sets them aside.
constexpr const char* VERSION = "1";

struct DefaultBinding {
    PlayAction action;
    const char* keys[KEYS_PER_ACTION];
    int button;  // the handheld's numbering
};

// default_settings() copies these rows without the clash checks of bind_key() and
// bind_pad_button(), so the table itself must not give a key or a button to two actions. "" is an
// empty key slot.
constexpr DefaultBinding defaults[PLAY_ACTIONS] = {
    {PlayAction::left, {"left", ""}, 7},
    {PlayAction::right, {"right", ""}, 9},
    {PlayAction::up, {"up", ""}, 8},
    {PlayAction::down, {"down", ""}, 6},
    {PlayAction::jump, {"space", ""}, 2},
    {PlayAction::bomb, {"left shift", ""}, 0},
    {PlayAction::shot, {"left ctrl", ""}, 1},
    {PlayAction::teleport, {"left alt", ""}, 3},
    {PlayAction::restart, {"right shift", ""}, 10},
    {PlayAction::skip, {"right ctrl", ""}, NO_BUTTON},
    {PlayAction::pause, {"p", "pause"}, 11},
};

// In the order of Renderer: renderer_name() indexes the list with the enum value, and
// parse_renderer() casts the index back.
constexpr const char* RENDERER_NAMES[] = {"auto", "software", "opengl"};

// keep_default_key() and parse_settings() read defaults[action] directly, so a row out of place
// would hand one action the binding of another.
constexpr bool defaults_in_order() {
    for (int i = 0; i < PLAY_ACTIONS; i++)
        if (static_cast<int>(defaults[i].action) != i) return false;
    return true;
}
static_assert(defaults_in_order(), "the defaults are looked up by action");

// Strips \r as well, so a file with \r\n line ends reads like one with \n. Text of nothing but
// blanks gives "".
std::string trimmed(const std::string& s) {
    const size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    return s.substr(begin, s.find_last_not_of(" \t\r") + 1 - begin);
}

// Takes digits alone, so a sign or a decimal point is refused. The limit of nine digits keeps the
// number within a 32-bit int (999999999 is below 2147483647) before atoi sees it. On failure the
// value is left as it was, which is how a bad setting keeps its default.
bool parse_number(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const int v = std::atoi(text.c_str());
    if (v < low || v > high) return false;
    value = v;
    return true;
}

bool parse_yes_no(const std::string& text, bool& value) {
    if (text != "yes" && text != "no") return false;
    value = text == "yes";
    return true;
}

// Moves the last word of the text to the end of the list; false when there
// is no word left.
bool split_last_word(std::string& text, std::vector<std::string>& words) {
    const size_t end = text.find_last_not_of(" \t");
    if (end == std::string::npos) return false;
    // Searching back from the end of the word finds the blank before it; with none, the word
    // starts at 0 and the text becomes empty. "a b.txt 12" gives "12" and leaves "a b.txt".
    const size_t space = text.find_last_of(" \t", end);
    const size_t begin = space == std::string::npos ? 0 : space + 1;
    words.push_back(text.substr(begin, end + 1 - begin));
    text = trimmed(text.substr(0, begin));
    return true;
}

int action_index(const std::string& name) {
    for (int i = 0; i < PLAY_ACTIONS; i++)
        if (name == actionNames[static_cast<size_t>(i)]) return i;
    return -1;
}

// The lines of a file in this format: the key and value of each, with the
// line's number; false when the first line that is not a comment or blank
// is not "version = 1".
struct Entry {
    // Counts from 1, with comments and blank lines included, so a note names the line an editor
    // shows.
    int line;
    std::string key;
    std::string value;
};

bool read_entries(const std::string& text, std::vector<Entry>& entries) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool versioned = false;
    while (std::getline(in, line)) {
        number++;
        const std::string t = trimmed(line);
        if (t.empty() || t[0] == '#') continue;
        // The first = splits the line, so the value may hold another: "key.jump.1 = =" names the
        // key "=".
        const size_t equals = t.find('=');
        if (equals == std::string::npos) {
            if (!versioned) return false;
            entries.push_back({number, "", t});  // noted in its place among the others
            continue;
        }
        Entry e{number, trimmed(t.substr(0, equals)), trimmed(t.substr(equals + 1))};
        if (!versioned) {
            if (e.key != "version" || e.value != VERSION) return false;
            versioned = true;
            continue;
        }
        // A second version line lands here as an ordinary entry, and the parsers note it as
        // unknown.
        entries.push_back(std::move(e));
    }
    return versioned;
}

std::string note_of(const Entry& e, const std::string& what) {
    return "line " + std::to_string(e.line) + ": " + e.key + " = " + e.value + ": " + what;
}

// A line without a key and a value, which is noted and skipped.
bool unreadable(const Entry& e, std::vector<std::string>& notes) {
    // The key is empty for a line without =, and also for one that starts with it, such as "= 5".
    if (!e.key.empty()) return false;
    notes.push_back("line " + std::to_string(e.line) + ": no \"key = value\": skipped");
    return true;
}

// Slots count from 0 in the code and from 1 in the file: slot 1 of jump is "key.jump.2".
// key_slot() reads the name back.
std::string key_slot_name(int action, int slot) {
    return std::string("key.") + actionNames[static_cast<size_t>(action)] + "." + std::to_string(slot + 1);
}

// Common to both files. The parser and the value it fills travel as a function pointer and a void
// pointer, so the two passed in must agree on the type. Both parsers refuse a text before they
// write to the value, so after a refusal what the caller put there still stands.
std::vector<std::string> load(const std::string& path, size_t limit, const char* what,
                              bool (*parse)(const std::string&, void*, std::vector<std::string>&), void* value) {
    std::vector<std::string> notes;
    std::string text;
    const files::ReadResult read = files::read_file(path, limit, text);
    // No file yet is the normal state of a first start, so there is nothing to note.
    if (read.missing) return notes;
    std::vector<std::string> lines;
    if (read.ok && parse(text, value, lines)) {
        for (const std::string& l : lines) notes.push_back(path + ": " + l);
        return notes;
    }
    const std::string aside = path + ".bad";
    // Once renamed, the file is out of the way of the next store() to this path. When the rename
    // fails, the file stays in place and the note leaves that part out.
    const bool moved = std::rename(path.c_str(), aside.c_str()) == 0;
    notes.push_back(path + ": " + (read.ok ? std::string("not a file of ") + what : read.why) + ": " +
                    (moved ? "set aside as " + aside + ", " : std::string("")) + "the defaults are used");
    return notes;
}

bool parse_settings_any(const std::string& text, void* s, std::vector<std::string>& notes) {
    return parse_settings(text, *static_cast<Settings*>(s), notes);
}

bool parse_progress_any(const std::string& text, void* p, std::vector<std::string>& notes) {
    return parse_progress(text, *static_cast<Progress*>(p), notes);
}

// HOME counts when it is an absolute path; unset, empty or relative, it gives way to the folder in
// the user database.
std::string home_folder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return "";
}

// With the variable set to /x the result is /x/brakkel; without it, a home of /h and a fallback of
// .config give /h/.config/brakkel.
std::string xdg_folder(const char* variable, const char* fallback) {
    if (const char* dir = std::getenv(variable); dir && dir[0] == '/') return std::string(dir) + "/brakkel";
    const std::string home = home_folder();
    return home.empty() ? "" : home + "/" + fallback + "/brakkel";
}

// Every folder of the path that is not there yet, private to the player as
// the XDG folders are.
bool make_folders(const std::string& folder, std::string& why) {
    // Starting the search at 1 skips the leading slash. "/a/b/c" is made as "/a", "/a/b" and, when
    // no slash is left, "/a/b/c" whole: parents must come first, since mkdir makes a single level.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            why = "cannot make the folder " + part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

const char* renderer_name(Renderer r) { return RENDERER_NAMES[static_cast<int>(r)]; }

bool parse_renderer(const std::string& name, Renderer& r) {
    for (int i = 0; i < 3; i++)
        if (name == RENDERER_NAMES[i]) {
            r = static_cast<Renderer>(i);
            return true;
        }
    return false;
}

// A plain Settings has no keys bound. This is the state to hand to load_settings(), because the
// parser changes just what the file names.
Settings default_settings() {
    Settings s;
    for (const DefaultBinding& d : defaults) {
        const size_t a = static_cast<size_t>(d.action);
        for (int k = 0; k < KEYS_PER_ACTION; k++) s.keys[a][static_cast<size_t>(k)] = d.keys[k];
        s.padButtons[a] = d.button;
    }
    return s;
}

// These limits follow from the file's format: a line break would split the entry, and a blank at
// either end would be lost to trimmed() on reading.
bool valid_key_name(const std::string& name) {
    if (name.empty() || name.size() > MAX_KEY_NAME || name.front() == ' ' || name.back() == ' ') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

// An empty name matches nothing, since "" marks a free slot. On false, action and slot are not
// written.
bool key_bound(const Settings& s, const std::string& name, PlayAction& action, int& slot) {
    for (int a = 0; a < PLAY_ACTIONS; a++)
        for (int k = 0; k < KEYS_PER_ACTION; k++)
            if (!name.empty() && s.keys[static_cast<size_t>(a)][static_cast<size_t>(k)] == name) {
                action = static_cast<PlayAction>(a);
                slot = k;
                return true;
            }
    return false;
}

// False has two causes: a bad slot or name, which leaves clash unwritten, and a key held by
// another action, which sets it. A caller that reports the clash must rule out the first. Whatever
// key the slot held before is replaced.
bool bind_key(Settings& s, PlayAction action, int slot, const std::string& name, PlayAction& clash) {
    if (slot < 0 || slot >= KEYS_PER_ACTION || !valid_key_name(name)) return false;
    std::array<std::string, KEYS_PER_ACTION>& keys = s.keys[static_cast<size_t>(action)];
    PlayAction holder;
    int holderSlot = 0;
    if (key_bound(s, name, holder, holderSlot)) {
        if (holder != action) {
            clash = holder;
            return false;
        }
        // Must come before the write below: when the key is already in this very slot, clearing it
        // afterwards would leave the slot empty.
        keys[static_cast<size_t>(holderSlot)].clear();
    }
    keys[static_cast<size_t>(slot)] = name;
    return true;
}

// NO_BUTTON is exempt from the clash check, so several actions can be without a button. As in
// bind_key(), a value out of range gives false without setting clash.
bool bind_pad_button(Settings& s, PlayAction action, int button, PlayAction& clash) {
    if (button < NO_BUTTON || button > MAX_PAD_BUTTON) return false;
    for (int a = 0; a < PLAY_ACTIONS; a++)
        if (button != NO_BUTTON && a != static_cast<int>(action) && s.padButtons[static_cast<size_t>(a)] == button) {
            clash = static_cast<PlayAction>(a);
            return false;
        }
    s.padButtons[static_cast<size_t>(action)] = button;
    return true;
}

namespace {

// "key.ACTION.N": the action and the slot (N - 1); false for any other key.
bool key_slot(const std::string& k, int& action, int& slot) {
    // Seven characters are the least that "key.", a name, a dot and a digit take, and they keep
    // the subtractions below from wrapping. In "key.jump.2" the name is the 10 - 6 = 4 characters
    // from position 4, and '2' - '1' gives slot 1. "key.jump.12" fails, having no dot before its
    // last character.
    if (k.compare(0, 4, "key.") != 0 || k.size() < 7 || k[k.size() - 2] != '.') return false;
    action = action_index(k.substr(4, k.size() - 6));
    slot = k.back() - '1';
    return action >= 0 && slot >= 0 && slot < KEYS_PER_ACTION;
}

// "pad.ACTION": the action; -1 for any other key.
int pad_action(const std::string& k) { return k.compare(0, 4, "pad.") == 0 ? action_index(k.substr(4)) : -1; }

// "none" is a good value and gives NO_BUTTON. A bad one leaves NO_BUTTON in button too, so the
// return value must be checked.
bool pad_value(const std::string& value, int& button) {
    button = NO_BUTTON;
    return value == "none" || parse_number(value, 0, MAX_PAD_BUTTON, button);
}

// The bindings a file names with a good value replace the defaults there
// before any is bound: a file that binds left to Space and jump to another
// key reads the same whatever the order of its lines.
void clear_named_bindings(const std::vector<Entry>& entries, Settings& s) {
    // An entry with a bad value is passed over here, so its default stays bound and still blocks
    // other actions from taking that key or button.
    for (const Entry& e : entries) {
        int action = 0;
        int slot = 0;
        int button = 0;
        if (key_slot(e.key, action, slot) && (e.value == "none" || valid_key_name(e.value)))
            s.keys[static_cast<size_t>(action)][static_cast<size_t>(slot)].clear();
        else if ((action = pad_action(e.key)) >= 0 && pad_value(e.value, button))
            s.padButtons[static_cast<size_t>(action)] = NO_BUTTON;
    }
}

// A binding the file asked for in vain: the default, unless another action
// has it by now.
void keep_default_key(Settings& s, int action, int slot) {
    PlayAction clash;
    const char* key = defaults[action].keys[slot];
    // The refusal is ignored on purpose of the rule above: if left and jump both ask for space,
    // left, read first, gets it, and jump finds its default space taken too and keeps an empty
    // slot.
    if (*key) bind_key(s, static_cast<PlayAction>(action), slot, key, clash);
}

}  // namespace

// Works in two passes over the entries: the first empties the bindings the file names, the second
// binds them in file order, so of two actions asking for one key the earlier line wins. It returns
// false before touching s, and expects s to hold the defaults.
bool parse_settings(const std::string& text, Settings& s, std::vector<std::string>& notes) {
    std::vector<Entry> entries;
    if (!read_entries(text, entries)) return false;
    clear_named_bindings(entries, s);
    for (const Entry& e : entries) {
        if (unreadable(e, notes)) continue;
        const std::string& k = e.key;
        int action = 0;
        int slot = 0;
        bool ok = true;
        PlayAction clash = PlayAction::left;
        if (k == "music_volume") {
            ok = parse_number(e.value, 0, MAX_VOLUME, s.musicVolume);
        } else if (k == "sound_volume") {
            ok = parse_number(e.value, 0, MAX_VOLUME, s.soundVolume);
        } else if (k == "fullscreen") {
            ok = parse_yes_no(e.value, s.fullscreen);
        } else if (k == "scale") {
            // 0 is written as "auto", so the number 0 itself is refused.
            if (e.value == "auto") s.scale = 0;
            else ok = parse_number(e.value, 1, MAX_SCALE, s.scale);
        } else if (k == "renderer") {
            ok = parse_renderer(e.value, s.renderer);
        } else if (k == "fill_screen") {
            ok = parse_yes_no(e.value, s.fillScreen);
        } else if (key_slot(k, action, slot)) {
            // clear_named_bindings() has emptied the slot already.
            if (e.value == "none") continue;
            // Checked before bind_key() so that a refusal there can mean just a clash, and the
            // note can name the action in clash.
            if (!valid_key_name(e.value)) {
                notes.push_back(note_of(e, "not a key name: skipped"));
            } else if (!bind_key(s, static_cast<PlayAction>(action), slot, e.value, clash)) {
                notes.push_back(note_of(e, std::string("the key is ") + actionNames[static_cast<size_t>(clash)] +
                                               "'s already: skipped"));
                keep_default_key(s, action, slot);
            }
            continue;
        } else if ((action = pad_action(k)) >= 0) {
            int button = NO_BUTTON;
            if (!pad_value(e.value, button)) {
                notes.push_back(note_of(e, "not a button from 0 to 31: the default is kept"));
            } else if (!bind_pad_button(s, static_cast<PlayAction>(action), button, clash)) {
                notes.push_back(note_of(e, std::string("the button is ") + actionNames[static_cast<size_t>(clash)] +
                                               "'s already: skipped"));
                // The button was cleared in the first pass, so the default has to be bound again;
                // if another action has it by now, this one stays without.
                bind_pad_button(s, static_cast<PlayAction>(action), defaults[action].button, clash);
            }
            continue;
        } else {
            notes.push_back(note_of(e, "unknown: skipped"));
            continue;
        }
        // The parsers above left the setting untouched on failure, so the default really is still
        // there. The binding branches write their own notes and do not get here.
        if (!ok) notes.push_back(note_of(e, "not a value it can have: the default is kept"));
    }
    return true;
}

// Written from Settings alone, so comments and unknown lines a player added to the file are not
// carried over.
std::string format_settings(const Settings& s) {
    std::string out = SETTINGS_HEADER;
    out += std::string("version = ") + VERSION + "\n";
    out += "music_volume = " + std::to_string(s.musicVolume) + "\n";
    out += "sound_volume = " + std::to_string(s.soundVolume) + "\n";
    out += std::string("fullscreen = ") + (s.fullscreen ? "yes" : "no") + "\n";
    out += "scale = " + (s.scale ? std::to_string(s.scale) : std::string("auto")) + "\n";
    out += std::string("renderer = ") + renderer_name(s.renderer) + "\n";
    out += std::string("fill_screen = ") + (s.fillScreen ? "yes" : "no") + "\n";
    for (int a = 0; a < PLAY_ACTIONS; a++)
        for (int k = 0; k < KEYS_PER_ACTION; k++) {
            const std::string& key = s.keys[static_cast<size_t>(a)][static_cast<size_t>(k)];
            // Free slots are written as "none" rather than left out: a slot the file does not name
            // would come back with its default key.
            out += key_slot_name(a, k) + " = " + (key.empty() ? "none" : key) + "\n";
        }
    for (int a = 0; a < PLAY_ACTIONS; a++) {
        const int b = s.padButtons[static_cast<size_t>(a)];
        out += std::string("pad.") + actionNames[static_cast<size_t>(a)] + " = " +
               (b == NO_BUTTON ? "none" : std::to_string(b)) + "\n";
    }
    return out;
}

// ---------------------------------------------------------------------------
// Progress and records
// ---------------------------------------------------------------------------

const LevelRecord* find_record(const Progress& p, const LevelKey& level) {
    // Path and hash must both match, so a level whose bytes changed starts a new record. The
    // pointer returned is into the vector and holds until records are added.
    for (const LevelRecord& r : p.records)
        if (r.level.path == level.path && r.level.hash == level.hash) return &r;
    return nullptr;
}

// Returns false with nothing changed when the level is new and the list is full. Otherwise the
// return value comes from comparing the record with a copy taken before the update.
bool note_result(Progress& p, const LevelKey& level, const LevelResult& result) {
    LevelRecord* record = const_cast<LevelRecord*>(find_record(p, level));
    if (!record) {
        if (p.records.size() >= MAX_RECORDS) return false;
        p.records.push_back(LevelRecord{level});
        record = &p.records.back();
    }
    const LevelRecord before = *record;
    // Has to run before finished is updated: bestTicks is 0 until the first finish, and no time
    // would beat that. A first finish in 2400 ticks is taken as it is, a later 2600 changes
    // nothing, and 2200 replaces it.
    if (result.finished && (!record->finished || result.ticks < record->bestTicks)) record->bestTicks = result.ticks;
    record->finished = record->finished || result.finished;
    // Coins and rings count from an unfinished go too; coinsTotal is simply the latest.
    if (result.coins > record->coins) record->coins = result.coins;
    record->coinsTotal = result.coinsTotal;
    if (result.rings > record->rings) record->rings = result.rings;
    return before.finished != record->finished || before.bestTicks != record->bestTicks ||
           before.coins != record->coins || before.coinsTotal != record->coinsTotal || before.rings != record->rings;
}

// Adds to the records already in p, so p should come in empty. A bad line costs just that line; a
// missing or different version refuses the whole text before p is touched.
bool parse_progress(const std::string& text, Progress& p, std::vector<std::string>& notes) {
    std::vector<Entry> entries;
    if (!read_entries(text, entries)) return false;
    for (const Entry& e : entries) {
        if (unreadable(e, notes)) continue;
        if (e.key == "last_level") {
            // 0 is accepted, being what format_progress() writes when there is no last level.
            if (!parse_number(e.value, 0, MAX_LEVEL_NUMBER, p.lastLevel))
                notes.push_back(note_of(e, "not a level from 1 to 999: the default is kept"));
            continue;
        }
        if (e.key != "record") {
            notes.push_back(note_of(e, "unknown: skipped"));
            continue;
        }
        // The path may hold blanks: the six fields after it are counted from the end.
        std::vector<std::string> fields;
        // The fields come out in reverse: "map/my level.txt ab12 yes 2400 7 9 2" leaves the path
        // "map/my level.txt", with rings 2 in fields[0], then 9, 7, 2400, "yes" and the hash in
        // fields[5].
        std::string path = e.value;
        while (fields.size() < 6 && split_last_word(path, fields)) {
        }
        LevelRecord r;
        r.level.path = path;
        const bool read = fields.size() == 6 && !path.empty() && parse_yes_no(fields[4], r.finished) &&
                          parse_number(fields[3], 0, 999999999, r.bestTicks) &&
                          parse_number(fields[2], 0, 999999999, r.coins) &&
                          parse_number(fields[1], 0, 999999999, r.coinsTotal) && parse_number(fields[0], 0, 3, r.rings);
        // A finished level must have a time above 0 and an unfinished one must have 0; a line
        // where the two disagree is not taken.
        if (!read || r.finished != (r.bestTicks > 0)) {
            notes.push_back(note_of(e, "not a record: skipped"));
            continue;
        }
        r.level.hash = fields[5];
        // The first record of a level wins, and find_record() is asked again below to tell a
        // duplicate from a full list.
        if (find_record(p, r.level) || p.records.size() >= MAX_RECORDS) {
            notes.push_back(note_of(e, find_record(p, r.level) ? "a second record of the level: skipped"
                                                                : "more records than are kept: skipped"));
            continue;
        }
        p.records.push_back(std::move(r));
    }
    return true;
}

// The order of the fields is the one parse_progress() counts back from the end, so a change here
// needs the same change in its indexes.
std::string format_progress(const Progress& p) {
    std::string out = PROGRESS_HEADER;
    out += std::string("version = ") + VERSION + "\n";
    out += "last_level = " + std::to_string(p.lastLevel) + "\n";
    for (const LevelRecord& r : p.records)
        out += "record = " + r.level.path + " " + r.level.hash + " " + (r.finished ? "yes" : "no") + " " +
               std::to_string(r.bestTicks) + " " + std::to_string(r.coins) + " " + std::to_string(r.coinsTotal) +
               " " + std::to_string(r.rings) + "\n";
    return out;
}

// Two ticks make a centisecond, and an odd tick is dropped: 12345 ticks are 6172 centiseconds,
// shown as 1:01.72.
std::string time_text(int ticks) {
    const long long centiseconds = static_cast<long long>(ticks) / 2;  // a tick is 5 ms
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%02lld", centiseconds / 6000, centiseconds / 100 % 60,
                  centiseconds % 100);
    return text;
}

// ---------------------------------------------------------------------------
// The files
// ---------------------------------------------------------------------------

bool make_folder(const std::string& folder, std::string& why) { return make_folders(folder, why); }

std::string config_folder() { return xdg_folder("XDG_CONFIG_HOME", ".config"); }
std::string data_folder() { return xdg_folder("XDG_DATA_HOME", ".local/share"); }

std::vector<std::string> load_settings(const std::string& path, Settings& s) {
    return load(path, MAX_SETTINGS_BYTES, "settings", parse_settings_any, &s);
}

std::vector<std::string> load_progress(const std::string& path, Progress& p) {
    return load(path, MAX_PROGRESS_BYTES, "progress", parse_progress_any, &p);
}

bool store(const std::string& path, const std::string& text, std::string& why) {
    const size_t slash = path.rfind('/');
    // A path without a slash is in the current folder, and one whose last slash is the first
    // character is in the root; neither needs a folder made.
    if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash), why)) return false;
    if (files::save_file(path, text, why)) return true;
    // The reason from save_file() gets the path put before it; the one from make_folders() names
    // its folder already.
    why = path + " " + why;
    return false;
}

}  // namespace save
