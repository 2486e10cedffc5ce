// Making a colour: each component clamped into [0, 1], NaN to 1, and no negative zero.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "picture/color.hpp"

namespace {

using picture::makeColor;

TEST(MakeColorTest, ClampsEachComponentIntoUnitRange) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in[4];
        float out[4];
    };
    const Case cases[] = {
        {{-0.5f, 1.5f, nan, 0.5f}, {0.0f, 1.0f, 1.0f, 0.5f}},
        {{-0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
        {{-inf, inf, 0.25f, 1e-30f}, {0.0f, 1.0f, 0.25f, 1e-30f}},
        {{0.999999940f, 1.00000012f, -1e-30f, 0.0f}, {0.999999940f, 1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const picture::Color made = makeColor(c.in[0], c.in[1], c.in[2], c.in[3]);
        const float got[4] = {made.r, made.g, made.b, made.a};
        for (int i = 0; i < 4; ++i) {
            // Bits, not values: -0 must come out as +0, which == would not tell.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(c.out[i]))
                << "component " << i << " of input " << c.in[0] << ", " << c.in[1] << ", "
                << c.in[2] << ", " << c.in[3];
        }
    }
}

}  // namespace
