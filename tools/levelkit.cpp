// The level tools' shared work: input scripts, replays and level checks.
#include "levelkit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "brakkel.h"
#include "checks.h"
#include "demo.h"

namespace levelkit {

// ---------------------------------------------------------------------------
// Input scripts
// ---------------------------------------------------------------------------

namespace {

struct ButtonName {
    const char* name;
    Button button;
};

// The words are matched exactly, lower case included, so "Jump" is an unknown button. A new button
// needs its entry here before a script can name it.
constexpr ButtonName buttonNames[] = {
    {"left", Button::left},   {"up", Button::up},     {"right", Button::right},
    {"down", Button::down},   {"jump", Button::jump}, {"bomb", Button::bomb},
    {"shot", Button::shot},   {"teleport", Button::teleport},
};

// Leaves button untouched when the word is not in the table, so the caller may read it only after
// true.
bool find_button(const std::string& word, Button& button) {
    for (const ButtonName& b : buttonNames) {
        if (word == b.name) {
            button = b.button;
            return true;
        }
    }
    return false;
}

// Ticks beyond this (about 14 hours of play) are refused, and so is a line
// that repeats more often than this; both keep sums and the run bounded.
constexpr int MAX_TICK = 10000000;
constexpr int MAX_REPEATS = 100000;

// A count of ticks: digits only, small enough to add margins to.
bool read_count(const std::string& word, int& value) {
    // Seven digits at most keep atoi in range. The largest value is 9999999, and adding it to a
    // tick of at most MAX_TICK gives 19999999, far below an int's limit.
    if (word.empty() || word.size() > 7) return false;
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = std::atoi(word.c_str());
    return true;
}

// Everything from '#' on is a comment. Without one, find returns npos and substr takes the whole
// line. A blank or comment-only line gives no words, which parse_script must skip because
// parse_line reads w[0] at once. A carriage return counts as white space here, so CRLF scripts
// read the same.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// One script line: "TIME VERB [BUTTON...] [TICKS] [every N until T]"; false
// with a message.
bool parse_line(std::vector<std::string> w, int lineNo, int& previous, Script& script,
                std::vector<ScriptEvent>& events, std::string& message) {
    const bool relative = w[0][0] == '+';
    int t = 0;
    if (!read_count(relative ? w[0].substr(1) : w[0], t)) {
        message = "'" + w[0] + "' is not a tick (a number, or +number after the previous line)";
        return false;
    }
    // previous has already passed the MAX_TICK test, so the sum cannot overflow before the test
    // below. An absolute tick has at most seven digits and stays under MAX_TICK, so it is a
    // relative one that can be refused as too late.
    if (relative) t += previous;
    if (t > MAX_TICK) {
        message = "tick " + std::to_string(t) + " is later than " + std::to_string(MAX_TICK);
        return false;
    }
    // An equal tick is fine: several lines may act on the same tick, and their events keep the
    // order of the lines.
    if (t < previous) {
        message = "tick " + std::to_string(t) + " comes before the previous line's " +
                  std::to_string(previous);
        return false;
    }
    // Moved on before the action is looked at, so a line with a valid tick but a bad action is
    // still the base for the next "+number". For a repeated line the base is its first tick, not
    // T: after "10 tap jump every 20 until 50", "+5" means tick 15.
    previous = t;
    if (w.size() < 2) {
        message = "a tick needs an action: press, release, hold, tap or end";
        return false;
    }
    // "... every N until T" repeats the line's action from its tick to T.
    int every = 0;
    int until = t;
    const size_t n = w.size();
    // Six words are the least: tick, verb and the four of the suffix. In "10 tap jump every 20
    // until 50" n is 7, so "every" is w[3], 20 is w[4], "until" is w[5] and 50 is w[6].
    if (n >= 6 && w[n - 4] == "every" && w[n - 2] == "until") {
        if (!read_count(w[n - 3], every) || every < 1 || !read_count(w[n - 1], until) ||
            until < t) {
            message = "'every N until T' needs N of at least 1 and T not before the line's tick";
            return false;
        }
        // The action runs (until - t) / every + 1 times, as both ends count. From tick 0 with N =
        // 1, T = 99999 gives exactly 100000 runs and passes, while T = 100000 is refused.
        if ((until - t) / every >= MAX_REPEATS) {
            message = "'every N until T' repeats more than " + std::to_string(MAX_REPEATS) + " times";
            return false;
        }
        // Cuts the suffix off, so that the recursive calls below get a shorter line and come to an
        // end.
        w.resize(n - 4);
    }
    const std::string& verb = w[1];
    if (every > 0 && verb == "end") {
        message = "'end' cannot repeat";
        return false;
    }
    // T itself is included when the steps land on it: "10 tap jump every 20 until 50" acts at 10,
    // 30 and 50.
    if (every > 0) {
        // Each repetition is the same line at a later tick.
        for (int at = t; at <= until; at += every) {
            std::vector<std::string> once = w;
            once[0] = std::to_string(at);
            // A copy takes the place of previous in the call. It equals the line's tick, so the
            // order test passes, and the caller's previous stays at the first tick.
            int from = at;
            // Stops at the first repetition that fails, so a bad line gives one message and not
            // one for each repetition.
            if (!parse_line(once, lineNo, from, script, events, message)) return false;
        }
        return true;
    }
    if (verb == "end") {
        if (w.size() != 2) {
            message = "'end' takes nothing after it";
            return false;
        }
        // An "end" can lengthen the run but not cut it short: parse_script later raises endTick to
        // the last event's tick if that is later.
        script.endTick = std::max(script.endTick, t);
        return true;
    }

    Button button;
    if (verb == "press" || verb == "release") {
        if (w.size() < 3) {
            message = "'" + verb + "' needs a button";
            return false;
        }
        // One line may name several buttons. They become separate events on the same tick, in the
        // order written.
        for (size_t i = 2; i < w.size(); i++) {
            if (!find_button(w[i], button)) {
                message = "unknown button '" + w[i] + "'";
                return false;
            }
            events.push_back({t, verb == "press", button, lineNo});
        }
        return true;
    }
    if (verb == "tap" || verb == "hold") {
        // The counts include the tick and the verb: "10 tap jump" has 3 words, "10 hold right 20"
        // has 4.
        const size_t want = verb == "tap" ? 3 : 4;
        if (w.size() != want) {
            message = verb == "tap" ? "'tap' needs one button" : "'hold' needs a button and a number of ticks";
            return false;
        }
        if (!find_button(w[2], button)) {
            message = "unknown button '" + w[2] + "'";
            return false;
        }
        // A tap is a hold of one tick.
        int length = 1;
        if (verb == "hold" && (!read_count(w[3], length) || length < 1)) {
            message = "'" + w[3] + "' is not a number of ticks of at least 1";
            return false;
        }
        events.push_back({t, true, button, lineNo});
        // The release falls on the first tick without the button: "10 hold right 20" presses at 10
        // and releases at 30, so ticks 10 to 29 run with it held.
        events.push_back({t + length, false, button, lineNo});
        return true;
    }
    message = "unknown action '" + verb + "' (press, release, hold, tap or end)";
    return false;
}

}  // namespace

// Reads on after a bad line, so one pass reports the errors of the whole script. The script is
// filled from what could be read even when the result is false. Errors are appended and the result
// is errors.empty(), so the list has to be empty on entry.
bool parse_script(const std::string& text, Script& script, std::vector<ScriptError>& errors) {
    script = Script{};
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    int lineNo = 0;
    int previous = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines count too, so the numbers match what a text editor shows.
        lineNo++;
        const std::vector<std::string> w = words_of(line);
        if (w.empty()) continue;
        std::string message;
        if (!parse_line(w, lineNo, previous, script, events, message))
            errors.push_back({lineNo, message});
    }
    // A hold's release may fall after later lines' presses.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.tick < b.tick; });
    // The sort is stable because run_replay applies events of one tick in list order. With "10
    // hold left 5" followed by "15 press right", the release of left at 15 stays ahead of the
    // press of right.
    script.events = std::move(events);
    for (const ScriptEvent& e : script.events) script.endTick = std::max(script.endTick, e.tick);
    return errors.empty();
}

