// Frame drawing: the caption and the attractor, as a picture of the picture layer.
#pragma once

#include "picture/picture.hpp"
#include "viewer/state.hpp"

namespace viewer {

inline constexpr Point2 labelPosition{-650.0f, -400.0f};
inline constexpr float labelScaleOffset = 0.4f;

// The caption's scale: labelFade - 0.4f, or 0 when that is negative.
float labelScale(float labelFade);

// One segment: its line in its colour, moved by the pan.
inline auto segmentPicture(Point2 pan, const ColoredSegment& segment) {
    return picture::translated(pan, picture::colored(segment.color, segment.line));
}

// The draw function: the caption, then the attractor over it.
picture::Picture drawState(const AppState& state);

}  // namespace viewer
