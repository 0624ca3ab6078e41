// Assets (assets.cpp): filled once at start-up, kept until the process ends.
#pragma once

#include <array>
#include <string>

#include "brakkel.h"
#include "sdl_owners.h"

constexpr int SCREEN_W = 480;
constexpr int SCREEN_H = 272;

extern SDL_Surface* screen;  // the display surface; SDL owns it
extern SurfacePtr gfx;       // tile sheet, "gfx.png"
extern SurfacePtr bg;        // parallax background, "bg.png"
extern SurfacePtr title;     // "title.png"
extern SurfacePtr compo;     // splash, "1.png"

extern FontPtr prompt;    // "BoomBox.ttf" 9
extern FontPtr headline;  // "Anaconda Regular.ttf" 48
extern FontPtr body;      // "Arial.ttf" 24
extern FontPtr hint;      // "Arial.ttf" 18
extern FontPtr promptLarge;  // "BoomBox.ttf" 14: the status line where the picture is shown small

constexpr int SFX_COUNT = 16;

// The sound effect files, by sound id.
inline constexpr std::array<const char*, SFX_COUNT> sfxpath = {
    "sounds/coin.wav",       // 0
    "sounds/jump.wav",       // 1
    "sounds/trampoline.wav", // 2
    "sounds/shoot.wav",      // 3
    "sounds/spin.wav",       // 4
    "sounds/start.wav",      // 5
    "sounds/powerup.wav",    // 6
    "sounds/checkpoint.wav", // 7
    "sounds/end.wav",        // 8
    "sounds/die.wav",        // 9
    "sounds/bomb.wav",       // 10
    "sounds/empty.wav",      // 11
    "sounds/teleport.wav",   // 12
    "sounds/locked.wav",     // 13
    "sounds/key.wav",        // 14
    "sounds/door.wav",       // 15
};

extern std::array<ChunkPtr, SFX_COUNT> sfx;
extern MusicPtr musicfx;  // the fallback module "rush.it"

constexpr int PLAYLIST_SLOTS = 5;
extern std::array<MusicPtr, PLAYLIST_SLOTS> playlist;
extern int playlistCount;

constexpr int TIP_SLOTS = 64;
extern std::array<std::string, TIP_SLOTS> tips;
extern int tipsCount;
extern int activeTip;
// The tips' wording for touch controls, tip for tip; 0 when there is none.
extern std::array<std::string, TIP_SLOTS> touchTips;
extern int touchTipsCount;

// Start-up steps 4 to 9: images, fonts, joystick, audio, sounds, music.
void load_assets();
// Steps 4 and 5 alone, for a program that draws but plays nothing: no audio
// device is opened, so no mixer thread runs beside it.
void load_images_and_fonts();
// Frees every asset in an order the libraries accept, then shuts SDL down.
// A program registers it with std::atexit as soon as SDL has started: it
// then runs before the globals above are destroyed, on a return from main
// and on exit() alike. Left open, the mixer's thread plays on while the
// sounds and music go and the libraries are torn down under it.
void release_assets();
