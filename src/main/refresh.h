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
};

// When the frame ready at `now` is presented: at its refresh, or at once
// when it is late. Late by a whole refresh or more, the count of refreshes
// starts anew at `now` rather than making up for the refreshes missed.
RefreshClock::time_point flip_time(RefreshPace& pace, RefreshClock::time_point now);

// When the next frame starts: half a refresh after the refresh it follows,
// which the count then moves past.
RefreshClock::time_point frame_start_time(RefreshPace& pace);
