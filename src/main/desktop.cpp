// What differs on the desktop from the browser's page, beside the SDL 2
// bridge and the frames' pace.
#include "profile.h"
#include "share.h"
#include "title.h"

// A desktop program ends when its player says so.
bool can_quit() { return true; }

bool window_can_scale() { return true; }

std::string packs_foot(const std::string& folder) { return folder.empty() ? "" : "Packs go in " + folder; }

// A file renamed into place is kept: nothing more to do.
void saved_state_stored() {}

// The editor's link is printed on standard output, to be copied from there.
void copy_to_clipboard(const std::string&) {}
