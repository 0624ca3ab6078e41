// The pace of frames on the desktop: a refresh of a 60 Hz display every
// 1/60 s, counted on the monotonic clock, or the display's own refreshes
// where the flip waits for them (refresh.h says the rule); the waits read the
// clock and sleep until the times the rule gives.
#include "refresh.h"

#include <algorithm>
#include <thread>

#include "frontend.h"
#include "present.h"

RefreshClock::time_point flip_time(RefreshPace& pace, RefreshClock::time_point now) {
    if (now - pace.due >= REFRESH_PERIOD) pace.due = now;
    const RefreshClock::time_point flip = pace.followsDisplay ? pace.due - REFRESH_PERIOD / 4 : pace.due;
    return std::max(flip, now);
}

RefreshClock::time_point frame_start_time(RefreshPace& pace, RefreshClock::time_point flipped) {
    if (pace.followsDisplay && flipped >= pace.due - REFRESH_PERIOD / 8) pace.due += (flipped - pace.due) / 4;
    const RefreshClock::time_point start = pace.due + REFRESH_PERIOD / 2;
    pace.due += REFRESH_PERIOD;
    return start;
}

namespace {

RefreshPace pace;

}  // namespace

// Whether the flips wait for the display is known once the window is open.
void wait_for_refresh() {
    pace.followsDisplay = flips_wait_for_display();
    std::this_thread::sleep_until(flip_time(pace, RefreshClock::now()));
}

void wait_for_frame_start() { std::this_thread::sleep_until(frame_start_time(pace, last_flip_returned())); }
