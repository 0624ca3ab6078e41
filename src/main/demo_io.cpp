// Recording a session as a demo, and playing one back in the window.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "frontend.h"

namespace {

enum class DemoMode { none, recording, playing };

DemoMode mode = DemoMode::none;
Demo demo;
std::string recordPath;
int recordedTicks = 0;
std::vector<DemoEvent> pendingEvents;
size_t playedFrames = 0;

}  // namespace

bool start_recording(const std::string& path) {
    mode = DemoMode::recording;
    recordPath = path;
    demo = Demo{};
    demo.levelFile = levelFile;
    return true;
}

bool start_playing(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    std::string error;
    if (!in || !parse_demo(text.str(), demo, error)) {
        std::fprintf(stderr, "brakkel: %s: %s\n", path.c_str(), in ? error.c_str() : "cannot be read");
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
    if (mode != DemoMode::recording) return;
    pendingEvents.push_back(event);
    pendingEvents.back().tick = recordedTicks;
}

void record_frame(int ticks) {
    if (mode != DemoMode::recording) return;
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
void finish_demo() {
    if (mode == DemoMode::none) return;
    if (mode == DemoMode::recording) {
        record_frame(0);  // inputs taken after the last frame, if any
        const FilePtr file(std::fopen(recordPath.c_str(), "w"));
        const std::string text = format_demo(demo);
        if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
            std::fprintf(stderr, "brakkel: could not write the demo %s\n", recordPath.c_str());
    }
    std::printf("%s\n", demo_digest().c_str());
    std::fflush(stdout);
    mode = DemoMode::none;
}
