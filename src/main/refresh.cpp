// The pace of frames on the desktop: a refresh of a 60 Hz display every
// 1/60 s, counted on the monotonic clock to the nanosecond. The millisecond
// ticks of SDL would put frames 16 or 17 ms apart, and the ticks a frame runs
// would change with them.
#include <chrono>
#include <thread>

#include "frontend.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr Clock::duration REFRESH = std::chrono::nanoseconds(16'666'667);
Clock::time_point due;  // the refresh of the frame being made

}  // namespace

void wait_for_refresh() {
    const Clock::time_point now = Clock::now();
    if (now - due >= REFRESH) due = now;
    else std::this_thread::sleep_until(due);
}

void wait_for_frame_start() {
    std::this_thread::sleep_until(due + REFRESH / 2);
    due += REFRESH;
}
