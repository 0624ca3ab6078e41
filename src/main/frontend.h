// The game program around the engine: start-up, the main loop, drawing,
// text and screens, and audio. Only this half of the code talks to SDL.
// One header for each concern; this one brings them all.
#pragma once

#include "assets.h"
#include "audio.h"
#include "data_dir.h"
#include "data_files.h"
#include "demo_io.h"
#include "editor_view.h"
#include "input.h"
#include "options.h"
#include "play_list.h"
#include "profile.h"
#include "render.h"
#include "sdl_owners.h"
#include "shell.h"
#include "text.h"
#include "window.h"
