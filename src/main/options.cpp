// The command line, in the GNU style. Started with no option the game plays
// as it always has.
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files.h"
#include "frontend.h"

namespace {

// Turns argv into an Options in one pass, then checks the result as a whole. Values that need it
// are converted or checked as getopt_long meets them, so the first bad one ends the program before
// later options are read. Rules about options that exclude or need one another wait until the loop
// is over, because options may come in any order. usage_error and file_error do not return, so a
// caller of parse_options sees only combinations that passed. An empty string in Options stands
// for an option not given.
constexpr int MAX_SCALE = 16;

// The usage text spells out this limit and MAX_SCALE as plain numbers, so a change here needs one
// there too.
constexpr int MAX_LEVEL = 999;

constexpr const char* USAGE =
    "Usage: brakkel [OPTION]... [FILE]\n"
    "A side-scrolling platform game. FILE, a level file, a level pack's folder\n"
    "or a pack's .zip, is played from its first level.\n"
    "\n"
    "  --data DIR         read the game's data from DIR\n"
    "  --level N          start a new game at level N (1 to 999)\n"
    "  --level-file FILE  play the level in FILE\n"
    "  --record FILE      record the session's inputs to FILE, a demo\n"
    "  --play FILE        play the demo in FILE\n"
    "  --edit FILE        edit the level in FILE (a new level if there is none)\n"
    "  --share-link FILE  print the link that plays the level in FILE on the\n"
    "                     game's page, and exit\n"
    "  --share-demo DEMO  with --share-link: the link plays the demo in DEMO too\n"
    "  --site URL         the game's page that links open (for --share-link and\n"
    "                     the editor's Share); default http://127.0.0.1:8000/\n"
    "  --scale N          magnify the window N times (1 to 16; default: the\n"
    "                     largest that fits the desktop)\n"
    "  --fullscreen       start in the full screen (F11 or Alt+Enter toggles it)\n"
    "  --renderer R       how the picture reaches the display: software (SDL's\n"
    "                     own renderer), opengl (the graphics card, in step with\n"
    "                     the display) or auto (opengl where a graphics card\n"
    "                     does it; the default)\n"
    "  --classic          the original flow: screens end on any button, a quit\n"
    "                     on a screen during play is dropped\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Without --data the data is looked for in the working directory, then in\n"
    "$BRAKKEL_DATA_DIR, then where the game was installed.\n";

// The codes start at 256, above any character, so none can be taken for the '?' that getopt_long
// returns for an unknown option or a missing value.
enum OptionCode { OPT_SCALE = 256, OPT_FULLSCREEN, OPT_CLASSIC, OPT_HELP, OPT_VERSION, OPT_DATA, OPT_LEVEL, OPT_LEVEL_FILE, OPT_RECORD, OPT_PLAY, OPT_EDIT,
                  OPT_SHARE_LINK, OPT_SHARE_DEMO, OPT_SITE, OPT_RENDERER };

// With a null flag pointer getopt_long returns the code in the last column. It also accepts a
// shortened name that fits one option, such as --full. The row of zeros ends the table and has to
// stay last.
constexpr option longOptions[] = {
    {"data", required_argument, nullptr, OPT_DATA},
    {"level", required_argument, nullptr, OPT_LEVEL},
    {"level-file", required_argument, nullptr, OPT_LEVEL_FILE},
    {"record", required_argument, nullptr, OPT_RECORD},
    {"play", required_argument, nullptr, OPT_PLAY},
    {"edit", required_argument, nullptr, OPT_EDIT},
    {"share-link", required_argument, nullptr, OPT_SHARE_LINK},
    {"share-demo", required_argument, nullptr, OPT_SHARE_DEMO},
    {"site", required_argument, nullptr, OPT_SITE},
    {"scale", required_argument, nullptr, OPT_SCALE},
    {"fullscreen", no_argument, nullptr, OPT_FULLSCREEN},
    {"renderer", required_argument, nullptr, OPT_RENDERER},
    {"classic", no_argument, nullptr, OPT_CLASSIC},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {nullptr, 0, nullptr, 0},
};

// A null message means getopt_long has already printed its own line and only the usage follows;
// value is read only with a message.
[[noreturn]] void usage_error(const char* message, const char* value) {
    if (message) std::fprintf(stderr, "brakkel: %s '%s'\n", message, value);
    std::fputs(USAGE, stderr);
    std::exit(EXIT_USAGE);
}

int parse_number(const char* text, int low, int high, const char* what) {
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it, so an old error would make a
    // good number look bad.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // end == text means no digits were found, and *end that something follows them: "12x" leaves
    // end at the x. The range is tested on the long, so the cast to int below cannot cut anything
    // off.
    if (errno || end == text || *end || value < low || value > high) usage_error(what, text);
    return static_cast<int>(value);
}

// Joins the working directory and the path as text, so the file need not exist yet: demo.bin given
// in /home/player becomes /home/player/demo.bin. An empty path stays empty, and a relative one
// stays relative if getcwd fails.
std::string absolute(const char* path) {
    if (path[0] == '/' || !path[0]) return path;
    char* here = getcwd(nullptr, 0);
    const std::string result = here ? std::string(here) + "/" + path : path;
    std::free(here);
    return result;
}

// A file named on the command line that cannot be used: one line, no usage.
[[noreturn]] void file_error(const char* option, const std::string& path, const std::string& why) {
    std::fprintf(stderr, "brakkel: %s%s%s: %s\n", option, *option ? " " : "", path.c_str(), why.c_str());
    std::exit(EXIT_USAGE);
}

// A level file must be there and readable now, not only when play reaches
// it. Named from where the player stands, read after the game has moved to
// its data: made absolute now.
std::string level_file(const char* path) {
    const files::ReadResult read = files::check_file(path, MAX_LEVEL_FILE_BYTES);
    if (!read.ok) file_error("--level-file", path, read.why);
    char* full = realpath(path, nullptr);
    if (!full) file_error("--level-file", path, std::strerror(errno));
    std::string result(full);
    std::free(full);
    return result;
}

// What is opened must be there; what it holds is the level packs' to judge.
std::string opened_file(const char* path) {
    struct stat st {};
    if (stat(path, &st) != 0) file_error("", path, std::strerror(errno));
    char* full = realpath(path, nullptr);
    if (!full) file_error("", path, std::strerror(errno));
    std::string result(full);
    std::free(full);
    return result;
}

// The level to edit may be new; one that is there must be a file the editor
// can read.
std::string edit_file(const char* path) {
    const files::ReadResult read = files::check_file(path, MAX_LEVEL_FILE_BYTES);
    // Only a missing file is let through, which is why the path goes to absolute: realpath would
    // fail for it.
    if (!read.ok && !read.missing) file_error("--edit", path, read.why);
    return absolute(path);
}

}  // namespace

