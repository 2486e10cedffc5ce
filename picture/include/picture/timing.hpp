// The game loop's clock arithmetic, kept pure so that it is tested by feeding it times.
// Times are integer nanoseconds of a monotonic clock: exact, and a signed 64-bit count spans 292
// years, so neither a month-long run nor a ten-year one wraps or drifts by a step.
#pragma once

#include <chrono>
#include <cstdint>

namespace picture {

using Duration = std::chrono::nanoseconds;

// Steps due when `elapsed` has passed and `stepsDone` steps were taken at `rate` steps a second:
// the integer part of rate x (elapsed - simulated), where simulated = stepsDone / rate; a
// negative result counts as 0, and there is no upper limit. Exact for rates up to a million.
std::uint64_t stepsDue(Duration elapsed, std::uint64_t stepsDone, int rate);

// The shortest time between two frames: at most 100 frames a second.
inline constexpr Duration frameInterval = std::chrono::milliseconds(10);

// How long a frame still waits at `now` when the previous frame's wait ended at `previousEnd`:
// the rest of frameInterval, or 0 when that much time has already passed.
Duration frameWait(Duration now, Duration previousEnd);

}  // namespace picture
