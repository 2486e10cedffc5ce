// The loop's clock arithmetic: steps due at 300 a second and the 10 ms frame wait.
#include <gtest/gtest.h>

#include <cstdint>

#include "picture/timing.hpp"

namespace {

using namespace picture;

constexpr int rate = 300;

TEST(StepsDueTest, CountsWholeStepsSinceTheSimulatedTime) {
    struct Case {
        double elapsed;
        std::uint64_t stepsDone;
        std::uint64_t due;
    };
    const Case cases[] = {
        {0.0, 0, 0},
        {1.0, 0, 300},
        {1.0, 299, 1},
        {1.0, 300, 0},
        // Behind the simulated time (a clock that starts late): nothing, never a wrap-around.
        {0.5, 300, 0},
        {-1.0, 0, 0},
        // Part of a step is not yet a step.
        {0.0049, 1, 0},
        {0.25, 0, 75},
        // A two-second stall: all of it at once, no upper limit.
        {12.0, 3000, 600},
        {3600.0, 0, 1080000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepsDue(c.elapsed, c.stepsDone, rate), c.due)
            << "elapsed " << c.elapsed << " after " << c.stepsDone << " steps";
    }
}

TEST(StepsDueTest, LongRunLosesNoStep) {
    // Over a million steps' worth of 10 ms frames of a millisecond clock, as GLUT's is: the count
    // never runs ahead of the clock, never falls more than a step behind (a millisecond divided
    // by 1000 can land a hair below a step), and is exact at every whole second.
    std::uint64_t done = 0;
    for (std::int64_t ms = 0; ms <= 3'400'000; ms += 10) {
        done += stepsDue(static_cast<double>(ms) / 1000.0, done, rate);
        const auto exact = static_cast<std::uint64_t>(ms * rate / 1000);
        ASSERT_LE(done, exact) << "at " << ms << " ms";
        ASSERT_GE(done + 1, exact) << "at " << ms << " ms";
        if (ms % 1000 == 0) {
            ASSERT_EQ(done, exact) << "at " << ms << " ms";
        }
    }
    EXPECT_EQ(done, 1'020'000u);
}

TEST(FrameWaitTest, WaitsForTheRestOfTenMilliseconds) {
    struct Case {
        double now;
        double previousEnd;
        double wait;
    };
    const Case cases[] = {
        {100.0, 100.0, 0.010},
        {100.25, 100.25, 0.010},
        {0.004, 0.0, 0.006},
        {0.009, 0.0, 0.001},
        // Ten milliseconds or more since the previous wait: no wait at all.
        {0.010, 0.0, 0.0},
        {0.011, 0.0, 0.0},
        {102.0, 100.0, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(frameWait(c.now, c.previousEnd), c.wait, 1e-12)
            << "now " << c.now << ", previous end " << c.previousEnd;
        if (c.wait == 0.0) {
            EXPECT_EQ(frameWait(c.now, c.previousEnd), 0.0) << "now " << c.now;
        }
    }
}

}  // namespace