Options parse_options(int argc, char** argv) {
    Options options;
    optind = 1;
    int code;
    // The empty string allows no short options. getopt_long moves plain arguments behind the
    // options, so FILE may stand before or after them, and optind points at it when the loop ends.
    while ((code = getopt_long(argc, argv, "", longOptions, nullptr)) != -1) {
        switch (code) {
        case OPT_SCALE: options.window.scale = parse_number(optarg, 1, MAX_SCALE, "invalid scale"); break;
        case OPT_FULLSCREEN: options.window.fullscreen = true; break;
        case OPT_RENDERER:
            if (!save::parse_renderer(optarg, options.window.renderer)) usage_error("invalid renderer", optarg);
            options.window.rendererGiven = true;
            break;
        case OPT_CLASSIC: options.classic = true; break;
        case OPT_DATA: options.dataDir = optarg; break;
        case OPT_LEVEL:
            options.level = parse_number(optarg, 1, MAX_LEVEL, "invalid level");
            // The default level is 1 too, so only this flag tells --level 1 from no option; the
            // check against FILE below needs it.
            options.levelGiven = true;
            break;
        case OPT_LEVEL_FILE: options.levelFile = level_file(optarg); break;
        case OPT_RECORD: options.record = absolute(optarg); break;
        case OPT_PLAY: options.play = absolute(optarg); break;
        case OPT_EDIT: options.edit = edit_file(optarg); break;
        case OPT_SHARE_LINK: options.shareLink = optarg; break;
        case OPT_SHARE_DEMO: options.shareDemo = optarg; break;
        case OPT_SITE: options.site = optarg; break;
        // Ends the program as soon as it is met: --help --scale 99 prints the help, while --scale
        // 99 --help fails on the scale.
        case OPT_HELP:
            std::fputs(USAGE, stdout);
            std::exit(0);
        case OPT_VERSION:
            std::puts("brakkel " BRAKKEL_VERSION);
            std::exit(0);
        default: usage_error(nullptr, nullptr);  // getopt has said what was wrong
        }
    }
    // For "brakkel a b" argc is 3 and optind 1, so two arguments are left and the second, argv[2],
    // is the one named.
    if (argc - optind > 1) usage_error("unexpected argument", argv[optind + 1]);
    if (optind < argc) options.open = opened_file(argv[optind]);
    if (!options.open.empty() && (!options.levelFile.empty() || !options.edit.empty() || !options.play.empty() ||
                                  !options.record.empty() || options.levelGiven))
        usage_error("a file to play with --level, --level-file, --edit or a demo", options.open.c_str());
    if (!options.record.empty() && !options.play.empty()) usage_error("--record and --play together", "");
    if (!options.edit.empty() && (!options.record.empty() || !options.play.empty()))
        usage_error("--edit with a demo", "");
    if (!options.shareLink.empty() && (!options.edit.empty() || !options.record.empty() || !options.play.empty()))
        usage_error("--share-link with --edit or a demo", options.shareLink.c_str());
    if (!options.shareDemo.empty() && options.shareLink.empty())
        usage_error("--share-demo without --share-link", options.shareDemo.c_str());
    // An address is of use only where a link is made: by --share-link or in the editor.
    if (!options.site.empty() && options.shareLink.empty() && options.edit.empty())
        usage_error("--site without --share-link or --edit", options.site.c_str());
    return options;
}
