// Recording a session as a demo, and playing one back in the window.
#include <cstdio>

#include "files.h"
#include "frontend.h"

namespace {

enum class DemoMode { none, recording, playing };

DemoMode mode = DemoMode::none;
Demo demo;
// The recording's file, made when recording starts so that a demo that
// cannot be written is known before the session is played; it takes the
// place of the named file only once the whole demo is in it.
files::PendingSave recordFile;
std::string recordPath;
bool recordFull = false;  // the session ran past the longest demo
long long recordedTicks = 0;
std::vector<DemoEvent> pendingEvents;
size_t playedFrames = 0;

}  // namespace

bool start_recording(const std::string& path) {
    std::string why;
    if (!files::begin_save(path, recordFile, why)) {
        std::fprintf(stderr, "brakkel: --record %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    mode = DemoMode::recording;
    recordPath = path;
    recordFull = false;
    recordedTicks = 0;
    pendingEvents.clear();
    demo = Demo{};
    demo.levelFile = levelFile;
    return true;
}

bool start_playing(const std::string& path, const std::string& chosenLevelFile) {
    std::string why;
    if (!read_demo(path, demo, why) || !locate_demo_level_file(demo, path, chosenLevelFile, why)) {
        std::fprintf(stderr, "brakkel: --play %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    for (const std::string& change : changed_levels(demo)) std::fprintf(stderr, "%s\n", change.c_str());
    mode = DemoMode::playing;
    levelFile = demo.levelFile;
    return true;
}

int demo_start_level(int level) {
    if (mode == DemoMode::recording) demo.startLevel = level;
    return mode == DemoMode::playing ? demo.startLevel : level;
}

bool demo_playing() { return mode == DemoMode::playing; }

void record_input(const DemoEvent& event) {
    if (mode != DemoMode::recording || recordFull) return;
    pendingEvents.push_back(event);
    pendingEvents.back().tick = static_cast<int>(recordedTicks);
}

void record_frame(int ticks) {
    if (mode != DemoMode::recording || recordFull) return;
    if (recordedTicks + ticks > MAX_DEMO_TICKS || demo.frames.size() >= MAX_DEMO_FRAMES) {
        recordFull = true;
        pendingEvents.clear();
        return;
    }
    DemoFrame frame;
    frame.events.swap(pendingEvents);
    frame.ticks = ticks;
    demo.frames.push_back(std::move(frame));
    recordedTicks += ticks;
    note_demo_level(demo, game.level);
}

const DemoFrame* next_demo_frame() {
    return playedFrames < demo.frames.size() ? &demo.frames[playedFrames++] : nullptr;
}

// At the end of a recorded or played session.
bool finish_demo() {
    if (mode == DemoMode::none) return true;
    bool written = true;
    if (mode == DemoMode::recording) {
        record_frame(0);  // inputs taken after the last frame, if any
        if (recordFull)
            std::fprintf(stderr, "brakkel: the session ran past the six hours a demo may last: %s holds the first six\n",
                         recordPath.c_str());
        const std::string text = format_demo(demo);
        std::string why;
        written = files::write_save(recordFile, text.data(), text.size(), why) && files::finish_save(recordFile, why);
        if (!written) std::fprintf(stderr, "brakkel: the demo %s could not be saved: %s\n", recordPath.c_str(), why.c_str());
    }
    std::printf("%s\n", demo_digest().c_str());
    std::fflush(stdout);
    mode = DemoMode::none;
    return written;
}
