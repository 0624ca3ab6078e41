// The desktop's pace of frames as a rule on times, apart from the clock and
// the sleeping (refresh.cpp), so that the rule can be followed on any times:
// frames on time, late by a little, late by a whole refresh or more.
#pragma once

#include <chrono>

using RefreshClock = std::chrono::steady_clock;

// A refresh of a 60 Hz display, to the nanosecond. The millisecond ticks of
// SDL would put frames 16 or 17 ms apart, and the ticks a frame runs would
// change with them.
constexpr RefreshClock::duration REFRESH_PERIOD = std::chrono::nanoseconds(16'666'667);

struct RefreshPace {
    RefreshClock::time_point due;  // the refresh of the frame being made
    // The flip waits for the display's refresh (OpenGL in step with the
    // display): the count follows the refreshes the flips meet.
    bool followsDisplay = false;
};

// When the frame ready at `now` is flipped: at its refresh, or at once when
// it is late. Late by a whole refresh or more, the count of refreshes starts
// anew at `now` rather than making up for the refreshes missed. A flip that
// waits for the display is made a quarter of a refresh early, so that it
// meets the refresh it is due at.
RefreshClock::time_point flip_time(RefreshPace& pace, RefreshClock::time_point now);

// When the next frame starts, given when the flip returned: half a refresh
// after the refresh it follows, which the count then moves past. A flip that
// waited for the display and returned no sooner than an eighth of a refresh
// before its refresh was due returned at the display's refresh: the count
// moves a quarter of the way to that time, so that it follows the display's
// refreshes without taking on the jitter of a display whose refreshes come a
// millisecond early or late now and then (Xvfb's, under OpenGL). One that
// returned sooner did not wait, and the count keeps its own time, so that a
// display faster than 60 Hz, or a driver that does not wait after all, does
// not run the game fast.
RefreshClock::time_point frame_start_time(RefreshPace& pace, RefreshClock::time_point flipped);
