// Any bytes as "playlist.txt", read by the game's own load_playlist, then
// the level music started for a few level numbers. The private directory
// holds two tiny pieces of music the lines can name, "a.wav" and "b.mod",
// so that loading and playing succeed as well as fail; "b.mod" is also the
// fallback module.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_support.h"
#include "frontend.h"

namespace {

// Level numbers whose music is started: the first levels, a large one and
// negative ones, which must not pick a track before the list.
constexpr int LEVELS[] = {1, 2, 3, 7, 1000, -1, -6};

void put16(std::vector<uint8_t>& v, unsigned x) {
    v.push_back(x & 0xff);
    v.push_back((x >> 8) & 0xff);
}

void put32(std::vector<uint8_t>& v, unsigned x) {
    put16(v, x & 0xffff);
    put16(v, x >> 16);
}

// 64 samples of a quiet square wave, 16-bit mono.
std::vector<uint8_t> tiny_wav() {
    constexpr unsigned samples = 64;
    std::vector<uint8_t> v;
    const char* riff = "RIFF";
    v.insert(v.end(), riff, riff + 4);
    put32(v, 36 + samples * 2);
    const char* wave = "WAVEfmt ";
    v.insert(v.end(), wave, wave + 8);
    put32(v, 16);
    put16(v, 1);          // PCM
    put16(v, 1);          // mono
    put32(v, 22050);      // rate
    put32(v, 22050 * 2);  // bytes per second
    put16(v, 2);          // block
    put16(v, 16);         // bits
    const char* dataTag = "data";
    v.insert(v.end(), dataTag, dataTag + 4);
    put32(v, samples * 2);
    for (unsigned i = 0; i < samples; i++) put16(v, (i & 8) ? 0x0400 : 0xfc00);
    return v;
}

// A four-channel module with one silent pattern and no samples.
std::vector<uint8_t> tiny_mod() {
    std::vector<uint8_t> v(20, 0);  // title
    for (int s = 0; s < 31; s++) {
        v.insert(v.end(), 22, 0);   // name
        put16(v, 0);                // length
        v.push_back(0);             // finetune
        v.push_back(0);             // volume
        v.push_back(0);             // repeat start (2 bytes)
        v.push_back(0);
        v.push_back(0);             // repeat length 1 word, big-endian
        v.push_back(1);
    }
    v.push_back(1);    // song length
    v.push_back(127);  // restart
    v.insert(v.end(), 128, 0);
    const char* tag = "M.K.";
    v.insert(v.end(), tag, tag + 4);
    v.insert(v.end(), 64 * 4 * 4, 0);
    return v;
}

void clear_playlist() {
    Mix_HaltMusic();
    for (MusicPtr& m : playlist) m.reset();
    playlistCount = 0;
}

// As the game does at exit: the music goes before the mixer closes, and the
// mixer before SDL. Left open, the mixer's audio thread went on mixing while
// the libraries were torn down and now and then called through a null
// pointer at exit.
void close_audio() {
    clear_playlist();
    musicfx.reset();
    Mix_CloseAudio();
    SDL_Quit();
}

}  // namespace

// SDL_mixer 1.2's Mix_LoadMUS does not free the file stream it opened when
// the path is a directory or a stream it cannot seek in (".", "/",
// "/dev/stdin"): 184 bytes per such line, inside the library, not ours. The
// slow unwinder finds the library's frames, which have no frame pointers, so
// that the suppression can name the function.
extern "C" const char* __lsan_default_suppressions() { return "leak:Mix_LoadMUS\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz_enter_private_directory(argc, argv, "brakkel-fuzz-playlist-");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) fuzz_fail("SDL_Init", SDL_GetError());
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) != 0) fuzz_fail("Mix_OpenAudio", Mix_GetError());
    const FuzzRunDirectory inPrivate;
    const std::vector<uint8_t> wav = tiny_wav();
    const std::vector<uint8_t> mod = tiny_mod();
    fuzz_write_file("a.wav", wav.data(), wav.size());
    fuzz_write_file("b.mod", mod.data(), mod.size());
    musicfx.reset(Mix_LoadMUS("b.mod"));
    if (!musicfx) fuzz_fail("Mix_LoadMUS of the fallback", Mix_GetError());
    std::atexit(close_audio);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzRunDirectory inPrivate;
    fuzz_write_file("playlist.txt", data, size);
    clear_playlist();
    load_playlist();
    if (playlistCount < 0 || playlistCount > PLAYLIST_SLOTS) __builtin_trap();
    for (int i = 0; i < PLAYLIST_SLOTS; i++)
        if ((i < playlistCount) != static_cast<bool>(playlist[i])) __builtin_trap();

    game = Game{};
    for (int level : LEVELS) {
        game.level = level;
        play_sound(SND_MUSIC);
        play_sound(SND_START);
    }
    clear_playlist();
    return 0;
}
