// What differs on the desktop from the browser's page, beside the SDL 2
// bridge, the presentation and the frames' pace.
#include <dlfcn.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "menu_view.h"
#include "profile.h"
#include "sdl2_bridge.h"
#include "share.h"
#include "text.h"
#include "title.h"

// A desktop program ends when its player says so.
bool can_quit() { return true; }

bool window_can_scale() { return true; }

// A desktop window has no on-screen controls, and the player sizes it.
bool touch_controls_shown() { return false; }

bool picture_shown_small() { return false; }

// The folder as short as the foot needs it: the home folder as "~", and a
// folder still too long cut in its middle, keeping where it ends.
std::string packs_foot(const std::string& folder) {
    if (folder.empty()) return "";
    std::string shown = folder;
    const char* home = std::getenv("HOME");
    const size_t length = home ? std::strlen(home) : 0;
    if (length > 1 && shown.size() > length && shown.compare(0, length, home) == 0 && shown[length] == '/')
        shown = "~" + shown.substr(length);
    return fit_menu_text("Packs go in " + shown, MENU_FOOT_W, true);
}

// A file renamed into place is kept: nothing more to do.
void saved_state_stored() {}

// The editor's link is printed on standard output, to be copied from there.
void copy_to_clipboard(const std::string&) {}

// The saved level is the author's own file already.
void level_file_saved(const std::string&) {}

namespace {

// The longest a wait sleeps between looks at the queue: for a quit that a
// signal asked for, and a pad plugged in.
constexpr int LONGEST_SLEEP_MS = 50;

template <typename F>
F next_call(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// A wait for an event (a screen, a menu, the pause) sleeps until the X
// server has something for the window, where sdl12-compat's own looks at
// the queue a hundred times a second: most of what the game costs while it
// waits. Once an event is there, sdl12-compat's wait takes it. With a pad,
// whose events no connection brings, and without an X server, sdl12-compat
// waits all along.
extern "C" int SDL_WaitEvent(SDL_Event* event) {
    static const auto wait = next_call<int (*)(SDL_Event*)>("SDL_WaitEvent");
    static const auto peek = next_call<int (*)(SDL_Event*)>("SDL_PollEvent");
    const int connection = display_connection();
    if (connection >= 0 && SDL_NumJoysticks() == 0)
        while (!peek(nullptr)) {
            pollfd p = {connection, POLLIN, 0};
            poll(&p, 1, LONGEST_SLEEP_MS);
        }
    return wait(event);
}

// SDL_GetTicks of sdl12-compat on SDL 2.26 reads, in a part of every second,
// a millisecond more than in the rest of it, against the monotonic clock:
// frames 1/60 s apart then ran 3 ticks, or 5, instead of 4 once a second.
// The desktop counts the milliseconds on the clock its frames are paced by,
// from the first call.
extern "C" Uint32 SDL_GetTicks() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<Uint32>(ms.count());
}
