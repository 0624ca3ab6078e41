// The title and its menus in the player's flow (title.cpp, options_view.cpp).
#pragma once

#include "options.h"

// Whether the program can end itself: not a page in the browser.
bool can_quit();
// Whether the window's magnification and presentation are the game's to
// choose: not in the browser, where the page sizes and shows the picture.
bool window_can_scale();
// What the list of packs says at its foot of where packs come from, given
// the player's folder of packs ("" for none): that folder on the desktop,
// the page's Open button in the browser.
std::string packs_foot(const std::string& folder);

// What the command line opened, played once the title is passed.
struct PlayList;
void open_on_start(const PlayList& list);
// The title: its menu, or with a level asked for on the command line its
// wait for a press. Starts a new game and returns true, or false to quit.
bool player_title(const Options& options);
// The original title: the image until any button, then the game.
bool classic_title(const Options& options);

// The options and the list of the controls, over the screen `back` draws.
void run_options();
void run_controls();
// The settings at work: the volumes and the bindings.
void apply_settings();
