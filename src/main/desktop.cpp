// What differs on the desktop from the browser's page, beside the SDL 2
// bridge and the frames' pace.
#include <cstdlib>
#include <cstring>

#include "menu_view.h"
#include "profile.h"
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
