// The player's settings and progress in the game (profile.cpp): read at
// start-up, written as soon as they change.
#pragma once

#include <string>
#include <vector>

#include "brakkel.h"
#include "save.h"

struct Profile {
    save::Settings settings = save::default_settings();
    save::Progress progress;
    // Where the files are kept; "" where nothing is written (the original
    // flow, a demo played, no home folder, or a folder that refused a save).
    std::string settingsPath;
    std::string progressPath;
};
extern Profile profile;

// Reads the settings (unless `readSettings` is false) and the progress, and
// keeps them written from now on when `writes`. Notes go to standard error.
void load_profile(bool readSettings, bool writes);
// Writes the settings or the progress when they are kept; a save that fails
// says why on standard error, once, and the game plays on without saving.
void keep_settings();
void keep_progress();
// Called after either file has been written: the browser copies the files
// to the storage that outlives the page; a desktop has nothing to do.
void saved_state_stored();

// A level of the game's own started: the level a later session continues
// at. A pack or a level file played is not the game's progress.
void note_level_started(int level);
// The level of the play list just finished: its record updated; the lines "Level Completed!"
// shows of its result and the best so far.
std::vector<std::string> note_level_finished(const LevelRun& run);
