// The game loop's clock arithmetic: steps due and the frame wait.
#include "picture/timing.hpp"

#include <cmath>

namespace picture {

std::uint64_t stepsDue(double elapsed, std::uint64_t stepsDone, int rate) {
    // rate x (elapsed - stepsDone / rate) written as rate x elapsed - stepsDone: the same value
    // with one rounding instead of three, and stepsDone is exact in a double up to 2^53 steps.
    // Simulated time is never summed, so a long run drifts by no step.
    const double target = std::floor(static_cast<double>(rate) * elapsed);
    const double done = static_cast<double>(stepsDone);
    if (!(target > done)) {  // also when elapsed is NaN
        return 0;
    }
    return static_cast<std::uint64_t>(target - done);
}

double frameWait(double now, double previousEnd) {
    const double rest = frameInterval - (now - previousEnd);
    return rest > 0.0 ? rest : 0.0;
}

}  // namespace picture
