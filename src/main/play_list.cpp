// The levels a game plays, and the packs the game finds.
#include "play_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "files.h"
#include "frontend.h"

namespace {

// Builds the PlayList for the game's own levels, a pack or a single file, and keeps the one being
// played. use_play_list makes a list current and copies its folder and file into the engine's
// levelFolder and levelFile. Because that overwrites levelFile, start_play_lists has to run before
// it to save the file given at the start here, where game_levels finds it each time.
std::string givenLevelFile;  // --level-file, kept for the game's own list
PlayList& playing() {
    static PlayList list = game_levels();
    return list;
}

std::string working_folder() {
    char* here = getcwd(nullptr, 0);
    const std::string folder = here ? here : ".";
    std::free(here);
    return folder;
}

// With no slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string base_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string numbered(const std::string& folder, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/level%03d.txt", n);
    return folder + name;
}

}  // namespace

void start_play_lists() {
    givenLevelFile = levelFile;
    playing() = game_levels();
}

PlayList game_levels() {
    PlayList list;
    list.title = "Brakkel";
    list.levelFolder = "map";
    list.levelFile = givenLevelFile;
    list.recordFolder = "map";
    return list;
}

PlayList pack_levels(const packs::Pack& pack) {
    PlayList list;
    list.title = packs::pack_title(pack);
    list.levelFolder = pack.folder;
    list.recordFolder = pack.source;
    list.textFolder = pack.folder;
    list.levels = pack.levels;
    list.isGame = false;
    return list;
}

PlayList file_levels(const std::string& path) {
    PlayList list;
    list.title = base_name(path);
    list.levelFolder = "map";
    list.levelFile = path;
    list.levels = 1;
    list.isGame = false;
    return list;
}

// Without a fixed number the count stops at the first gap: level001, level002 and level004 give 2.
int level_count(const PlayList& list) {
    if (list.levels > 0) return list.levels;
    int n = 0;
    while (n < save::MAX_LEVEL_NUMBER && files::is_regular_file(level_path(list, n + 1))) n++;
    return n;
}

std::string level_path(const PlayList& list, int n) {
    return list.levelFile.empty() ? numbered(list.levelFolder, n) : list.levelFile;
}

std::string level_name_in(const PlayList& list, int n) {
    std::string text;
    files::read_file(level_path(list, n), MAX_LEVEL_FILE_BYTES, text);
    return level_name(text);
}

// The name comes from the record folder and the hash from the file itself: a pack's levels are
// read from pack.folder but recorded under pack.source.
save::LevelKey level_key(const PlayList& list, int n) {
    const std::string path = level_path(list, n);
    return {list.levelFile.empty() ? numbered(list.recordFolder, n) : list.levelFile, file_hash(path)};
}

void use_play_list(const PlayList& list) {
    // Has to be compared before the old list is overwritten; with the same text folder the tips
    // and music stay as loaded.
    const bool newTexts = list.textFolder != playing().textFolder;
    playing() = list;
    levelFolder = list.levelFolder;
    levelFile = list.levelFile;
    if (!newTexts) return;
    load_tips(list.textFolder);
    load_playlist(list.textFolder);
}

const PlayList& play_list() { return playing(); }

std::string player_packs_folder() {
    const std::string data = save::data_folder();
    return data.empty() ? "" : data + "/packs";
}

std::vector<packs::Pack> installed_packs() {
    std::vector<std::string> folders;
    const std::string mine = player_packs_folder();
    if (!mine.empty()) {
        std::string why;
        // A folder that cannot be made is only reported, and the search goes on.
        if (!save::make_folder(mine, why)) std::fprintf(stderr, "brakkel: %s\n", why.c_str());
        folders.push_back(mine);
    }
    folders.push_back(working_folder() + "/packs");
    return packs::find_packs(folders, "");
}