// ---------------------------------------------------------------------------
// Replays
// ---------------------------------------------------------------------------

namespace {

constexpr int DIR_NEVER = -2;  // the main loop's first passed direction: no direction at all

// Indexed by sound id, so the order has to follow the SND_ constants; note_sound looks up ids
// below SND_MUSIC.
constexpr const char* soundNames[] = {
    "coin",   "jump",     "trampoline", "shoot",    "spin",   "start",   "powerup",
    "checkpoint", "ring or game over", "hurt", "bomb", "empty", "teleport", "locked",
    "key",    "door",     "music",
};

// What note_sound and run_replay share during a replay. The counts of coins and rings cover the
// current tick; levelReplaced, once set, stays set until the next replay starts.
struct Tally {
    bool levelReplaced = false;  // the exit has loaded the next level
    int coins = 0;
    int rings = 0;
    int tick = 0;
    // Null when nothing is to be traced. The stream belongs to the caller and is not closed here.
    std::FILE* trace = nullptr;
};

// A single record, because note_sound gets nothing but an id. Two replays therefore cannot run at
// the same time.
Tally tally;

// The main loop's key handling: a press sets the held direction, a release
// clears it only when it is the one held. The script's buttons are the first
// of a demo's inputs, in the same order.
void apply_event(const ScriptEvent& e, int& held) {
    apply_demo_event({e.tick, e.press, static_cast<DemoInput>(e.button)}, held);
}

// The game counts the hero's invulnerability down once per drawn frame; a
// replay draws one frame per tick, the shortest protection a player gets.
void count_down_invulnerability() {
    if (game.player.invuln > 0) game.player.invuln--;
}

int rings_held() { return game.rings[0] + game.rings[1] + game.rings[2]; }

void trace_player(std::FILE* out, int tick) {
    const Actor& p = game.player;
    std::fprintf(out, "%6d  x %5d  y %5d  vx %5d  vy %5d  coins %d/%d  health %d\n", tick, p.x,
                 p.y, p.vx, p.vy, game.coins, game.coinsTotal, p.health);
}

}  // namespace

