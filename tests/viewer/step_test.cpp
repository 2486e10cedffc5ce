// Stepping and the caption fade: one segment per step, the caption of the view, the fade by count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "support.hpp"
#include "viewer/keys.hpp"
#include "viewer/segments.hpp"
#include "viewer/state.hpp"
#include "viewer/step.hpp"

namespace {

using quorlane_test::bits;
using viewer::AppState;
using viewer::ColoredSegment;
using viewer::initialState;
using viewer::labelFadeFor;
using viewer::stepState;
using viewer::xySegments;
using viewer::xzSegments;

constexpr float loopTimeStep = 1.0f / 300.0f;  // what the loop passes: 0x3B5A740E
constexpr float captionOffset = 0.4f;          // what the drawing subtracts from the fade

TEST(LabelFade, ValuesAtTellingCounts) {
    struct Row {
        std::size_t n;
        float fade;  // shortest round-trip decimal, so exactly the float expected
        // Bits are set only where the exact pattern matters beyond the decimal, for example at the
        // caption's threshold.
        std::optional<std::uint32_t> bits;
    };
    // The fade rises as n / 600 to reach 1 at 600, holds at 1 through 900, then falls as 1 - (n -
    // 900) / 900 to 1/3 at 1500. From 1501 on it is 0.
    const Row rows[] = {
        {0, 0.0f, 0x00000000},
        {1, 0.0016666667f, {}},
        {240, 0.4f, 0x3ECCCCCD},  // exactly the offset: no caption yet
        {241, 0.40166667f, {}},
        {300, 0.5f, {}},
        {600, 1.0f, 0x3F800000},
        {601, 1.0f, {}},
        {900, 1.0f, {}},
        {901, 0.9988889f, {}},
        {967, 0.9255556f, {}},  // correctly rounded (1800 - 967) / 900 would be 0.9255555
        {1200, 0.6666666f, {}},
        {1439, 0.40111113f, {}},
        {1440, 0.39999998f, 0x3ECCCCCC},  // one unit below the offset: the caption is gone
        {1499, 0.33444446f, {}},
        {1500, 0.3333333f, {}},
        {1501, 0.0f, 0x00000000},
        {11999, 0.0f, 0x00000000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("N = " + std::to_string(r.n));
        // Bits are compared, not values, so one-unit differences and the sign of zero both fail.
        EXPECT_EQ(bits(labelFadeFor(r.n)), bits(r.fade));
        if (r.bits) {
            EXPECT_EQ(bits(labelFadeFor(r.n)), *r.bits);
        }
    }
}

TEST(LabelFade, HoldsAtOneFromSixHundredToNineHundred) {
    // Checks every count of the plateau, not just its ends, by bits.
    for (std::size_t n = 600; n <= 900; ++n) {
        ASSERT_EQ(bits(labelFadeFor(n)), 0x3F800000u) << "N = " << n;
    }
}

TEST(LabelFade, FallRoundsEachOperation) {
    // The fall is 1 - ((N - 900) / 900), rounded per operation; correctly rounding (1800 - N) / 900
    // instead gives other bits at 149 of its 600 counts, each one unit off.
    int differing = 0;
    for (std::size_t n = 901; n <= 1500; ++n) {
        // Computed in double and rounded once, this is the correctly rounded float of (1800 - n) /
        // 900.
        const float correctlyRounded = static_cast<float>((1800.0 - static_cast<double>(n)) / 900.0);
        const float fade = labelFadeFor(n);
        if (fade != correctlyRounded) {
            // Each difference must be exactly one float step towards the fade, that is, one unit
            // off and never more.
            ++differing;
            EXPECT_EQ(std::nextafter(correctlyRounded, fade), fade) << "N = " << n;
        }
    }
    // The count pins the per-operation rounding, since a different order of operations would
    // differ at a different number of counts.
    EXPECT_EQ(differing, 149);
}

TEST(LabelFade, CaptionShowsExactlyFrom241To1439) {
    for (std::size_t n = 0; n <= 11999; ++n) {
        const float fade = labelFadeFor(n);
        ASSERT_TRUE(fade >= 0.0f && fade <= 1.0f) << "N = " << n;
        // The caption shows only when the fade is strictly above the offset, so at 240 (exactly
        // 0.4f) it is still hidden.
        const bool shown = fade - captionOffset > 0.0f;
        ASSERT_EQ(shown, n >= 241 && n <= 1439) << "N = " << n;
    }
}

TEST(NextSegment, IsElementNOrNothingOnceAllAreShown) {
    const std::span<const ColoredSegment> list = xySegments();
    for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{5000}, std::size_t{11998}}) {
        // Given the whole list and a shown prefix of n elements, nextSegment returns a one-element
        // span over element n.
        const std::span<const ColoredSegment> next = viewer::nextSegment(list, list.first(n));
        ASSERT_EQ(next.size(), 1u) << "n = " << n;
        EXPECT_EQ(next.data(), &list[n]) << "n = " << n;  // the list's own element, not a copy
    }
    // Once the prefix covers the whole list, there is nothing next, including for a shorter list
    // given as its own prefix.
    EXPECT_TRUE(viewer::nextSegment(list, list).empty());
    EXPECT_TRUE(viewer::nextSegment(list.first(3), list.first(3)).empty());
}

