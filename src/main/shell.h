// Start-up and main loop (shell.cpp).
#pragma once

#include <string>
#include <vector>

#include "brakkel.h"
#include "sdl_owners.h"

struct Options;
struct LoopState;

constexpr int TICK_MS = 5;

int SDL_main(int argc, char** argv);

// The flow around play, chosen once at start-up: the player's, with its
// menus and saved state, or with --classic exactly the original's, where a
// screen ends on any button, its release too, a quit asked for on a screen
// during play is dropped, and nothing is read or written.
struct Flow {
    bool pressOnly;        // a screen ends on a press only, and not in its first moments
    bool quitsEverywhere;  // a quit asked for on any screen ends the game
    // The title: starts a game and returns true, or false to quit.
    bool (*title)(const Options& options);
    void (*pause)(LoopState& state);
    // A screen between levels is to show: the lines it adds to its own; it
    // may end play after the screen (state.quit).
    std::vector<std::string> (*between_levels)(int screen, LoopState& state);
};
extern const Flow PLAYER_FLOW;
extern const Flow CLASSIC_FLOW;
extern Flow flow;

// In the player's flow a press within this long of a screen's appearing is
// taken for one meant for what came before, and does not end it.
constexpr Uint32 SCREEN_GUARD_MS = 250;
// Whether the event ends a screen shown for that long.
bool ends_screen(const SDL_Event& event, Uint32 shownMs, const Flow& flow);

// 1 when the user asked to quit before or while it waited, else 0.
int wait_button();
// A quit asked for on a screen during play, in the player's flow: the
// session ends at once, its demo saved as after play.
[[noreturn]] void end_game();

// Ticks a frame runs for ms, the time since the last ticks plus 5: one per
// started 5 ms beyond the first 5.
constexpr int ticks_due(int ms) { return ms > TICK_MS ? (ms - 1) / TICK_MS : 0; }
void run_ticks(int ticks);

// What the main loop keeps between frames.
struct LoopState {
    int heldDir = -1;        // direction key or button held, -1 none
    int passedDir = -2;      // held direction at the end of the previous frame
    Uint32 tickClock = 0;    // SDL_GetTicks after the last ticks or screen
    bool quit = false;
    bool toTitle = false;    // with quit: back to the title, not out of the game
    bool pause = false;      // the player asked for a pause, or the window lost focus
};

// One pass of the main loop; true when the program is to end after it.
bool run_frame(LoopState& state);

// The pace of frames, as on the handheld, whose flip waits for the display's
// retrace: a frame is presented when a refresh of a 60 Hz display is due,
// and the next one starts half a refresh later, so that every frame reads
// the time at the same point of a refresh and runs the same ticks. Before
// the flip, wait_for_refresh sleeps until the refresh is due; a frame that
// comes later is presented at once, and one later by a whole refresh (after
// a screen or the pause, or on a machine too slow for the pace) starts the
// count of refreshes anew. After the flip, wait_for_frame_start sleeps until
// the next frame is to start. The desktop (refresh.cpp) and the browser each
// have their own.
void wait_for_refresh();
void wait_for_frame_start();
