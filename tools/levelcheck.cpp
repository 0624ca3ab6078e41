// levelcheck: reports what would go wrong with level files.
//
//   levelcheck [--coverage] [--tips TIPS [--touch-tips TOUCH]] LEVEL...
//
// For each file: the bytes that the level loader cannot place (its own
// "Error loading cell" lines, with the text line added), a missing player
// start, objects and enemies reaching past the map's right or bottom edge,
// teleporters without a partner (or more than two of a kind), doors whose key
// is nowhere in the level, an exit that no number of coins opens, a level
// without an exit, exits stacked row on row, and a map shorter than a screen
// (the same checks that the editor runs: src/editor/checks.h). With --coverage it also reports the level characters that
// none of the files uses. With --tips it also checks a tips file: every
// tip's icon inside the screens' panel, its character an object, a space
// after it; with --touch-tips too, the tips' wording for touch controls: a
// line for each tip, with its icon. The exit status is 1 when anything was
// reported.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "brakkel.h"
#include "files.h"
#include "levelkit.h"

void play_sound(int) {}

namespace {

// Far more than the 64 tips of 510 characters the game reads.
constexpr size_t MAX_TIPS_BYTES = size_t{1} << 20;

}  // namespace

int main(int argc, char** argv) {
    bool coverage = false;
    const char* tipsPath = nullptr;
    const char* touchTipsPath = nullptr;
    std::vector<const char*> paths;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--coverage")) coverage = true;
        else if (!std::strcmp(argv[i], "--tips") && i + 1 < argc) tipsPath = argv[++i];
        else if (!std::strcmp(argv[i], "--touch-tips") && i + 1 < argc) touchTipsPath = argv[++i];
        else paths.push_back(argv[i]);
    }
    if (paths.empty() || (touchTipsPath && !tipsPath)) {
        std::fprintf(stderr, "usage: levelcheck [--coverage] [--tips TIPS [--touch-tips TOUCH]] LEVEL...\n");
        return 2;
    }

    int reported = 0;
    std::vector<std::vector<unsigned char>> levels;
    for (const char* path : paths) {
        std::string bytes;
        const files::ReadResult read = files::read_file(path, MAX_LEVEL_FILE_BYTES, bytes);
        if (!read.ok) {
            std::printf("%s: %s\n", path, read.why.c_str());
            reported++;
            continue;
        }
        levels.emplace_back(bytes.begin(), bytes.end());
        const std::vector<unsigned char>& data = levels.back();
        const std::vector<std::string> reports = levelkit::check_level(data.data(), data.size());
        for (const std::string& r : reports) std::printf("%s: %s\n", path, r.c_str());
        if (reports.empty()) std::printf("%s: ok\n", path);
        reported += static_cast<int>(reports.size());
    }
    if (coverage) {
        const std::string unused = levelkit::unused_characters(levels);
        if (!unused.empty()) {
            std::printf("no level uses these characters: %s\n", unused.c_str());
            reported++;
        }
    }
    if (tipsPath) {
        std::string text;
        const files::ReadResult read = files::read_file(tipsPath, MAX_TIPS_BYTES, text);
        if (!read.ok) {
            std::printf("%s: %s\n", tipsPath, read.why.c_str());
            reported++;
        } else {
            const std::vector<std::string> reports = levelkit::check_tips(text);
            for (const std::string& r : reports) std::printf("%s: %s\n", tipsPath, r.c_str());
            if (reports.empty()) std::printf("%s: ok\n", tipsPath);
            reported += static_cast<int>(reports.size());
        }
        std::string touch;
        const files::ReadResult touchRead =
            touchTipsPath ? files::read_file(touchTipsPath, MAX_TIPS_BYTES, touch) : files::ReadResult{};
        if (touchTipsPath && !touchRead.ok) {
            std::printf("%s: %s\n", touchTipsPath, touchRead.why.c_str());
            reported++;
        } else if (touchTipsPath && read.ok) {
            const std::vector<std::string> reports = levelkit::check_touch_tips(text, touch);
            for (const std::string& r : reports) std::printf("%s: %s\n", touchTipsPath, r.c_str());
            if (reports.empty()) std::printf("%s: ok\n", touchTipsPath);
            reported += static_cast<int>(reports.size());
        }
    }
    return reported ? 1 : 0;
}