TEST(Stepping, FirstStepShowsTheFirstXySegment) {
    const AppState next = stepState(loopTimeStep, initialState);
    ASSERT_EQ(next.segments.size(), 1u);
    EXPECT_EQ(next.segments.data(), xySegments().data());
    EXPECT_FALSE(next.xzView);
    EXPECT_EQ(next.pan, (viewer::Point2{0.0f, 0.0f}));
    EXPECT_EQ(bits(next.zoom), bits(1.0f));
    EXPECT_EQ(next.viewLabel, "XY Axis View");
    // After one step the fade is labelFadeFor(1), that is, 1 / 600.
    EXPECT_EQ(bits(next.labelFade), bits(1.0f / 600.0f));
}

TEST(Stepping, TimeStepIsNotRead) {
    // The fields in order are segments, xzView, pan, zoom, viewLabel and labelFade.
    const AppState mid{xySegments().first(700), false, {-50.0f, 100.0f}, 1.5f, viewer::xyCaption, 1.0f};
    // Zero, negatives, NaN, infinity and huge values all give the same result, so each call
    // advances exactly one segment whatever time step is passed.
    const float timeSteps[] = {0.0f, -1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity(), 1e30f};
    for (const AppState& state : {initialState, mid}) {
        // Each state's result under the loop's usual time step is the baseline for the odd time
        // steps.
        const AppState expected = stepState(loopTimeStep, state);
        for (const float dt : timeSteps) {
            EXPECT_EQ(stepState(dt, state), expected) << "time step " << dt;
        }
    }
}

TEST(Stepping, CaptionAndFadeOfTheGivenStateAreNotRead) {
    const AppState usual{xySegments().first(300), false, {0.0f, 0.0f}, 1.0f, viewer::xyCaption, 0.5f};
    const AppState expected = stepState(loopTimeStep, usual);
    AppState odd = usual;
    odd.viewLabel = viewer::xzCaption;
    odd.labelFade = 0.875f;
    // A mismatched caption and fade in the input give the same result, so both are recomputed from
    // the view and the segment count.
    EXPECT_EQ(stepState(loopTimeStep, odd), expected);
    odd.viewLabel = "something else";
    odd.labelFade = -3.0f;
    EXPECT_EQ(stepState(loopTimeStep, odd), expected);
}

