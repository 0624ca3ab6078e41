// The desktop's presentation. SDL_SetVideoMode, SDL_WM_ToggleFullScreen and
// SDL_Flip stand in for sdl12-compat's own, as the browser's platform stands
// in for the calls it needs done another way: the game's code sets modes and
// flips as SDL 1.2 has it, and this file makes the choice of presentation
// once (presentation.h) and carries it out.
//
// The full screen shows the picture magnified by the largest whole factor,
// centred on black, unless the settings have it filled; filled on OpenGL,
// it is magnified twice (present_sharp_bilinear).
#include <dlfcn.h>
#include <glob.h>

#include <cstdlib>
#include <cstring>

#include "frontend.h"
#include "presentation.h"
#include "sdl2_bridge.h"

namespace {

bool chosen = false;
Presentation presentation;
bool wholeFactors = false;  // as the renderer was last told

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

// Before the first video mode: SDL 2 and sdl12-compat read their settings
// as it is set.
void choose_once() {
    if (chosen) return;
    chosen = true;
    presentation = choose_presentation(rendererAsked, players_environment(), ask_machine);
    for (const Hint& h : presentation.hints) setenv(h.name.c_str(), h.value.c_str(), 1);
    presentationInUse = presentation.path == PresentationPath::opengl ? "OpenGL" : "software";
}

bool fill_wanted() { return profile.settings.fillScreen; }

// The renderer places the picture (and maps the mouse): by whole factors
// unless the screen is filled.
void tell_renderer_the_fill() {
    wholeFactors = !fill_wanted();
    set_whole_factor_scaling(wholeFactors);
}

void follow_fill_setting() {
    if (wholeFactors != !fill_wanted()) tell_renderer_the_fill();
}

}  // namespace

extern "C" SDL_Surface* SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags) {
    static const auto setVideoMode = next_call<SDL_Surface* (*)(int, int, int, Uint32)>("SDL_SetVideoMode");
    choose_once();
    SDL_Surface* s = setVideoMode(w, h, bpp, flags);
    tell_renderer_the_fill();
    return s;
}

extern "C" int SDL_WM_ToggleFullScreen(SDL_Surface* s) {
    static const auto toggle = next_call<int (*)(SDL_Surface*)>("SDL_WM_ToggleFullScreen");
    const int done = toggle(s);
    tell_renderer_the_fill();
    return done;
}

extern "C" int SDL_Flip(SDL_Surface* s) {
    static const auto flip = next_call<int (*)(SDL_Surface*)>("SDL_Flip");
    follow_fill_setting();
    const bool screen = s && s == SDL_GetVideoSurface();
    const bool sharp = screen && presentation.path == PresentationPath::opengl && fill_wanted() &&
                       present_sharp_bilinear(s);
    return sharp ? 0 : flip(s);
}
