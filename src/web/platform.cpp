// The browser build's differences from the desktop, in one place. The game
// runs on Emscripten's own SDL 1.2, written in JavaScript over the page's
// canvas and Web Audio; what that SDL lacks, or does another way, is made
// good here, and the rest of the front end is the desktop's, unchanged.
#include <emscripten.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "files.h"
#include "frontend.h"
#include "key_names.h"
#include "share.h"
#include "title.h"

// ---------------------------------------------------------------------------
// What the desktop's own files do (the SDL 2 bridge and the frames' pace):
// the page sizes the canvas itself, a pad keeps the handheld's button
// numbers, and frames are paced on the page's clock.
// ---------------------------------------------------------------------------

bool usable_desktop_area(int&, int&) { return false; }

// A page is closed by its reader, not by the game: no menu offers to quit.
bool can_quit() { return false; }

bool window_can_scale() { return false; }

// The page says what it shows (index.html's layout): the touch controls once
// the screen is known to take touches, and the picture small on a phone held
// upright, where the status line's own font would read under 8 CSS pixels.
EM_JS(int, page_shows_touch_controls, (), { return Module.pageShows && Module.pageShows.touchControls ? 1 : 0; });
EM_JS(int, page_shows_picture_small, (), { return Module.pageShows && Module.pageShows.pictureSmall ? 1 : 0; });

bool touch_controls_shown() { return page_shows_touch_controls() != 0; }

bool picture_shown_small() { return page_shows_picture_small() != 0; }

// The player's packs are what the page's Open button and drops have kept
// (open.js), in a folder the player never sees.
std::string packs_foot(const std::string&) { return "The page's Open button adds levels and packs"; }

bool known_pad_layout(int, PadLayout&) { return false; }

// The folders of the saved state are the page's IndexedDB, which the page
// reads before the game starts (index.html); a file written is copied there
// at once, so that a reload, a closed tab or a restarted browser keeps it.
void saved_state_stored() {
    EM_ASM({
        if (Module.storeSavedState) Module.storeSavedState();
    });
}

// A link the editor made goes on the clipboard where the browser allows it
// (a secure page, after a key press); where it does not, nothing happens.
EM_JS(void, write_clipboard, (const char* text), {
    try {
        navigator.clipboard.writeText(UTF8ToString(text)).catch(function() {});
    } catch (e) {
    }
});

void copy_to_clipboard(const std::string& text) { write_clipboard(text.c_str()); }

// A level the editor saved is in the browser's storage, where the author
// cannot reach it: the page keeps it in IndexedDB and hands it over as a
// download too, named by its "Name:" line as a file may be named (the
// characters the page's Open keeps in a pack's name), or by its own file's
// name when it has none.
EM_JS(void, download_file, (const char* name, const char* bytes, size_t size), {
    var link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([HEAPU8.slice(bytes, bytes + size)], {type: "text/plain"}));
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
});

namespace {
constexpr size_t DOWNLOAD_NAME_MAX = 60;

bool fits_file_name(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr(" ._()+-", c) != nullptr);
}

