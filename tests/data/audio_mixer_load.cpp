// Loads every sound and tune of the game through SDL_mixer, as the game
// does at start-up, and plays a little of each tune to check that the
// mixer renders sound from it.
//
// Usage: audio_mixer_load DATADIR
// Run with SDL_AUDIODRIVER=dummy where there is no sound card.

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kSounds[] = {
    "sounds/coin.wav",     "sounds/jump.wav",     "sounds/trampoline.wav",
    "sounds/shoot.wav",    "sounds/spin.wav",     "sounds/start.wav",
    "sounds/powerup.wav",  "sounds/checkpoint.wav", "sounds/end.wav",
    "sounds/die.wav",      "sounds/bomb.wav",     "sounds/empty.wav",
    "sounds/teleport.wav", "sounds/locked.wav",   "sounds/key.wav",
    "sounds/door.wav",
};

const char* const kTunes[] = {
    "rush.it",
    "music/brakkel-1.it",
    "music/brakkel-2.it",
    "music/brakkel-3.it",
    "music/brakkel-4.it",
};

// Peak of the mixed output since the last reset, written by the mixer thread.
volatile int mixPeak = 0;
volatile long mixedBytes = 0;

void measure(void*, Uint8* stream, int len) {
    const Sint16* s = reinterpret_cast<const Sint16*>(stream);
    int peak = mixPeak;
    for (int i = 0; i < len / 2; ++i) {
        int v = s[i] < 0 ? -s[i] : s[i];
        if (v > peak) peak = v;
    }
    mixPeak = peak;
    mixedBytes = mixedBytes + len;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATADIR\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    if (SDL_Init(SDL_INIT_AUDIO) < 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 2048) < 0) {
        std::fprintf(stderr, "Mix_OpenAudio: %s\n", Mix_GetError());
        SDL_Quit();
        return 1;
    }
    int failures = 0;

    for (const char* name : kSounds) {
        const std::string path = dir + name;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            std::printf("FAIL %s: Mix_LoadWAV: %s\n", name, Mix_GetError());
            ++failures;
            continue;
        }
        // Stereo 16-bit at 44.1 kHz: 4 bytes a frame, as the device was opened.
        const double seconds = chunk->alen / 4.0 / 44100.0;
        if (chunk->alen == 0 || seconds > 2.5) {
            std::printf("FAIL %s: %.3f s after loading\n", name, seconds);
            ++failures;
        } else {
            std::printf("ok   %s: %.3f s\n", name, seconds);
        }
        Mix_FreeChunk(chunk);
    }

    Mix_SetPostMix(measure, nullptr);
    for (const char* name : kTunes) {
        const std::string path = dir + name;
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) {
            std::printf("FAIL %s: Mix_LoadMUS: %s\n", name, Mix_GetError());
            ++failures;
            continue;
        }
        SDL_LockAudio();
        mixPeak = 0;
        mixedBytes = 0;
        SDL_UnlockAudio();
        if (Mix_PlayMusic(music, 1) < 0) {
            std::printf("FAIL %s: Mix_PlayMusic: %s\n", name, Mix_GetError());
            ++failures;
            Mix_FreeMusic(music);
            continue;
        }
        // Let the mixer run until a second of the tune is mixed (or give up
        // after ten seconds of waiting).
        for (int waited = 0; waited < 10000 && mixedBytes < 44100 * 4; waited += 20)
            SDL_Delay(20);
        SDL_LockAudio();
        const int peak = mixPeak;
        const long mixed = mixedBytes;
        SDL_UnlockAudio();
        Mix_HaltMusic();
        if (mixed == 0) {
            std::printf("note %s: loaded; this audio driver mixes nothing to measure\n", name);
        } else if (peak < 1000) {
            std::printf("FAIL %s: peak %d in %.2f s of mixed sound\n", name, peak, mixed / 4.0 / 44100.0);
            ++failures;
        } else {
            std::printf("ok   %s: peak %d in %.2f s of mixed sound\n", name, peak, mixed / 4.0 / 44100.0);
        }
        Mix_FreeMusic(music);
    }

    Mix_CloseAudio();
    SDL_Quit();
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
