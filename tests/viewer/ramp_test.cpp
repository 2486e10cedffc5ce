// The colour ramp: its parameters from their own positions and its colours bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support.hpp"
#include "viewer/ramp.hpp"

namespace {

using picture::Color;
using quorlane_test::bits;
using viewer::rampEnd;
using viewer::rampStart;
using viewer::rampSteps;
using viewer::segmentColors;

TEST(RampSteps, EachValueFromItsOwnPositionUpToExactlyOne) {
    const std::vector<float>& steps = rampSteps();
    // 12501 values cover positions 0 to 12500.
    ASSERT_EQ(steps.size(), 12501u);

    struct Row {
        std::size_t position;
        std::uint32_t bits;
    };
    // Position 10 and 11998 are where adding up the step would drift (0x3A51B718, 0.9597509).
    const Row rows[] = {
        {0, 0x00000000}, {1, 0x38A7C5AC}, {2, 0x3927C5AC}, {10, 0x3A51B717}, {11998, 0x3F75B813}, {12500, 0x3F800000},
    };
    // Bits are compared exactly. A value built by adding up steps would miss rows 10 and 11998 by
    // a unit, while one computed from its own position hits them.
    for (const Row& r : rows) {
        EXPECT_EQ(bits(steps[r.position]), r.bits) << "position " << r.position;
    }
    // The values are strictly increasing, so no two positions share a value and no rounding steps
    // backwards.
    for (std::size_t k = 1; k < steps.size(); ++k) {
        ASSERT_LT(steps[k - 1], steps[k]) << "position " << k;
    }
}

TEST(RampSteps, LimitAdmitsOneAndStopsTheNextCandidate) {
    const float step = 0.00008f;
    // The limit sits half a step above 1. That is enough room for rounding in the last value and
    // still below the next candidate; both sides are checked below.
    const float limit = 1.0f + (step / 2.0f);
    EXPECT_EQ(bits(limit), 0x3F800150u);
    EXPECT_LE(rampSteps().back(), limit);
    // The candidate after position 12500 is 12501 * step. It lies above the limit, which is why
    // the list stops at 12501 values.
    const float next = 12501.0f * step;
    EXPECT_EQ(bits(next), 0x3F80029Fu);
    EXPECT_GT(next, limit);
}

TEST(SegmentColors, ReferenceColoursBitForBit) {
    struct Row {
        std::size_t position;
        std::uint32_t r, g, b, a;
    };
    const Row rows[] = {
        {0, 0x00000000, 0x3DCCCCCD, 0x3F53B646, 0x3F800000},
        {1, 0x38909E9E, 0x3DCCCC37, 0x3F53B622, 0x3F800000},
        {193, 0x3C5A0F2A, 0x3DCC5B78, 0x3F539AF4, 0x3F800000},  // fused or wider green: 0x3DCC5B79
        {11998, 0x3F53CF50, 0x3DB1478C, 0x3F4D13DD, 0x3F800000},
        {12500, 0x3F5CAC08, 0x3DB020C5, 0x3F4CCCCD, 0x3F800000},
    };
    const std::vector<Color>& colors = segmentColors();
    // There is one colour per ramp value, for positions 0 to 12500.
    ASSERT_EQ(colors.size(), 12501u);
    for (const Row& row : rows) {
        SCOPED_TRACE("position " + std::to_string(row.position));
        const Color c = colors[row.position];
        EXPECT_EQ(bits(c.r), row.r);
        EXPECT_EQ(bits(c.g), row.g);
        EXPECT_EQ(bits(c.b), row.b);
        EXPECT_EQ(bits(c.a), row.a);
    }
    // Exact equality at both ends: t = 0 and t = 1 reproduce rampStart and rampEnd without
    // rounding.
    EXPECT_EQ(colors.front(), rampStart);
    EXPECT_EQ(colors.back(), rampEnd);

    // Position 193 tells the evaluations apart: a fused x + t * d rounds green the other way.
    const float t = rampSteps()[193];
    // Confirms the table row can tell evaluations apart: the fused form gives different green bits
    // from row 193.
    EXPECT_EQ(bits(std::fma(t, rampEnd.g - rampStart.g, rampStart.g)), 0x3DCC5B79u);
}

TEST(SegmentColors, RedRisesGreenAndBlueFallAlphaStaysOne) {
    const std::vector<Color>& colors = segmentColors();
    EXPECT_EQ(colors.front().a, 1.0f);
    // Each channel moves only one way. Equality is allowed because neighbouring values of t can
    // round to the same channel value.
    for (std::size_t k = 1; k < colors.size(); ++k) {
        SCOPED_TRACE("position " + std::to_string(k));
        ASSERT_EQ(colors[k].a, 1.0f);
        ASSERT_GE(colors[k].r, colors[k - 1].r);
        ASSERT_LE(colors[k].g, colors[k - 1].g);
        ASSERT_LE(colors[k].b, colors[k - 1].b);
    }
}

TEST(SegmentColors, IsMadeOnceAndShared) {
    // The same address on repeated calls shows each list is built once and returned by reference.
    EXPECT_EQ(&segmentColors(), &segmentColors());
    EXPECT_EQ(&rampSteps(), &rampSteps());
    // The shared list equals a fresh colorRamp between the same ends, so caching changes no value.
    EXPECT_EQ(viewer::colorRamp(rampStart, rampEnd), segmentColors());
}

}  // namespace
