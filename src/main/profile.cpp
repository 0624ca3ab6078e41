// The player's saved state in the game: the files' places, reading them at
// start-up and writing them when something changes.
#include "profile.h"

#include <cstdio>

#include "frontend.h"

// Holds the player's settings and progress in memory and decides whether they reach the disk.
// load_profile fills this one object at start-up, and the two paths it sets act as the switch for
// saving: an empty path means nothing is written. The note functions change the progress and pass
// it to keep_progress, so a change is on disk before they return, as long as saving is on.
Profile profile;

namespace {

// An empty folder gives an empty path, which load_profile and keep both take as "no file"; joined
// all the same, the name would land in the root directory.
std::string path_in(const std::string& folder, const char* name) {
    return folder.empty() ? "" : folder + "/" + name;
}

void print_notes(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) std::fprintf(stderr, "brakkel: %s\n", note.c_str());
}

// A folder that cannot be written is said once; the game then plays on
// without saving either file.
void keep(std::string& path, const std::string& text) {
    if (path.empty()) return;
    std::string why;
    if (save::store(path, text, why)) {
        saved_state_stored();
        return;
    }
    std::fprintf(stderr, "brakkel: not saving the game's state: %s\n", why.c_str());
    // Both paths go, whichever file failed, so every later call ends at the test for an empty path
    // and the message is not repeated.
    profile.settingsPath.clear();
    profile.progressPath.clear();
}

std::string result_line(const char* what, int coins, int total, int rings, int ticks) {
    char line[128];
    std::snprintf(line, sizeof line, "%s %d/%d coins, %d/3 rings, %s", what, coins, total, rings,
                  save::time_text(ticks).c_str());
    return line;
}

}  // namespace

void load_profile(bool readSettings, bool writes) {
    const std::string settingsPath = path_in(save::config_folder(), save::SETTINGS_FILE);
    const std::string progressPath = path_in(save::data_folder(), save::PROGRESS_FILE);
    if (readSettings && !settingsPath.empty()) print_notes(save::load_settings(settingsPath, profile.settings));
    if (!progressPath.empty()) print_notes(save::load_progress(progressPath, profile.progress));
    // Without writes the files have still been read, but the paths stay empty and keep does
    // nothing.
    if (!writes) return;
    profile.settingsPath = settingsPath;
    profile.progressPath = progressPath;
}

void keep_settings() { keep(profile.settingsPath, save::format_settings(profile.settings)); }

void keep_progress() { keep(profile.progressPath, save::format_progress(profile.progress)); }

void note_level_started(int level) {
    if (!play_list().isGame || !levelFile.empty() || profile.progress.lastLevel == level) return;
    profile.progress.lastLevel = level;
    keep_progress();
}

std::vector<std::string> note_level_finished(const LevelRun& run) {
    const save::LevelKey key = level_key(play_list(), run.level);
    const save::LevelResult result = {true, run.ticks, run.coins, run.coinsTotal, run.rings};
    if (save::note_result(profile.progress, key, result)) keep_progress();
    std::vector<std::string> lines = {result_line("This time:", run.coins, run.coinsTotal, run.rings, run.ticks)};
    // Looked up after note_result, so that the best shown already takes this run into account.
    if (const save::LevelRecord* best = save::find_record(profile.progress, key))
        lines.push_back(result_line("Best:", best->coins, best->coinsTotal, best->rings, best->bestTicks));
    return lines;
}
