// Demos: their text format, their inputs, and their headless playback.
//
// A demo is a replay script with what a session needs besides its inputs:
//
//   demo 1                               # the format's version
//   start 1                              # the level the game started at
//   level-file /home/me/try.txt
//   level map/level001.txt 9c1e...
//   frames 0 3*40 2                      # the ticks of successive drawn frames;
//                                        # N*T is N frames of T ticks each
//   123 press right                      # an input, taken at the start of the next frame,
//   frames 3*12 ...                      # before the tick of that number runs
//   4000 quit
//
// "level-file" names the one level file played, if there was one; each
// "level" line a level file loaded, with a hash of its bytes last. Their
// paths are taken as written, spaces and '#' too: no comment after them.
//
// Inputs use the replay scripts' words (press or release of left, up, right,
// down, jump, bomb, shot, teleport) and three of their own: restart, skip
// and quit.
#include "demo.h"

#include <array>
#include <cinttypes>
#include <cstring>
#include <sstream>

#include "brakkel.h"
#include "files.h"

namespace {

// The main loop's own input state: the held direction and the one passed on
// (none yet at first, so the first frame passes the held one on).
struct DemoHeld {
    int held = DIR_NONE;
    int passed = -2;
};

constexpr const char* DEMO_VERSION = "1";
constexpr std::array<const char*, 11> inputNames = {
    "left", "up", "right", "down", "jump", "bomb", "shot", "teleport", "restart", "skip", "quit",
};

bool pressed_only(DemoInput input) {
    return input == DemoInput::restart || input == DemoInput::skip || input == DemoInput::quit;
}

int direction_of(DemoInput input) {
    switch (input) {
    case DemoInput::left: return DIR_LEFT;
    case DemoInput::up: return DIR_UP;
    case DemoInput::right: return DIR_RIGHT;
    case DemoInput::down: return DIR_DOWN;
    default: return DIR_NONE;
    }
}

// The rest of a line after its first word, without the blanks around it.
std::string rest_of_line(const std::string& line, const std::string& first) {
    const size_t begin = line.find_first_not_of(" \t", line.find(first) + first.size());
    if (begin == std::string::npos) return "";
    return line.substr(begin, line.find_last_not_of(" \t\r") + 1 - begin);
}

bool parse_int(const std::string& word, int& value) {
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(word);
    return true;
}

}  // namespace

bool is_demo(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        if (word[0] == '#') {
            in.ignore(text.size(), '\n');
            continue;
        }
        return word == "demo";
    }
    return false;
}

std::string format_demo(const Demo& demo) {
    std::string out = "# Brakkel demo: play it with `brakkel --play FILE` or `replay FILE`.\n";
    out += std::string("demo ") + DEMO_VERSION + "\n";
    out += "start " + std::to_string(demo.startLevel) + "\n";
    if (!demo.levelFile.empty()) out += "level-file " + demo.levelFile + "\n";
    for (const DemoLevel& l : demo.levels) out += "level " + l.path + " " + l.hash + "\n";
    // Frames without inputs go as runs of equal ticks; a frame's inputs
    // come on lines of their own before it.
    std::string line;
    auto flush = [&] {
        if (!line.empty()) out += "frames" + line + "\n";
        line.clear();
    };
    const std::vector<DemoFrame>& frames = demo.frames;
    for (size_t i = 0; i < frames.size();) {
        if (!frames[i].events.empty()) flush();
        for (const DemoEvent& e : frames[i].events) {
            out += std::to_string(e.tick) + " ";
            if (!pressed_only(e.input)) out += e.press ? "press " : "release ";
            out += inputNames[static_cast<size_t>(e.input)];
            out += "\n";
        }
        size_t run = 1;
        while (i + run < frames.size() && frames[i + run].events.empty() && frames[i + run].ticks == frames[i].ticks)
            run++;
        line += " " + (run > 1 ? std::to_string(run) + "*" : "") + std::to_string(frames[i].ticks);
        if (line.size() > 70) flush();
        i += run;
    }
    flush();
    return out;
}