std::string download_name(const std::string& path, const std::string& bytes) {
    std::string name;
    for (const char c : level_name(bytes)) {
        if (name.empty() && (c == ' ' || c == '.')) continue;  // no hidden file, no name of blanks
        if (name.size() < DOWNLOAD_NAME_MAX) name += fits_file_name(c) ? c : '_';
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty()) return name + ".txt";
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void level_file_saved(const std::string& path) {
    saved_state_stored();
    std::string bytes;
    if (!files::read_file(path, MAX_LEVEL_FILE_BYTES, bytes).ok) return;
    download_file(download_name(path, bytes).c_str(), bytes.data(), bytes.size());
}

// The sleep is in whole milliseconds and gives the page its turn (see
// SDL_WaitEvent below); the count of refreshes keeps frames 1/60 s apart on
// average.
namespace {
constexpr double REFRESH_MS = 1000.0 / 60;
double due = 0;  // the refresh of the frame being made
}  // namespace

void wait_for_refresh() {
    const double now = emscripten_get_now();
    if (now - due >= REFRESH_MS) due = now;
    else if (due - now >= 1) emscripten_sleep(static_cast<unsigned>(due - now));
}

// The browser's timers wait at least 4 ms once nested, as the game's sleeps
// are: too coarse to start a frame at a point of a refresh, so a frame
// starts when the flip's 1 ms sleep ends.
void wait_for_frame_start() { due += REFRESH_MS; }

// ---------------------------------------------------------------------------
// SDL calls missing from the browser's SDL 1.2
// ---------------------------------------------------------------------------

// Waiting gives the browser its turn: the game is built with Asyncify, so a
// sleep returns to the page's event loop and comes back after it.
extern "C" int SDL_WaitEvent(SDL_Event* event) {
    while (!SDL_PollEvent(event)) emscripten_sleep(5);
    return 1;
}

// Events cannot be turned off there; the few that a still stick sends are
// passed over like any event the game does not use.
extern "C" Uint8 SDL_EventState(Uint32, int) { return SDL_ENABLE; }

// Every surface is a canvas there: the format with alpha is the display's.
extern "C" SDL_Surface* SDL_DisplayFormat(SDL_Surface* surface) { return SDL_DisplayFormatAlpha(surface); }

// Text comes out on a transparent surface there, so the colour key that the
// desktop's shaded text needs has nothing to do.
extern "C" int SDL_SetColorKey(SDL_Surface*, int, Uint32) { return 0; }

// Web Audio is always open once the mixer has been; the browser's own
// SDL_mixer has no answer to this question.
extern "C" int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    if (frequency) *frequency = 44100;
    if (format) *format = AUDIO_S16SYS;
    if (channels) *channels = 2;
    return 1;
}

// A browser cannot play tracker modules. The web build carries each module
// of the data as its rendering in Ogg Vorbis beside it ("music/x.it" as
// "music/x.ogg"), and the module itself not at all; the playlist and the
// fallback still name the modules, so the level's choice of track, its
// looping and the pause work as on the desktop.
//
// The music is not in the package the game starts with: the page fetches it
// once the game runs (loader.js). A track still on its way loads all the
// same, as a music of this SDL's whose decoding has not ended: played, it
// is silent, and the mixer waits to start it (SDL.playWebAudio), as it
// waits on any music it decodes. When the file lands, it is decoded and
// starts then, if it is still playing; the wait tells the page that the game
// wants that track first.
EM_JS(int, music_on_its_way, (const char* file), {
    var name = PATH_FS.resolve(UTF8ToString(file));
    var arriving = Module.fileOnItsWay && Module.fileOnItsWay(name);
    if (!arriving || !SDL.webAudioAvailable()) return 0;
    var webAudio = {onDecodeComplete: []};
    webAudio.onDecodeComplete.push = function(waiter) {
        if (Module.fileWanted) Module.fileWanted(name);
        return Array.prototype.push.call(this, waiter);
    };
    arriving.then(function(bytes) {
        SDL.audioContext.decodeAudioData(bytes.slice().buffer, function(buffer) {
            var waiting = webAudio.onDecodeComplete;
            webAudio.decodedBuffer = buffer;
            webAudio.onDecodeComplete = undefined;
            waiting.forEach(function(waiter) { waiter(); });
        }, function(error) {
            err("The music " + name + " cannot be decoded: " + error);
        });
    }, function() {});
    var id = SDL.audios.length;
    SDL.audios.push({source: name, audio: undefined, webAudio: webAudio});
    return id;
});

extern "C" Mix_Music* Mix_LoadMUS(const char* path) {
    std::string rendered(path);
    const size_t dot = rendered.find_last_of('.');
    if (dot != std::string::npos && rendered.find('/', dot) == std::string::npos) rendered.resize(dot);
    rendered += ".ogg";
    if (!files::is_regular_file(rendered)) {
        const int coming = music_on_its_way(rendered.c_str());
        return coming ? reinterpret_cast<Mix_Music*>(static_cast<intptr_t>(coming)) : nullptr;
    }
    SDL_RWops* source = SDL_RWFromFile(rendered.c_str(), "rb");
    if (!source) return nullptr;
    Mix_Music* music = Mix_LoadMUS_RW(source);
    SDL_FreeRW(source);
    return music;
}

