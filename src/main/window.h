// The window (window.cpp) and the pause (pause.cpp).
#pragma once

#include <string>

#include "brakkel.h"
#include "menu.h"
#include "save.h"
#include "shell.h"

struct WindowOptions {
    int scale = 0;  // the window's magnification; 0: the largest that fits the desktop
    bool fullscreen = false;
    save::Renderer renderer = save::Renderer::automatic;
    bool rendererGiven = false;  // by --renderer, over the settings
};

// The renderer asked for as the window opens, which the platform chooses
// the presentation by, and the one it took ("software" or "OpenGL"; "" where
// the platform has no choice, as in the browser).
extern save::Renderer rendererAsked;
extern std::string presentationInUse;

// The largest whole magnification of the screen that fits the area, at
// least 1.
int fitting_scale(int areaW, int areaH);
// The largest that fits the desktop here, 1 where it cannot be told.
int largest_scale();
// Before SDL starts: sharp pixels where SDL magnifies, and whether the
// player's environment sets the window's magnification.
void prepare_window();
// After SDL has started: the video mode, magnified, or the full screen.
SDL_Surface* open_window(const WindowOptions& options);
// The full screen or the window; the settings keep which.
void toggle_fullscreen();
// The window magnified anew (0: the largest that fits), unless the player's
// environment sets the magnification.
void rescale_window(int scale);

// F11 and Alt+Enter while a screen waits for a button: they toggle the full
// screen and are no button. An Alt press waits for the next key to tell
// whether it starts Alt+Enter.
struct WindowKeys {
    bool altDown = false;
    bool enterOwed = false;  // after Alt+Enter the releases of both keys are the window's
    bool altOwed = false;
};
bool take_window_key(const SDL_Event& event, WindowKeys& keys);
// Toggles, and shows the picture again at once (a screen or the pause waits).
void toggle_fullscreen_and_show();
// The window manager asks for the picture again (after a resize): shown.
void show_again(const SDL_Event& event);

// Play stands still until the player resumes or quits (state.quit).
void run_pause(LoopState& state);
// The same with the pause menu: Continue, Restart level, Options, Quit to
// title (state.toTitle) and Quit.
void run_pause_menu(LoopState& state);
// What a choice of the pause menu other than Options does to play.
void take_pause_choice(menu::Choice choice, LoopState& state);