bool parse_demo(const std::string& text, Demo& demo, std::string& error) {
    demo = Demo{};
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool versioned = false;
    std::vector<DemoEvent> pending;
    int tick = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    std::string whole;
    while (std::getline(in, whole)) {
        number++;
        line = whole.substr(0, whole.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (!versioned) {
            if (w.size() != 2 || w[0] != "demo") return fail("not a demo (no \"demo 1\" line first)");
            if (w[1] != DEMO_VERSION) return fail("a demo of version " + w[1] + ", this game reads " + DEMO_VERSION);
            versioned = true;
        } else if (w[0] == "start") {
            if (w.size() != 2 || !parse_int(w[1], demo.startLevel)) return fail("start needs a level number");
        } else if (w[0] == "level-file") {
            demo.levelFile = rest_of_line(whole, w[0]);
            if (demo.levelFile.empty()) return fail("level-file needs a file name");
        } else if (w[0] == "level") {
            const std::string rest = rest_of_line(whole, w[0]);
            const size_t space = rest.find_last_of(" \t");
            if (space == std::string::npos) return fail("level needs a file and a hash");
            demo.levels.push_back({rest.substr(0, rest.find_last_not_of(" \t", space) + 1), rest.substr(space + 1)});
        } else if (w[0] == "frames") {
            for (size_t k = 1; k < w.size(); k++) {
                int count = 1;
                int ticks = 0;
                const size_t star = w[k].find('*');
                if (star == std::string::npos ? !parse_int(w[k], ticks)
                                              : !parse_int(w[k].substr(0, star), count) ||
                                                    !parse_int(w[k].substr(star + 1), ticks) || count < 1)
                    return fail("bad frames entry '" + w[k] + "'");
                if (demo.frames.size() + static_cast<size_t>(count) > MAX_DEMO_FRAMES ||
                    tick + static_cast<long long>(count) * ticks > MAX_DEMO_TICKS)
                    return fail("the frames run past the six hours a demo may last");
                for (int c = 0; c < count; c++) {
                    DemoFrame frame;
                    frame.events.swap(pending);
                    frame.ticks = ticks;
                    demo.frames.push_back(std::move(frame));
                    tick += ticks;
                }
            }
        } else {
            int at = 0;
            if (!parse_int(w[0], at)) return fail("unknown line '" + w[0] + "'");
            if (at != tick) return fail("input at tick " + w[0] + " where the frames reach tick " + std::to_string(tick));
            const bool oneWord = w.size() == 2;
            const std::string& name = oneWord ? w[1] : (w.size() == 3 ? w[2] : "");
            size_t input = 0;
            while (input < inputNames.size() && name != inputNames[input]) input++;
            if (input == inputNames.size()) return fail("unknown input '" + line + "'");
            const DemoInput in = static_cast<DemoInput>(input);
            if (oneWord != pressed_only(in) || (!oneWord && w[1] != "press" && w[1] != "release"))
                return fail("bad input line '" + line + "'");
            pending.push_back({at, oneWord || w[1] == "press", in});
        }
    }
    if (!versioned) return fail("not a demo (no \"demo 1\" line)");
    if (!pending.empty()) {
        DemoFrame frame;  // inputs of a last frame that ran no tick
        frame.events.swap(pending);
        demo.frames.push_back(std::move(frame));
    }
    return true;
}

void apply_demo_event(const DemoEvent& e, int& held) {
    const int dir = direction_of(e.input);
    if (dir != DIR_NONE) {
        if (e.press) held = dir;
        else if (held == dir) held = DIR_NONE;
        return;
    }
    if (!e.press) {
        if (e.input == DemoInput::jump) release_jump();
        return;
    }
    switch (e.input) {
    case DemoInput::jump: do_jump(); break;
    case DemoInput::bomb: do_bomb(); break;
    case DemoInput::shot: do_special(); break;
    case DemoInput::teleport: do_attack(); break;
    case DemoInput::restart: new_level(game.level); break;
    case DemoInput::skip: new_level(game.level + 1); break;
    default: break;
    }
}

std::string demo_level_path(int level, const std::string& levelFile) {
    if (!levelFile.empty()) return levelFile;
    char path[32];
    std::snprintf(path, sizeof path, "map/level%03d.txt", level);
    return path;
}

// FNV-1a, 64 bits: enough to tell a changed level from the recorded one.
std::string file_hash(const std::string& path) {
    std::string bytes;
    if (!files::read_file(path, MAX_LEVEL_FILE_BYTES, bytes).ok) return "missing";
    uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
}

void note_demo_level(Demo& demo, int level) {
    const std::string path = demo_level_path(level, demo.levelFile);
    for (const DemoLevel& l : demo.levels)
        if (l.path == path) return;
    demo.levels.push_back({path, file_hash(path)});
}

bool read_demo(const std::string& path, Demo& demo, std::string& why) {
    std::string text;
    const files::ReadResult read = files::read_file(path, MAX_DEMO_BYTES, text);
    if (!read.ok) {
        why = read.why;
        return false;
    }
    return parse_demo(text, demo, why);
}

bool locate_demo_level_file(Demo& demo, const std::string& demoPath, const std::string& chosen, std::string& why) {
    if (demo.levelFile.empty()) {
        if (chosen.empty()) return true;
        why = "it was recorded on the game's own levels, not on a level file";
        return false;
    }
    std::string path = chosen;
    if (path.empty()) {
        const std::string name = demo.levelFile.substr(demo.levelFile.rfind('/') + 1);
        const size_t slash = demoPath.rfind('/');
        path = (slash == std::string::npos ? "" : demoPath.substr(0, slash + 1)) + name;
        if (name.empty() || name == "." || name == ".." || !files::is_regular_file(path)) {
            why = "it was recorded on the level file " + demo.levelFile + ": put " +
                  (name.empty() ? std::string("that file") : name) + " beside the demo, or name it with --level-file";
            return false;
        }
    }
    for (DemoLevel& l : demo.levels)
        if (l.path == demo.levelFile) l.path = path;
    demo.levelFile = path;
    return true;
}

namespace {

// Whether the game itself reads this name: its level file, or the data's
// "map/levelNNN.txt" exactly as the game writes the name of level NNN.
bool game_loads(const Demo& demo, const std::string& path) {
    if (!demo.levelFile.empty()) return path == demo.levelFile;
    constexpr const char* PREFIX = "map/level";
    constexpr const char* SUFFIX = ".txt";
    const size_t prefix = std::strlen(PREFIX);
    const size_t suffix = std::strlen(SUFFIX);
    if (path.size() <= prefix + suffix || path.compare(0, prefix, PREFIX) != 0 ||
        path.compare(path.size() - suffix, suffix, SUFFIX) != 0)
        return false;
    int level = 0;
    return parse_int(path.substr(prefix, path.size() - prefix - suffix), level) &&
           demo_level_path(level, "") == path;
}

}  // namespace

std::vector<std::string> changed_levels(const Demo& demo) {
    std::vector<std::string> changed;
    for (const DemoLevel& l : demo.levels) {
        if (!game_loads(demo, l.path)) {
            changed.push_back("The demo names a level file that the game does not load: " + l.path +
                              " (not read): the demo may not play as it was recorded");
            continue;
        }
        const std::string now = file_hash(l.path);
        if (now != l.hash)
            changed.push_back("The level file " + l.path + " is not the one recorded (hash " + now + ", recorded " +
                              l.hash + "): the demo will not play as it was recorded");
    }
    return changed;
}

void play_demo(const Demo& demo) {
    new_game();
    levelFile = demo.levelFile;
    new_level(demo.startLevel);
    DemoHeld state;
    for (const DemoFrame& frame : demo.frames) {
        if (game.pendingScreen != SCREEN_NONE) {
            game.pendingScreen = SCREEN_NONE;
            game.inputDir = DIR_NONE;
        }
        bool quit = false;
        for (const DemoEvent& e : frame.events) {
            apply_demo_event(e, state.held);
            quit = quit || e.input == DemoInput::quit;
        }
        if (state.held != state.passed) set_player_direction(state.held);
        for (int t = 0; t < frame.ticks; t++) next_frame_tick();
        if (game.tiles && game.player.invuln > 0) game.player.invuln--;  // the frame's drawing
        state.passed = state.held;
        if (quit) break;
    }
}

std::string demo_digest() {
    char line[160];
    std::snprintf(line, sizeof line, "digest: level %d score %d coins %d/%d lives %d health %d x %d.%03d y %d.%03d",
                  game.level, game.score, game.coins, game.coinsTotal, game.lives, game.player.health, game.player.x,
                  game.player.subX, game.player.y, game.player.subY);
    return line;
}
