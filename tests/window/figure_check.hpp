// What the attractor should look like on screen, worked out from the viewer's own segment lists,
// and how closely a screenshot agrees with it.
#pragma once

#include <cstddef>
#include <span>

#include "viewer/state.hpp"
#include "x_harness.hpp"

namespace figure {

// The figure as the frame drawing places it: vertex (x, y) at zoom x (x + pan) from the centre.
struct Expectation {
    std::span<const viewer::ColoredSegment> list;  // the whole view list
    viewer::Point2 pan{0.0f, 0.0f};
    float zoom = 1.0f;
};

// How a screenshot compares with a prefix of the expected list. White pixels are the caption's
// (no ramp colour is white) and are left out of every figure count.
struct Match {
    long lit = 0;        // figure pixels: neither black nor white
    long stray = 0;      // figure pixels farther than the tolerance from every segment of the prefix
    long offColour = 0;  // figure pixels whose colour no nearby segment of the prefix has
    long missed = 0;     // segments of [0, shownLo) with no figure pixel near their midpoint
    long earlyOnly = 0;  // figure pixels near none but the first `earlySegments` segments
    long earlyOffBlue = 0;  // of those, pixels not within colour tolerance of segment 0's colour
    std::size_t shownLo = 0;  // bracket of the number of segments shown, read from the newest colour
    std::size_t shownHi = 0;
    int maxRed = -1;  // the reddest figure pixel's red (the ramp's red grows with the segment index)

    bool clean() const { return stray == 0 && offColour == 0 && missed == 0 && earlyOffBlue == 0; }
};

// Tolerances, in one place so that every test states the same reasons.
//  - Position: a pixel counts as on a segment when it lies within 2 pixels of it. A one-pixel
//    line lights pixels up to about one pixel from the ideal line (GL's diamond-exit rule, and
//    the join of two segments), and the mapping of the centre to a pixel may differ by one.
inline constexpr int positionTolerance = 2;
//  - Colour: 8-bit quantisation of the float colour is off by at most one level either way; one
//    more level covers the rounding of the colour interval of the segments near a pixel.
inline constexpr int colourTolerance = 2;
//  - The newest segment's colour shows where the drawing has got to; one red level spans about
//    57 segments, and a few newest segments may be too short to light a pixel of their own.
inline constexpr std::size_t shortTailMargin = 60;
// "The first segments": pixels near none but these must have segment 0's deep blue.
inline constexpr std::size_t earlySegments = 50;

// Compares the screenshot with the expected figure: finds how far the drawing has got from the
// reddest figure pixel, then checks every figure pixel against the prefix up to there, and every
// segment of the prefix that must be shown against the screenshot. With `shown` given, the
// prefix is exactly that long instead (the complete figure).
Match compare(const xharness::Image& image, const Expectation& expected, std::size_t shown = 0);

// Segment k's colour in 8-bit levels, rounded to nearest.
xharness::Rgb colourBytes(const viewer::ColoredSegment& segment);

}  // namespace figure
