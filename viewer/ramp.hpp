// The segment colour ramp, deep blue towards magenta, one colour per segment position.
#pragma once

#include <vector>

#include "picture/color.hpp"

namespace viewer {

inline constexpr picture::Color rampStart = picture::makeColor(0.0f, 0.1f, 0.827f, 1.0f);
inline constexpr picture::Color rampEnd = picture::makeColor(0.862f, 0.086f, 0.8f, 1.0f);

// The 12501 ramp parameters k x 0.00008f, each from its own position, up to the limit 1.00004f.
const std::vector<float>& rampSteps();

// One colour per ramp parameter t: x + t x (y - x) per component, then clamped.
std::vector<picture::Color> colorRamp(picture::Color a, picture::Color b);

// colorRamp(rampStart, rampEnd), computed once on first use.
const std::vector<picture::Color>& segmentColors();

}  // namespace viewer