// The program's play_sound has to pass its ids on to this function, or run_replay misses the coins
// and rings picked up in the tick that reaches the exit.
void note_sound(int id) {
    // The music sound is taken as the sign that the next level has been loaded.
    if (id == SND_MUSIC) tally.levelReplaced = true;
    if (tally.trace && id >= 0 && id < SND_MUSIC)
        std::fprintf(tally.trace, "%6d  %s\n", tally.tick, soundNames[id]);
    // From here on sounds belong to the next level and must not count for the one just finished.
    // They are still traced, as that happens above.
    if (tally.levelReplaced) return;
    if (id == SND_COIN) tally.coins++;
    // This sound is not for rings alone (see its name in the table), so run_replay caps the sum at
    // three.
    if (id == SND_END) tally.rings++;
}

// Plays the script on the global game record, which must already hold the level: nothing here
// loads or resets it. The events must be sorted by tick, as parse_script leaves them.
ReplayOutcome run_replay(const Script& script, const ReplayOptions& options) {
    ReplayOutcome out;
    tally = Tally{};
    // Needs a positive interval as well as a stream. This also keeps the modulo by traceEvery
    // below from dividing by zero.
    tally.trace = options.traceEvery > 0 ? options.trace : nullptr;

    int held = DIR_NONE;
    int passed = DIR_NEVER;
    size_t next = 0;
    // The last tick run is limit - 1: endTick 30 with a margin of 50 runs ticks 0 to 79. An event
    // on endTick itself is applied when the margin is at least 1.
    const int limit = script.endTick + options.margin;
    int tick = 0;
    for (; tick < limit; tick++) {
        tally.tick = tick;
        // The game takes one event per frame and passes a changed direction on
        // before the next event: "press down" then "press bomb" throws down.
        while (next < script.events.size() && script.events[next].tick == tick) {
            apply_event(script.events[next++], held);
            if (held != passed) {
                set_player_direction(held);
                passed = held;
            }
        }
        // True on the first tick at most, when no event has passed a direction yet. The game is
        // then told once that no key is held.
        if (passed == DIR_NEVER) {
            set_player_direction(held);
            passed = held;
        }

        // Taken before the tick, because a tick that reaches the exit has replaced the level's
        // figures by the time it returns.
        const int coinsBefore = game.coins;
        const int coinsTotalBefore = game.coinsTotal;
        const int ringsBefore = rings_held();
        const int healthBefore = game.player.health;
        tally.coins = tally.rings = 0;

        next_frame_tick();
        count_down_invulnerability();

        if (game.pendingScreen == SCREEN_LEVELOVER) {
            // The tick has already built the next level: count what the exit saw.
            out.exitReached = true;
            // With 12 coins before the tick and one coin sound before the next level loads, the
            // result is 13.
            out.coins = coinsBefore + tally.coins;
            out.coinsTotal = coinsTotalBefore;
            out.rings = std::min(3, ringsBefore + tally.rings);
            out.health = healthBefore;
            // The break skips the loop's own increment, so this tick is counted here: an exit
            // reached in tick 99 gives 100 ticks.
            tick++;
            break;
        }
        if (game.pendingScreen == SCREEN_GAMEOVER) {
            out.gameOver = true;
            out.deaths++;
            tick++;
            break;
        }
        if (game.pendingScreen == SCREEN_GETREADY) {
            // What the main loop does after "Get Ready...": the held key stays
            // held, but the hero only moves once a direction changes.
            if (tally.trace) std::fprintf(tally.trace, "%6d  died, back at the checkpoint\n", tick);
            // Cleared so that the next tick does not count the same death again. held and passed
            // are left alone, so no direction is passed on until an event changes held.
            game.pendingScreen = SCREEN_NONE;
            game.inputDir = DIR_NONE;
            out.deaths++;
        }
        if (tally.trace && tick % options.traceEvery == 0) trace_player(tally.trace, tick);
    }
    out.ticks = tick;
    // Without an exit the game record still describes the level played, so its figures can be read
    // directly.
    if (!out.exitReached) {
        out.coins = game.coins;
        out.coinsTotal = game.coinsTotal;
        out.rings = rings_held();
        out.health = game.player.health;
    }
    out.score = game.score;
    out.lives = game.lives;
    out.ammo = game.ammo;
    // The stream may be closed after the return, so a later note_sound must not find it here.
    tally.trace = nullptr;
    return out;
}

