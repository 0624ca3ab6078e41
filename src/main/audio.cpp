// Sound effects on fixed mixer channels, and the level music.
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <vector>

#include "files.h"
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

namespace {

// Whether the mixer has closed the stream a music is being loaded from.
int(SDLCALL* memoryClose)(SDL_RWops*) = nullptr;
bool musicSourceClosed = false;

int SDLCALL note_close(SDL_RWops* rw) {
    musicSourceClosed = true;
    return memoryClose(rw);
}

// The file names by which Mix_LoadMUS takes the type from the extension
// rather than from the first bytes.
bool typed_by_extension(const char* path) {
    const char* dot = std::strrchr(path, '.');
    if (!dot) return false;
    for (const char* ext : {"WAV", "MID", "MIDI", "KAR", "OGG", "FLAC", "MPG", "MPEG", "MP3", "MAD"})
        if (strcasecmp(dot + 1, ext) == 0) return true;
    return false;
}

// Only a regular file of sensible size is read whole: a playlist line may
// name a device or a fifo, which could be endless or block.
constexpr size_t MAX_MODULE_BYTES = size_t{64} << 20;

bool read_whole(const char* path, std::string& bytes) {
    return files::read_file(path, MAX_MODULE_BYTES, bytes).ok && !bytes.empty();
}

// A playlist is five lines that load, and perhaps some that do not: a
// megabyte of them is plenty.
constexpr size_t MAX_PLAYLIST_BYTES = size_t{1} << 20;

}  // namespace

bool audio_open() { return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; }

bool readable_file(const char* path) { return files::is_regular_file(path) && access(path, R_OK) == 0; }

// The mixer's tracker module loader reads its file a byte at a time, and asks
// the file for its position before most reads; from the file read whole into
// memory it loads the same module in a fraction of the time. What the mixer
// still reads while it plays (a streamed format: it keeps its source open) is
// loaded from the file by Mix_LoadMUS as before, and so is everything that
// does not load from memory.
//
// A named pipe or a device is never handed to the mixer, which would wait on
// it or read it without end; a name that is not there is, since a platform's
// mixer may find the music by another name (the browser's plays a module's
// rendering beside it).
Mix_Music* load_music(const char* path) {
    const files::ReadResult usable = files::check_file(path, SIZE_MAX);
    if (!usable.ok && !usable.missing) return nullptr;
    std::string bytes;
    if (typed_by_extension(path) || !read_whole(path, bytes)) return Mix_LoadMUS(path);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return Mix_LoadMUS(path);
    memoryClose = rw->close;
    rw->close = note_close;
    musicSourceClosed = false;
    Mix_Music* music = Mix_LoadMUSType_RW(rw, MUS_NONE, 1);
    if (music && musicSourceClosed) return music;
    if (music)
        Mix_FreeMusic(music);  // closes the stream
    else if (!musicSourceClosed)
        SDL_RWclose(rw);
    return Mix_LoadMUS(path);
}

// A line that does not load uses up no slot.
void load_playlist(const std::string& folder) {
    const bool own = file_in(folder, "playlist.txt");
    const std::string text = read_data_text(text_file_in(folder, "playlist.txt").c_str(), MAX_PLAYLIST_BYTES);
    if (text.empty()) return;
    size_t pos = 0;
    std::string line;
    int count = 0;
    playlistCount = 0;
    while (count < PLAYLIST_SLOTS && next_data_line(text, pos, line)) {
        // A pack's music is its own: a name within its folder.
        if (own && !plain_relative_name(line)) {
            std::printf("could not load music '%s': not a name within the pack\n", line.c_str());
            continue;
        }
        const std::string path = own ? folder + "/" + line : line;
        const char* buf = path.c_str();
        std::printf("Attempting to load music '%s'\n", buf);
        playlist[count].reset(load_music(buf));
        if (playlist[count]) {
            std::printf("loaded music '%s' okay.\n", buf);
            count++;
        } else if (audio_open() || !readable_file(buf)) {
            std::printf("could not load music '%s'\n", buf);
        }
    }
    playlistCount = count;
}

void set_volumes(int music, int sound) {
    if (!audio_open()) return;
    Mix_VolumeMusic(music * MIX_MAX_VOLUME / save::MAX_VOLUME);
    Mix_Volume(-1, sound * MIX_MAX_VOLUME / save::MAX_VOLUME);
}
