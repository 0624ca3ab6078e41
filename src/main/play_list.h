// What a game plays (play_list.cpp): the game's own levels, a level pack, or
// one level file.
#pragma once

#include <string>
#include <vector>

#include "packs.h"
#include "save.h"

struct PlayList {
    std::string title;         // "Brakkel", the pack's title, or the file's name
    std::string levelFolder;   // where levelNNN.txt are: "map" for the game's own
    std::string levelFile;     // one file for every level number, else ""
    std::string recordFolder;  // the folder records name the levels by
    std::string textFolder;    // where its own tips.txt and playlist.txt are; "" for the data's
    int levels = 0;            // its last level; 0 for no end (the game's own go on to the built-in level)
    bool isGame = true;        // the game's own levels: where the progress goes on
};

// At start-up, once the data's tips and music are loaded: the game's own
// levels are played.
void start_play_lists();
// The game's own levels (or the --level-file given, which every level
// number loads, as it always has).
PlayList game_levels();
PlayList pack_levels(const packs::Pack& pack);
// One level file, played once, then the title.
PlayList file_levels(const std::string& path);

// Its levels: the pack's, or the game's level001 on as long as their files
// are there.
int level_count(const PlayList& list);
// The file of its level n, and the name it gives the level ("" for none).
std::string level_path(const PlayList& list, int n);
std::string level_name_in(const PlayList& list, int n);
// The level's file as records know it: its name and the hash of its bytes.
save::LevelKey level_key(const PlayList& list, int n);

// Plays it from now on: the engine's level folder and file, and the pack's
// own tips and music in place of the data's (the data's again after).
void use_play_list(const PlayList& list);
const PlayList& play_list();

// The packs found in the player's folder (made when missing) and the data's.
std::vector<packs::Pack> installed_packs();
// The player's folder of packs, for the menu to say where they go.
std::string player_packs_folder();
