// The desktop's presentation. SDL_SetVideoMode, SDL_WM_ToggleFullScreen and
// SDL_Flip stand in for sdl12-compat's own, as the browser's platform stands
// in for the calls it needs done another way: the game's code sets modes and
// flips as SDL 1.2 has it, and this file makes the choice of presentation
// once (presentation.h) and carries it out.
//
// On the software path the game magnifies its screen into the window's own
// image (magnify.h), the rows that changed, and sdl12-compat's renderer
// draws aside (draw_renderer_aside): SDL 2's software renderer, which would
// have stretched the whole picture every frame, took most of the game's CPU
// time in a large window. sdl12-compat's SDL_Flip still runs after it and
// shows the window's image, so that anything standing between the game and
// SDL sees every flip. On OpenGL the renderer magnifies; the full screen
// filled is magnified twice there (present_sharp_bilinear).
#include "present.h"

#include <dlfcn.h>
#include <glob.h>

#include <cstdlib>
#include <cstring>

#include "frontend.h"
#include "magnify.h"
#include "presentation.h"
#include "sdl2_bridge.h"

namespace {

bool chosen = false;
Presentation presentation;
bool waitsForDisplay = false;
bool wholeFactors = false;  // as the renderer was last told
bool drawnAside = false;    // the renderer draws aside, the game magnifies
Magnifier magnifier;
RefreshClock::time_point flipReturned;

template <typename F>
F next_call(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool render_node() {
    glob_t found{};
    const bool any = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

// As Mesa reads it: set to anything but a "no".
bool software_forced() {
    const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    return v && *v && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0 && std::strcmp(v, "no") != 0;
}

// The cheap answers first: a probe of OpenGL loads its driver.
MachineAnswers ask_machine() {
    MachineAnswers m;
    m.softwareForced = software_forced();
    m.renderNode = render_node();
    if (!m.softwareForced && m.renderNode) m.contextMade = probe_opengl_renderer(m.glRenderer);
    return m;
}

PlayerEnvironment players_environment() {
    PlayerEnvironment env;
    for (const std::string& name : PRESENTATION_VARIABLES)
        if (const char* v = std::getenv(name.c_str())) env.push_back({name, v});
    return env;
}

// Before a mode is set: the renderer draws into the window, as
// sdl12-compat expects.
void before_mode_change() {
    if (drawnAside) draw_renderer_aside(false);
    drawnAside = false;
}

// Before the first video mode: SDL 2 and sdl12-compat read their settings
// as it is set. At exit, before SDL quits (which it registered for as it
// started), the renderer draws into the window again: one destroyed while
// it draws aside leaves some of SDL 2's memory behind.
void choose_once() {
    if (chosen) return;
    chosen = true;
    std::atexit(before_mode_change);
    presentation = choose_presentation(rendererAsked, players_environment(), ask_machine);
    for (const Hint& h : presentation.hints) setenv(h.name.c_str(), h.value.c_str(), 1);
    presentationInUse = presentation.path == PresentationPath::opengl ? "OpenGL" : "software";
}

bool fill_wanted() { return profile.settings.fillScreen; }

bool software() { return presentation.path == PresentationPath::software; }

// The renderer places the picture as the game does (the mouse is mapped by
// it too): by whole factors unless the screen is filled. It is told with
// nothing drawn aside, where its window's place is its own.
void tell_renderer_the_fill() {
    wholeFactors = !fill_wanted();
    set_whole_factor_scaling(wholeFactors);
}

void follow_fill_setting() {
    if (wholeFactors == !fill_wanted()) return;
    if (drawnAside) draw_renderer_aside(false);
    tell_renderer_the_fill();
    if (drawnAside) draw_renderer_aside(true);
}

void after_mode_change(SDL_Surface* s) {
    tell_renderer_the_fill();
    waitsForDisplay = presentation.syncedToDisplay && renderer_waits_for_display();
    WindowImage image;
    drawnAside = software() && s && window_image(s, image) && draw_renderer_aside(true);
    magnifier.stale = true;
}

PixelRows rows_of(SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return {static_cast<uint32_t*>(s->pixels), s->pitch, s->w, s->h, f->Rmask | f->Gmask | f->Bmask};
}

// The window's image holds the picture: sdl12-compat's flip shows it.
bool magnify_into_window(SDL_Surface* s) {
    WindowImage image;
    if (!window_image(s, image)) return false;
    const bool locked = SDL_MUSTLOCK(s) && SDL_LockSurface(s) == 0;
    magnify(magnifier, rows_of(s), {reinterpret_cast<uint32_t*>(image.pixels), image.pitch, image.w, image.h},
            fill_wanted());
    if (locked) SDL_UnlockSurface(s);
    return true;
}

}  // namespace

bool flips_wait_for_display() { return waitsForDisplay; }

RefreshClock::time_point last_flip_returned() { return flipReturned; }

extern "C" SDL_Surface* SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags) {
    static const auto setVideoMode = next_call<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode");
    choose_once();
    before_mode_change();
    SDL_Surface* s = setVideoMode(w, h, bpp, flags);
    after_mode_change(s);
    return s;
}

extern "C" int SDL_WM_ToggleFullScreen(SDL_Surface* s) {
    static const auto toggle = next_call<int (*)(SDL_Surface*)>("SDL_WM_ToggleFullScreen");
    before_mode_change();
    const int done = toggle(s);
    after_mode_change(SDL_GetVideoSurface());
    return done;
}

extern "C" int SDL_Flip(SDL_Surface* s) {
    static const auto flip = next_call<int (*)(SDL_Surface*)>("SDL_Flip");
    follow_fill_setting();
    const bool screen = s && s == SDL_GetVideoSurface();
    const bool sharp = screen && !software() && fill_wanted() && present_sharp_bilinear(s);
    int done = 0;
    if (!sharp) {
        // With no image to magnify into, the renderer draws into the window again.
        if (screen && drawnAside && !magnify_into_window(s)) drawnAside = !draw_renderer_aside(false);
        done = flip(s);
    }
    flipReturned = RefreshClock::now();  // the display's refresh, where the flip waits for it
    return done;
}
