// The window: the 480 x 272 screen magnified by a whole factor with sharp
// pixels, or the full screen. SDL 1.2 here is sdl12-compat, which magnifies
// the picture, or the desktop's presentation does (present.cpp): the game's
// code keeps drawing on a 480 x 272 surface.
#include <cstdio>
#include <cstdlib>

#include "frontend.h"

namespace {

constexpr int SCREEN_BPP = 32;
constexpr const char* SCALING_SETTING = "SDL12COMPAT_WINDOW_SCALING";
constexpr const char* SCALE_METHOD_SETTING = "SDL12COMPAT_SCALE_METHOD";

// The desktop minus its panels where SDL can tell, else the whole desktop.
bool desktop_area(int& w, int& h) {
    if (usable_desktop_area(w, h)) return true;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!info || info->current_w <= 0 || info->current_h <= 0) return false;
    w = info->current_w;
    h = info->current_h;
    return true;
}

bool scalingOfThePlayer = false;  // SDL12COMPAT_WINDOW_SCALING was set before the game ran

// sdl12-compat reads its scaling when the video mode is set. A player's own
// setting wins over the game's choice.
void set_window_scaling(int scale) {
    if (scalingOfThePlayer) return;
    if (scale <= 0) scale = largest_scale();
    char value[16];
    std::snprintf(value, sizeof value, "%d", scale);
    setenv(SCALING_SETTING, value, 1);
}

}  // namespace

save::Renderer rendererAsked = save::Renderer::automatic;
std::string presentationInUse;

int largest_scale() {
    int w = 0;
    int h = 0;
    return desktop_area(w, h) ? fitting_scale(w, h) : 1;
}

int fitting_scale(int areaW, int areaH) {
    int scale = 1;
    while (SCREEN_W * (scale + 1) <= areaW && SCREEN_H * (scale + 1) <= areaH) scale++;
    return scale;
}

// sdl12-compat reads the scale method when SDL starts; a player's own
// setting wins.
void prepare_window() {
    scalingOfThePlayer = std::getenv(SCALING_SETTING) != nullptr;
    setenv(SCALE_METHOD_SETTING, "nearest", 0);
}

// How the picture reaches the display is the platform's to choose as the
// mode is set, the renderer asked for taken into account.
SDL_Surface* open_window(const WindowOptions& options) {
    rendererAsked = options.renderer;
    set_window_scaling(options.scale);
    SDL_Surface* surface = SDL_SetVideoMode(SCREEN_W, SCREEN_H, SCREEN_BPP, SDL_DOUBLEBUF);
    // Opened as a window first, so that leaving the full screen later gives
    // the magnified window back rather than an unmagnified one.
    if (surface && options.fullscreen) {
        screen = surface;
        toggle_fullscreen();
        surface = screen;
    }
    return surface;
}

void toggle_fullscreen() {
    if (screen && SDL_WM_ToggleFullScreen(screen)) screen = SDL_GetVideoSurface();
    const bool fullscreen = screen && (screen->flags & SDL_FULLSCREEN);
    if (fullscreen == profile.settings.fullscreen) return;
    profile.settings.fullscreen = fullscreen;
    keep_settings();
}

// The mode is set anew in the window; the full screen is left as it is, and
// the scale comes with the next window.
void rescale_window(int scale) {
    if (!screen || (screen->flags & SDL_FULLSCREEN)) return;
    set_window_scaling(scale);
    if (SDL_Surface* surface = SDL_SetVideoMode(SCREEN_W, SCREEN_H, SCREEN_BPP, SDL_DOUBLEBUF)) screen = surface;
}

void toggle_fullscreen_and_show() {
    toggle_fullscreen();
    if (screen) SDL_Flip(screen);
}

bool take_window_key(const SDL_Event& e, WindowKeys& keys) {
    if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
    const bool down = e.type == SDL_KEYDOWN;
    const SDLKey key = e.key.keysym.sym;
    const bool alt = key == SDLK_LALT || key == SDLK_RALT;
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    if (key == SDLK_F11) {
        if (down) toggle_fullscreen_and_show();
        return true;
    }
    if (enter && down && keys.altDown) {
        toggle_fullscreen_and_show();
        keys.enterOwed = keys.altOwed = true;
        return true;
    }
    if (enter && !down && keys.enterOwed) {
        keys.enterOwed = false;
        return true;
    }
    if (alt && down) {
        keys.altDown = true;  // it may start Alt+Enter: the next key tells
        return true;
    }
    if (alt) {
        keys.altDown = false;
        const bool owed = keys.altOwed;
        keys.altOwed = false;
        return owed;
    }
    return false;
}

void show_again(const SDL_Event& e) {
    if (e.type == SDL_VIDEOEXPOSE && screen) SDL_Flip(screen);
}
