// One session of the demo fuzz target, shared with the test that replays the
// committed corpus and the regression inputs. The bytes are a demo or, when
// they are not, a replay script. A demo that parses must format to a text
// that parses back to the same demo, stay within the limits a demo may ask
// for, and play (its first TICKS ticks) on the built-in level or a small
// level of the run's own; a script that parses is replayed on that level.
// Returns nullptr, or what broke.
//
// The run's working directory holds no levels of the data, so every level
// the demo loads is the built-in one, and its level file, if it names one,
// is taken to be LEVEL_FILE there: nothing the bytes name is opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "brakkel.h"
#include "demo.h"
#include "levelkit.h"

namespace demo_session {

constexpr long long TICKS = 2000;
constexpr int SCRIPT_TICKS = 2000;
constexpr const char* LEVEL_FILE = "level.txt";
constexpr const char* LEVEL_TEXT =
    "\"A small level of the fuzz run's own\n"
    "                              \n"
    " !!!      +++     {           \n"
    " !!!      +++    ###          \n"
    " !!!                          \n"
    "##############  ##############\n";

inline bool same_demo(const Demo& a, const Demo& b) {
    if (a.startLevel != b.startLevel || a.levelFile != b.levelFile || a.levels.size() != b.levels.size() ||
        a.frames.size() != b.frames.size())
        return false;
    for (size_t i = 0; i < a.levels.size(); i++)
        if (a.levels[i].path != b.levels[i].path || a.levels[i].hash != b.levels[i].hash) return false;
    for (size_t i = 0; i < a.frames.size(); i++) {
        const DemoFrame& f = a.frames[i];
        const DemoFrame& g = b.frames[i];
        if (f.ticks != g.ticks || f.events.size() != g.events.size()) return false;
        for (size_t e = 0; e < f.events.size(); e++)
            if (f.events[e].tick != g.events[e].tick || f.events[e].press != g.events[e].press ||
                f.events[e].input != g.events[e].input)
                return false;
    }
    return true;
}

inline const char* check_state() {
    if (!game.tiles || game.width < 30 || game.height < 17) return "no map";
    if (game.npcCount < 0 || game.npcCount > MAX_NPCS) return "npcCount out of range";
    if (game.efxCount < 0 || game.efxCount > MAX_EFX) return "efxCount out of range";
    return nullptr;
}

inline const char* play_demo_text(const std::string& text) {
    Demo demo;
    std::string error;
    if (!parse_demo(text, demo, error)) return error.rfind("line ", 0) == 0 ? nullptr : "an error without its line";
    long long ticks = 0;
    for (const DemoFrame& f : demo.frames) ticks += f.ticks;
    if (demo.frames.size() > MAX_DEMO_FRAMES || ticks > MAX_DEMO_TICKS) return "a demo past the limits";

    Demo again;
    if (!parse_demo(format_demo(demo), again, error)) return "a formatted demo does not parse";
    if (!same_demo(demo, again)) return "a formatted demo parses to another demo";

    if (!demo.levelFile.empty()) {
        for (DemoLevel& l : demo.levels)
            if (l.path == demo.levelFile) l.path = LEVEL_FILE;
        demo.levelFile = LEVEL_FILE;
    }
    changed_levels(demo);
    // The first TICKS ticks, and the inputs up to them.
    long long kept = 0;
    size_t frames = 0;
    while (frames < demo.frames.size() && kept + demo.frames[frames].ticks <= TICKS) kept += demo.frames[frames++].ticks;
    demo.frames.resize(frames);
    game = Game{};
    play_demo(demo);
    levelFile.clear();
    return check_state();
}

inline const char* replay_script_text(const std::string& text) {
    levelkit::Script script;
    std::vector<levelkit::ScriptError> errors;
    if (!levelkit::parse_script(text, script, errors)) return errors.empty() ? "a refused script without a reason" : nullptr;
    if (script.endTick > SCRIPT_TICKS) return nullptr;
    game = Game{};
    new_game();
    load_level_data(reinterpret_cast<const unsigned char*>(LEVEL_TEXT), std::string(LEVEL_TEXT).size(), LEVEL_FILE);
    levelkit::ReplayOptions options;
    options.margin = 100;
    const levelkit::ReplayOutcome out = levelkit::run_replay(script, options);
    if (out.ticks > script.endTick + options.margin + 1) return "a replay ran past its end";
    return check_state();
}

inline const char* run(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    return is_demo(text) ? play_demo_text(text) : replay_script_text(text);
}

}  // namespace demo_session
