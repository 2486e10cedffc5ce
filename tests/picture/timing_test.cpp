// The loop's clock arithmetic: steps due at 300 a second and the 10 ms frame wait.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "picture/timing.hpp"

namespace {

using namespace picture;
using namespace std::chrono_literals;

constexpr int rate = 300;

// 128-bit integers hold rate x nanoseconds with room to spare: an independent exact count.
__extension__ using Wide = unsigned __int128;

TEST(StepsDueTest, CountsWholeStepsSinceTheSimulatedTime) {
    struct Case {
        Duration elapsed;
        std::uint64_t stepsDone;
        std::uint64_t due;
    };
    const Case cases[] = {
        {0s, 0, 0},
        {1s, 0, 300},
        {1s, 299, 1},
        {1s, 300, 0},
        // Behind the simulated time (a clock that starts late): nothing, never a wrap-around.
        {500ms, 300, 0},
        {-1s, 0, 0},
        {Duration::min(), 0, 0},
        // Part of a step is not yet a step: step k falls due at exactly k / 300 s.
        {4'900us, 1, 0},
        {250ms, 0, 75},
        {3'333'333ns, 0, 0},
        {3'333'334ns, 0, 1},
        {6'666'666ns, 0, 1},
        {6'666'667ns, 0, 2},
        // A two-second stall: all of it at once, no upper limit.
        {12s, 3000, 600},
        {1h, 0, 1'080'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepsDue(c.elapsed, c.stepsDone, rate), c.due)
            << "elapsed " << c.elapsed.count() << " ns after " << c.stepsDone << " steps";
    }
}

TEST(StepsDueTest, ExactFarPastAMillisecondIntAndAtTenYears) {
    // 2^31 ms (24.86 days) is where an int of milliseconds turns negative; ten years is far
    // beyond any run. The count stays exact to the nanosecond at both: step k falls due at
    // exactly k / 300 s, one nanosecond earlier it is not yet due, and a stall of any length is
    // taken whole.
    constexpr std::int64_t wrapMs = std::int64_t{1} << 31;
    constexpr auto tenYears = std::chrono::seconds(10LL * 365 * 24 * 3600);
    struct Case {
        const char* what;
        Duration elapsed;
        std::uint64_t stepsDone;
        std::uint64_t due;
    };
    const Case cases[] = {
        {"2^31 ms", std::chrono::milliseconds(wrapMs), 0, 644'245'094},  // 300 x 2147483.648 s
        {"2^31 ms, all but the last step done", std::chrono::milliseconds(wrapMs), 644'245'093, 1},
        {"2^31 ms + 1 s", std::chrono::milliseconds(wrapMs + 1000), 644'245'094, 300},
        {"ten years", tenYears, 0, 94'608'000'000},
        {"ten years less 1 ns", tenYears - 1ns, 0, 94'607'999'999},
        {"ten years, the last frame's steps", tenYears, 94'607'999'997, 3},
        {"ten years + 1/300 s", tenYears + 3'333'334ns, 94'608'000'000, 1},
        {"ten years, all done", tenYears, 94'608'000'000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepsDue(c.elapsed, c.stepsDone, rate), c.due) << c.what;
    }
}

TEST(StepsDueTest, LongRunLosesNoStep) {
    // Frames 10 ms and a few odd nanoseconds apart, for over a million steps from 2146000 s
    // (a little before an int of milliseconds would wrap, at 2147483.648 s) past the wrap: the
    // count equals the exact count after every frame.
    constexpr Duration start = std::chrono::seconds(2'146'000);
    constexpr std::uint64_t before = 2'146'000ULL * 300;  // the steps due at the start
    std::uint64_t done = before;
    Duration t = start;
    for (int frame = 0; frame < 400'000; ++frame) {
        t += 10ms + Duration(frame % 7);
        done += stepsDue(t, done, rate);
        const auto exact = static_cast<std::uint64_t>(Wide(t.count()) * rate / 1'000'000'000);
        ASSERT_EQ(done, exact) << "at " << t.count() << " ns";
    }
    EXPECT_GE(done - before, 1'200'000u);
    EXPECT_GT(t, std::chrono::milliseconds(std::int64_t{1} << 31));
}

TEST(FrameWaitTest, WaitsForTheRestOfTenMilliseconds) {
    struct Case {
        Duration now;
        Duration previousEnd;
        Duration wait;
    };
    const Case cases[] = {
        {100s, 100s, 10ms},
        {100s + 250ms, 100s + 250ms, 10ms},
        {4ms, 0s, 6ms},
        {9'999'999ns, 0s, 1ns},
        // Ten milliseconds or more since the previous wait: no wait at all.
        {10ms, 0s, 0ns},
        {11ms, 0s, 0ns},
        {102s, 100s, 0ns},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frameWait(c.now, c.previousEnd), c.wait)
            << "now " << c.now.count() << " ns, previous end " << c.previousEnd.count() << " ns";
    }
}

}  // namespace
