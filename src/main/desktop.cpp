// What differs on the desktop from the browser's page, beside the SDL 2
// bridge and the frames' pace.
#include "title.h"

// A desktop program ends when its player says so.
bool can_quit() { return true; }
