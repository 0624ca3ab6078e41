// Finding the game's data. The game reads every file by a name relative to
// its working directory, so once the data is found the game works there.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend.h"

namespace {

bool exists(const std::string& path, mode_t type) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

// The program's own directory, from the kernel's link to it.
std::string program_dir() {
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return "";
    std::string dir(path.data(), static_cast<size_t>(n));
    const size_t slash = dir.rfind('/');
    return slash == std::string::npos ? "" : dir.substr(0, slash);
}

}  // namespace

// The tile sheet, or the folder of levels: a directory with either is the
// game's (the missing-file fallbacks take care of the rest).
bool holds_game_data(const std::string& dir) { return exists(dir + "/gfx.png", S_IFREG); }

std::vector<DataPlace> data_places() {
    std::vector<DataPlace> places;
    places.push_back({".", "the working directory"});
    if (const char* env = std::getenv("BRAKKEL_DATA_DIR"); env && *env) places.push_back({env, "BRAKKEL_DATA_DIR"});
    const std::string programDir = program_dir();
    if (!programDir.empty()) {
        places.push_back({programDir + "/" BRAKKEL_RELATIVE_DATA_DIR, "beside the program"});
        // A program built in a folder of a checkout, such as build/, started
        // from anywhere: the checkout's data/ next to that folder.
        places.push_back({programDir + "/../data", "the checkout's data beside the build folder"});
    }
    places.push_back({BRAKKEL_INSTALLED_DATA_DIR, "the installed data"});
    return places;
}

// A directory named on the command line wins; one that does not hold the
// data is a mistake of the command line.
bool enter_data_dir(const std::string& optionDir) {
    if (!optionDir.empty()) {
        if (holds_game_data(optionDir) && chdir(optionDir.c_str()) == 0) return true;
        std::fprintf(stderr, "brakkel: --data %s: no game data there (no gfx.png)\n", optionDir.c_str());
        std::exit(EXIT_USAGE);
    }
    const std::vector<DataPlace> places = data_places();
    // Levels alone are no data: a folder of an author's levels is not taken
    // for the game's, and the game says why it looks further.
    if (!holds_game_data(".") && exists("map", S_IFDIR))
        std::fprintf(stderr, "brakkel: the working directory has levels but no gfx.png: not the game's data\n");
    for (const DataPlace& place : places) {
        if (holds_game_data(place.dir) && chdir(place.dir.c_str()) == 0) return true;
    }
    std::string tried;
    for (const DataPlace& place : places) tried += (tried.empty() ? "" : ", ") + place.dir + " (" + place.what + ")";
    std::fprintf(stderr, "brakkel: no game data found in %s\n", tried.c_str());
    return false;
}
