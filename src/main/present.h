// The desktop's presentation at work (present.cpp): chosen as the first
// video mode is set, then followed by every flip.
#pragma once

#include "refresh.h"

// Whether the flip waits for the display's refresh, so that the main loop's
// pace follows the display (refresh.cpp).
bool flips_wait_for_display();
// When the last flip returned: with the display's refresh, where the flip
// waits for it.
RefreshClock::time_point last_flip_returned();