// The sound effects are in Ogg Vorbis there too, which the browser decodes
// ("sounds/x.ogg"; the desktop's are WAV, "sounds/x.wav"). The game opens
// them by the desktop's names: each of those is a link to its Ogg file,
// made before the game starts, when the data is in place.
namespace {
struct SoundNames {
    SoundNames() {
        for (const char* path : sfxpath) {
            const std::string wav(path);
            const size_t dot = wav.rfind(".wav");
            if (dot == std::string::npos || dot + 4 != wav.size()) continue;
            const std::string ogg = wav.substr(0, dot) + ".ogg";
            if (files::is_regular_file(wav) || !files::is_regular_file(ogg)) continue;
            const size_t slash = ogg.find_last_of('/');
            symlink(slash == std::string::npos ? ogg.c_str() : ogg.c_str() + slash + 1, wav.c_str());
        }
    }
} soundNames;
}  // namespace

// Loading from memory is not there; the caller then loads from the file.
extern "C" Mix_Music* Mix_LoadMUSType_RW(SDL_RWops*, Mix_MusicType, int) { return nullptr; }

// The game's full screen (F11, Alt+Enter, the item in Options) is the page's,
// as its button gives it: this SDL's own takes the pointer, which a browser
// refuses here, and gives the canvas the size of the screen, which leaves it
// black. The game's picture stays as it was, and so does the setting: a page
// cannot start in the full screen.
extern "C" int SDL_WM_ToggleFullScreen(SDL_Surface*) {
    EM_ASM({ Module.toggleFullscreen(); });
    return 0;
}

// ---------------------------------------------------------------------------
// The page's own events: focus, the editor's Play button, and the touch
// controls, which press and release the keyboard's keys.
// ---------------------------------------------------------------------------

// The controls in the page's order: the d-pad, then jump, shot, bomb and
// teleport, each pressing the first key bound to its action (its default
// key when none is), and the menu's Escape.
struct TouchControl {
    save::PlayAction action;
    SDLKey unbound;
};
constexpr TouchControl touchControls[] = {
    {save::PlayAction::left, SDLK_LEFT},    {save::PlayAction::up, SDLK_UP},
    {save::PlayAction::right, SDLK_RIGHT},  {save::PlayAction::down, SDLK_DOWN},
    {save::PlayAction::jump, SDLK_SPACE},   {save::PlayAction::shot, SDLK_LCTRL},
    {save::PlayAction::bomb, SDLK_LSHIFT},  {save::PlayAction::teleport, SDLK_LALT},
};
constexpr int MENU_CONTROL = static_cast<int>(std::size(touchControls));

SDLKey touch_key(int control) {
    if (control == MENU_CONTROL) return SDLK_ESCAPE;
    const TouchControl& c = touchControls[control];
    for (const std::string& name : profile.settings.keys[static_cast<size_t>(c.action)])
        if (const int code = key_code(name); code >= 0) return static_cast<SDLKey>(code);
    return c.unbound;
}

// The page losing the keyboard, or going out of sight, pauses play as the
// desktop window's does.
extern "C" EMSCRIPTEN_KEEPALIVE void web_focus_lost() {
    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = 0;
    e.active.state = SDL_APPINPUTFOCUS | SDL_APPACTIVE;
    SDL_PushEvent(&e);
}

// The page's Play button leaves the editor as closing the desktop's window
// does: at once when nothing is unsaved, after the editor's question when
// something is.
extern "C" EMSCRIPTEN_KEEPALIVE void web_close() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_touch(int control, int down) {
    if (control < 0 || control > MENU_CONTROL) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = touch_key(control);
    SDL_PushEvent(&e);
}