// ---------------------------------------------------------------------------
// Level checks
// ---------------------------------------------------------------------------

namespace {

// In a level's text these two start a comment and a setting, both of which run to the end of the
// line.
constexpr int QUOTE = '"';
constexpr int EQUALS = '=';

}  // namespace

std::vector<std::string> check_level(const unsigned char* data, size_t size) {
    std::vector<std::string> reports;
    for (const levelchecks::Problem& p : levelchecks::check_level(data, size)) reports.push_back(p.text);
    return reports;
}

// Lists the characters that stand for a tile but occur in none of the levels, in the order of
// tileProp. No levels at all gives every such character.
std::string unused_characters(const std::vector<std::vector<unsigned char>>& levels) {
    // Builds the lookup tables read below. It also starts the game record afresh, so this must not
    // be called in the middle of a replay.
    new_game();
    std::array<bool, 256> used{};
    for (const std::vector<unsigned char>& level : levels) {
        // Starts anew for each level, so a last line without a line end does not hide the next
        // level's first line.
        bool skip = false;  // inside a comment or a setting
        for (unsigned char b : level) {
            if (b == '\n' || b == '\r') skip = false;
            else if (b == QUOTE || b == EQUALS) skip = true;
            else if (!skip) used[b] = true;
        }
    }
    std::string unused;
    for (const TileProp& p : tileProp) {
        const int ch = p.ch;
        // Passes over characters that place no tile and those some level uses. The search in
        // unused keeps a character shared by several entries from being listed twice. ch indexes
        // both tables, so it has to lie within 0 to 255.
        if (mapCharToTile[ch] < 0 || used[ch] || unused.find(static_cast<char>(ch)) != std::string::npos)
            continue;
        unused += static_cast<char>(ch);
    }
    return unused;
}

// ---------------------------------------------------------------------------
// Tips
// ---------------------------------------------------------------------------

namespace {

// Where text.cpp draws the panel and a tip's icon.
constexpr int PANEL_LEFT = 25;
constexpr int PANEL_TOP = 25;
constexpr int PANEL_RIGHT = PANEL_LEFT + 430;   // first column past the panel
constexpr int PANEL_BOTTOM = PANEL_TOP + 222;   // first row below it
constexpr int ICON_X = 27;
// From here 62 rows are left above PANEL_BOTTOM (247), so an icon of 3 cells (48) fits and one of
// 4 (64) does not. To the right there are 428 columns, enough for 26 cells.
constexpr int ICON_Y = 185;
constexpr int CELL = 16;

// Bytes outside printable ASCII are written as hex, such as \xe9, to keep reports readable. The
// cast to unsigned char matters where char is signed: without it, 0xe9 would be widened to
// ffffffe9.
std::string quoted(char c) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
        return buf;
    }
    return std::string("'") + c + "'";
}

}  // namespace

