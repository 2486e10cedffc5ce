// The game loop's clock arithmetic: steps due and the frame wait.
#include "picture/timing.hpp"

namespace picture {

std::uint64_t stepsDue(Duration elapsed, std::uint64_t stepsDone, int rate) {
    if (elapsed <= Duration::zero() || rate <= 0) {
        return 0;
    }
    // rate x (elapsed - stepsDone / rate) is rate x elapsed - stepsDone, and the integer part of
    // rate x elapsed is whole seconds x rate plus the integer part of the rest: all in integers,
    // so nothing is rounded, and no product leaves 64 bits (the rest is below 10^9 ns).
    constexpr std::uint64_t perSecond = std::chrono::nanoseconds(std::chrono::seconds(1)).count();
    const auto ns = static_cast<std::uint64_t>(elapsed.count());
    const auto r = static_cast<std::uint64_t>(rate);
    const std::uint64_t target = ns / perSecond * r + ns % perSecond * r / perSecond;
    return target > stepsDone ? target - stepsDone : 0;
}

Duration frameWait(Duration now, Duration previousEnd) {
    const Duration rest = frameInterval - (now - previousEnd);
    return rest > Duration::zero() ? rest : Duration::zero();
}

}  // namespace picture