TEST(Stepping, KStepsShowTheFirstKElementsThenTheStateStands) {
    AppState state = initialState;
    // 11999 steps is the length of the XY list. Each step adds exactly one element and sets the
    // fade from the new count.
    for (std::size_t k = 1; k <= 11999; ++k) {
        state = stepState(loopTimeStep, state);
        ASSERT_EQ(state.segments.size(), k);
        ASSERT_EQ(state.segments.data(), xySegments().data());
        ASSERT_EQ(bits(state.labelFade), bits(labelFadeFor(k))) << "step " << k;
        ASSERT_EQ(state.viewLabel, viewer::xyCaption);
    }
    EXPECT_EQ(&state.segments.back(), &xySegments().back());
    // The fade is 0 here because 11999 is past 1500.
    EXPECT_EQ(bits(state.labelFade), 0u);

    // Complete: further steps change nothing, and pan and zoom set meanwhile stay.
    for (int i = 0; i < 3; ++i) {
        // Once complete, stepState returns the state unchanged, including pan and zoom set after
        // completion.
        EXPECT_EQ(stepState(loopTimeStep, state), state);
    }
    state.pan = {150.0f, -50.0f};
    state.zoom = 2.5f;
    EXPECT_EQ(stepState(loopTimeStep, state), state);
}

TEST(Stepping, PanAndZoomCarryOverWhileGrowing) {
    const AppState state{xySegments().first(10), false, {-100.0f, 50.0f}, 0.3f, viewer::xyCaption, 0.0f};
    const AppState next = stepState(loopTimeStep, state);
    // Growing by one element replaces only the segments; pan and zoom pass through bit for bit.
    EXPECT_EQ(next.segments.size(), 11u);
    EXPECT_EQ(next.pan, state.pan);
    EXPECT_EQ(bits(next.zoom), bits(state.zoom));
}

TEST(Stepping, ViewChangeRestartsInTheOtherListWithItsCaption) {
    const picture::Event space = picture::KeyEvent{picture::SpecialKey::Space, picture::KeyState::Down, {}, {}};
    const AppState xy5000{xySegments().first(5000), false, {0.0f, 0.0f}, 1.0f, viewer::xyCaption, 0.0f};

    // Space toggles the view and empties the segments but leaves the caption; the caption changes
    // only on the next step.
    const AppState switched = viewer::handleEvent(space, xy5000);
    ASSERT_TRUE(switched.xzView);
    ASSERT_TRUE(switched.segments.empty());
    EXPECT_EQ(switched.viewLabel, "XY Axis View");

    const AppState inXz = stepState(loopTimeStep, switched);
    ASSERT_EQ(inXz.segments.size(), 1u);
    // The first step in XZ starts at element 0 of the XZ list, and the fade restarts at count 1.
    EXPECT_EQ(inXz.segments.data(), xzSegments().data());
    EXPECT_EQ(inXz.viewLabel, "XZ Axis View");
    EXPECT_EQ(bits(inXz.labelFade), bits(labelFadeFor(1)));

    // After two XZ steps, toggling back and stepping restarts in XY with one segment and the XY
    // caption.
    const AppState back = stepState(loopTimeStep, viewer::handleEvent(space, stepState(loopTimeStep, inXz)));
    EXPECT_FALSE(back.xzView);
    ASSERT_EQ(back.segments.size(), 1u);
    EXPECT_EQ(back.segments.data(), xySegments().data());
    EXPECT_EQ(back.viewLabel, "XY Axis View");
}

// The same state stepped twice gives the same state: no hidden state of its own.
TEST(Stepping, SameStateGivesTheSameResult) {
    const AppState states[] = {
        initialState,
        {xySegments().first(42), false, {50.0f, 0.0f}, 0.7f, viewer::xyCaption, 0.07f},
        {xzSegments(), true, {0.0f, -50.0f}, 3.0f, viewer::xzCaption, 0.0f},
    };
    for (const AppState& given : states) {
        const AppState first = stepState(loopTimeStep, given);
        // Stepping the same input twice must give equal states, so stepState depends on its
        // arguments alone.
        EXPECT_EQ(stepState(loopTimeStep, given), first);
    }
}

}  // namespace
