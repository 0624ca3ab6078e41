// The command line, in the GNU style. Started with no option the game plays
// as it always has.
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "frontend.h"

namespace {

constexpr int MAX_SCALE = 16;

constexpr const char* USAGE =
    "Usage: brakkel [OPTION]...\n"
    "A side-scrolling platform game.\n"
    "\n"
    "  --scale N      magnify the window N times (1 to 16; default: the largest\n"
    "                 that fits the desktop)\n"
    "  --fullscreen   start in the full screen (F11 or Alt+Enter toggles it)\n"
    "  --help         show this help and exit\n";

enum OptionCode { OPT_SCALE = 256, OPT_FULLSCREEN, OPT_HELP };

constexpr option longOptions[] = {
    {"scale", required_argument, nullptr, OPT_SCALE},
    {"fullscreen", no_argument, nullptr, OPT_FULLSCREEN},
    {"help", no_argument, nullptr, OPT_HELP},
    {nullptr, 0, nullptr, 0},
};

[[noreturn]] void usage_error(const char* message, const char* value) {
    if (message) std::fprintf(stderr, "brakkel: %s '%s'\n", message, value);
    std::fputs(USAGE, stderr);
    std::exit(EXIT_USAGE);
}

int parse_number(const char* text, int low, int high, const char* what) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno || end == text || *end || value < low || value > high) usage_error(what, text);
    return static_cast<int>(value);
}

}  // namespace

Options parse_options(int argc, char** argv) {
    Options options;
    optind = 1;
    int code;
    while ((code = getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
        switch (code) {
        case OPT_SCALE: options.window.scale = parse_number(optarg, 1, MAX_SCALE, "invalid scale"); break;
        case OPT_FULLSCREEN: options.window.fullscreen = true; break;
        case OPT_HELP:
            std::fputs(USAGE, stdout);
            std::exit(0);
        default: usage_error(nullptr, nullptr);  // getopt has said what was wrong
        }
    }
    if (optind < argc) usage_error("unexpected argument", argv[optind]);
    return options;
}
