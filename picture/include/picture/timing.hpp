// The game loop's clock arithmetic, kept pure so that it is tested by feeding it times.
// Times are seconds in double precision, so that a long run loses no step to rounding.
#pragma once

#include <cstdint>

namespace picture {

// Steps due when `elapsed` seconds have passed and `stepsDone` steps were taken at `rate` steps
// a second: the integer part of rate x (elapsed - simulated), where simulated = stepsDone / rate;
// a negative result counts as 0, and there is no upper limit.
std::uint64_t stepsDue(double elapsed, std::uint64_t stepsDone, int rate);

// The shortest time between two frames: at most 100 frames a second.
inline constexpr double frameInterval = 0.010;

// How long a frame still waits at `now` when the previous frame's wait ended at `previousEnd`:
// the rest of frameInterval, or 0 when that much time has already passed.
double frameWait(double now, double previousEnd);

}  // namespace picture
