// The images, fonts, sounds and music, loaded once at start-up. Only regular
// files are handed to the loaders: a named pipe in the data's place would
// block them, a device would never end.
#include <SDL_image.h>

#include <cstdio>

#include "files.h"
#include "frontend.h"

SDL_Surface* screen = nullptr;
SurfacePtr gfx;
SurfacePtr bg;
SurfacePtr title;
SurfacePtr compo;

FontPtr prompt;
FontPtr headline;
FontPtr body;
FontPtr hint;
FontPtr promptLarge;

std::array<ChunkPtr, SFX_COUNT> sfx;
MusicPtr musicfx;

std::array<MusicPtr, PLAYLIST_SLOTS> playlist;
int playlistCount = 0;

std::array<std::string, TIP_SLOTS> tips;
int tipsCount = 0;
int activeTip = 0;
std::array<std::string, TIP_SLOTS> touchTips;
int touchTipsCount = 0;

namespace {

constexpr int AUDIO_RATE = 44100;
constexpr int AUDIO_CHANNELS = 2;
constexpr int AUDIO_CHUNK_SAMPLES = 2048;

struct ImageFile {
    SurfacePtr* image;
    const char* path;
};

// In this order: a failed load is not reported.
const std::array<ImageFile, 4> imageFiles = {{
    {&gfx, "gfx.png"},
    {&bg, "bg.png"},
    {&title, "title.png"},
    {&compo, "1.png"},
}};

struct FontFile {
    FontPtr* font;
    const char* path;
    int points;
};

const std::array<FontFile, 5> fontFiles = {{
    {&prompt, "BoomBox.ttf", 9},
    {&headline, "Anaconda Regular.ttf", 48},
    {&body, "Arial.ttf", 24},
    {&hint, "Arial.ttf", 18},
    {&promptLarge, "BoomBox.ttf", 14},
}};

bool fontsOpen = false;

// The background is copied to the whole screen every frame. Held in the
// screen's pixel format that is a copy of rows, not a conversion of every
// pixel; an opaque image shows the same colours either way. One with
// transparency (per-pixel alpha or a colour key) stays as loaded, since
// converting it would change what shows through.
void convert_background() {
    if (!bg || !screen || (bg->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY))) return;
    if (SDL_Surface* converted = SDL_DisplayFormat(bg.get())) bg.reset(converted);
}

void load_images() {
    for (const ImageFile& f : imageFiles) f.image->reset(files::is_regular_file(f.path) ? IMG_Load(f.path) : nullptr);
    convert_background();
}

void load_fonts() {
    fontsOpen = TTF_Init() == 0;
    for (const FontFile& f : fontFiles)
        f.font->reset(files::is_regular_file(f.path) ? TTF_OpenFont(f.path, f.points) : nullptr);
}

// Without an audio device no sound loads: only a file that is really
// missing is reported then, not every one that could not be loaded.
void load_sounds() {
    for (int id = 0; id < SFX_COUNT; id++) {
        const bool file = files::is_regular_file(sfxpath[id]);
        sfx[id].reset(file ? Mix_LoadWAV_RW(SDL_RWFromFile(sfxpath[id], "rb"), 1) : nullptr);
        if (!sfx[id] && (audio_open() || !readable_file(sfxpath[id])))
            std::printf("Warning: missing sound file '%s'\n", sfxpath[id]);
    }
}

void open_audio() {
    if (Mix_OpenAudio(AUDIO_RATE, AUDIO_S16LSB, AUDIO_CHANNELS, AUDIO_CHUNK_SAMPLES) != 0)
        std::fprintf(stderr, "No sound: the audio device could not be opened (%s)\n", Mix_GetError());
}

}  // namespace

void load_images_and_fonts() {
    load_images();
    load_fonts();
}

void load_assets() {
    load_images_and_fonts();
    open_gamepads();
    open_audio();
    load_sounds();
    musicfx.reset(load_music("rush.it"));
}

// Music and chunks go before the mixer closes, fonts before the font
// renderer ends, and all of it before SDL itself shuts down.
void release_assets() {
    for (MusicPtr& m : playlist) m.reset();
    playlistCount = 0;
    musicfx.reset();
    for (ChunkPtr& c : sfx) c.reset();
    Mix_CloseAudio();
    for (const FontFile& f : fontFiles) f.font->reset();
    if (fontsOpen) TTF_Quit();
    fontsOpen = false;
    for (const ImageFile& f : imageFiles) f.image->reset();
    screen = nullptr;
    SDL_Quit();
}