// Looks at the lines that start with an apostrophe, whose second character names the icon's
// object; other lines have no icon and pass. Calls new_game for the lookup tables, which resets
// the game record.
std::vector<std::string> check_tips(const std::string& text) {
    new_game();
    std::vector<std::string> reports;
    size_t start = 0;
    for (int lineNo = 1; start < text.size(); lineNo++) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string tip = text.substr(start, end - start);
        // Drops a carriage return and whatever follows it, so CRLF files do not give a false
        // report.
        tip = tip.substr(0, tip.find('\r'));
        start = end + 1;
        if (tip.empty() || tip[0] != '\'') continue;

        const std::string at = "line " + std::to_string(lineNo) + ": ";
        if (tip.size() < 2) {
            reports.push_back(at + "an apostrophe and no object character");
            continue;
        }
        const int tile = ch_to_tile(static_cast<unsigned char>(tip[1]));
        const TileProp* p = tile_to_prop(tile);
        if (tile < 0 || !p) {
            reports.push_back(at + quoted(tip[1]) + " names no object: no icon, the text moved right");
            continue;
        }
        // A tip that ends right after its icon's character is accepted.
        if (tip.size() > 2 && tip[2] != ' ')
            reports.push_back(at + "no space after the icon's " + quoted(tip[1]) +
                              ": the tip's text loses its first letter " + quoted(tip[2]));
        // right and bottom are the first column and row past the icon, so touching the panel's
        // limit still fits. An icon 4 cells high has bottom 185 + 64 = 249, over 247, and is
        // reported as reaching y 248.
        const int right = ICON_X + CELL * p->cols;
        const int bottom = ICON_Y + CELL * p->rows;
        if (right > PANEL_RIGHT || bottom > PANEL_BOTTOM)
            reports.push_back(at + "the icon of " + quoted(tip[1]) + " (" + std::to_string(p->cols) +
                              " x " + std::to_string(p->rows) + " cells) reaches to x " +
                              std::to_string(right - 1) + ", y " + std::to_string(bottom - 1) +
                              ", out of the panel (x " + std::to_string(PANEL_LEFT) + ".." +
                              std::to_string(PANEL_RIGHT - 1) + ", y " + std::to_string(PANEL_TOP) +
                              ".." + std::to_string(PANEL_BOTTOM - 1) + ")");
    }
    return reports;
}

namespace {

// The lines of a tips file as the game counts them: one for each line feed,
// and the text after the last one if there is any.
std::vector<std::string> tip_lines(const std::string& text) {
    // Blank lines are kept, so that index i means the same line in both files. "a\n\nb" gives
    // three lines, "a\n" one, and an empty text none.
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        lines.push_back(line.substr(0, line.find('\r')));
        start = end + 1;
    }
    return lines;
}

// Gives the apostrophe and the object character, or an empty string when there is no icon. A lone
// apostrophe counts as none, so a result that is not empty has a character at [1].
std::string icon_of(const std::string& tip) {
    return tip.size() >= 2 && tip[0] == '\'' ? tip.substr(0, 2) : "";
}

}  // namespace

std::vector<std::string> check_touch_tips(const std::string& tips, const std::string& touch) {
    std::vector<std::string> reports;
    const std::vector<std::string> words = tip_lines(tips);
    const std::vector<std::string> touchWords = tip_lines(touch);
    if (words.size() != touchWords.size())
        reports.push_back(std::to_string(touchWords.size()) + " touch wordings for " + std::to_string(words.size()) +
                          " tips: the game shows none of them");
    // Compares the lines both files have even when the counts differ. A line missing in the middle
    // of one file therefore shifts the pairs after it and can bring further reports.
    for (size_t i = 0; i < words.size() && i < touchWords.size(); i++) {
        const std::string icon = icon_of(words[i]);
        const std::string touchIcon = icon_of(touchWords[i]);
        if (icon != touchIcon)
            reports.push_back("line " + std::to_string(i + 1) + ": the touch wording's icon is " +
                              (touchIcon.empty() ? "none" : quoted(touchIcon[1])) + ", the tip's " +
                              (icon.empty() ? "none" : quoted(icon[1])));
    }
    // The touch wordings must also pass the rules for ordinary tips. The prefix tells these
    // reports from those on the tips file.
    for (const std::string& r : check_tips(touch)) reports.push_back("touch wording, " + r);
    return reports;
}

}  // namespace levelkit
