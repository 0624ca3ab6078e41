// The pace of frames on the desktop: a refresh of a 60 Hz display every
// 1/60 s, counted on the monotonic clock (refresh.h says the rule); the
// waits read the clock and sleep until the times the rule gives.
#include "refresh.h"

#include <algorithm>
#include <thread>

#include "frontend.h"

RefreshClock::time_point flip_time(RefreshPace& pace, RefreshClock::time_point now) {
    if (now - pace.due >= REFRESH_PERIOD) pace.due = now;
    return std::max(pace.due, now);
}

RefreshClock::time_point frame_start_time(RefreshPace& pace) {
    const RefreshClock::time_point start = pace.due + REFRESH_PERIOD / 2;
    pace.due += REFRESH_PERIOD;
    return start;
}

namespace {

RefreshPace pace;

}  // namespace

void wait_for_refresh() { std::this_thread::sleep_until(flip_time(pace, RefreshClock::now())); }

void wait_for_frame_start() { std::this_thread::sleep_until(frame_start_time(pace)); }
