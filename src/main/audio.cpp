// Sound effects on fixed mixer channels, and the level music.
#include <cstdio>

#include "frontend.h"

namespace {

constexpr int PLAY_ONCE = 0;
constexpr int NO_TIME_LIMIT = -1;
constexpr int MUSIC_ONCE = 1;
constexpr int MUSIC_FOREVER = -1;

// Which channel a sound id goes to, and how.
enum class Route { effect, coin, jingle, locked, music };

constexpr std::array<Route, SND_MUSIC + 1> soundRoute = {
    Route::coin,    // 0 coin
    Route::effect,  // 1 jump
    Route::effect,  // 2 trampoline
    Route::effect,  // 3 shoot
    Route::effect,  // 4 spin
    Route::jingle,  // 5 start
    Route::effect,  // 6 powerup
    Route::effect,  // 7 checkpoint
    Route::jingle,  // 8 end
    Route::jingle,  // 9 die
    Route::effect,  // 10 bomb
    Route::effect,  // 11 empty
    Route::effect,  // 12 teleport
    Route::locked,  // 13 locked
    Route::effect,  // 14 key
    Route::effect,  // 15 door
    Route::music,   // 16 the level's music
};

void play_on(int channel, int id) {
    if (sfx[id]) Mix_PlayChannelTimed(channel, sfx[id].get(), PLAY_ONCE, NO_TIME_LIMIT);
}

// The music goes on under the jingle: pause and resume follow at once.
void play_jingle(int id) {
    Mix_PauseMusic();
    play_on(CHANNEL_JINGLES, id);
    Mix_ResumeMusic();
}

void start_level_music() {
    std::printf("Starting level song as requested\n");
    if (playlistCount < 1) {
        if (musicfx) Mix_PlayMusic(musicfx.get(), MUSIC_ONCE);
        return;
    }
    int k = game.level % playlistCount;
    if (k < 0) k += playlistCount;  // a negative level number must not index before the list
    std::printf("Starting level song %d of %d\n", k, playlistCount);
    if (playlist[k]) Mix_PlayMusic(playlist[k].get(), MUSIC_FOREVER);
}

}  // namespace

void play_sound(int id) {
    if (static_cast<unsigned>(id) > static_cast<unsigned>(SND_MUSIC)) return;
    switch (soundRoute[id]) {
    case Route::coin: play_on(CHANNEL_COINS, id); break;
    case Route::jingle: play_jingle(id); break;
    case Route::locked:
        if (!Mix_Playing(CHANNEL_JINGLES)) play_on(CHANNEL_JINGLES, id);
        break;
    case Route::music: start_level_music(); break;
    case Route::effect: play_on(CHANNEL_EFFECTS, id); break;
    }
}

// A line that does not load uses up no slot.
void load_playlist() {
    const FilePtr file(std::fopen("playlist.txt", "r"));
    if (!file) return;
    char buf[READ_BUFFER];
    int count = 0;
    while (count < PLAYLIST_SLOTS && std::fgets(buf, READ_LIMIT + 1, file.get())) {
        cut_line_end(buf);
        std::printf("Attempting to load music '%s'\n", buf);
        playlist[count].reset(Mix_LoadMUS(buf));
        if (playlist[count]) {
            std::printf("loaded music '%s' okay.\n", buf);
            count++;
        } else {
            std::printf("could not load music '%s'\n", buf);
        }
    }
    playlistCount = count;
}
