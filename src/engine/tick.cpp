// The simulation tick.
#include "brakkel.h"

// STUB: replaced by the tick work.
void next_frame_tick() {}
