// Sound effects and music (audio.cpp); play_sound is declared in brakkel.h.
#pragma once

#include <string>

#include "brakkel.h"
#include "sdl_owners.h"

// Mixer channels that the sound policy uses.
constexpr int CHANNEL_EFFECTS = 1;
constexpr int CHANNEL_COINS = 2;
constexpr int CHANNEL_JINGLES = 3;

// The data's playlist.txt, or the one in `folder` (a pack's) when it has one.
void load_playlist(const std::string& folder = "");
// Whether the audio device is open: without it no sound or music loads.
bool audio_open();
bool readable_file(const char* path);
// Mix_LoadMUS(path), the same music from the same file, loaded faster.
Mix_Music* load_music(const char* path);
// The music's and the sounds' volumes, 0 (silent) to 10 (full).
void set_volumes(int music, int sound);
