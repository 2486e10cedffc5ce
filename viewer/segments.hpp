// The two constant view lists: the trajectory projected, joined into lines and coloured.
#pragma once

#include <span>
#include <vector>

#include "viewer/lorenz.hpp"
#include "viewer/state.hpp"

namespace viewer {

inline constexpr float projectionScale = 15.0f;

Point2 projectXY(Point3 p);
Point2 projectXZ(Point3 p);

// Lines between consecutive points, in order: n points give n - 1 lines (none for n < 2).
std::vector<picture::Line<2>> toSegments(std::span<const Point2> points);

// A view list built afresh from the trajectory with the given projection (not cached).
std::vector<ColoredSegment> buildViewList(Point2 (*project)(Point3));

// The 11999 segments of each view, each built on its first use and kept for the process.
std::span<const ColoredSegment> xySegments();
std::span<const ColoredSegment> xzSegments();

// Whether xzSegments() has been built yet: it is never built in a run that stays in the XY view.
bool xzSegmentsBuilt();

}  // namespace viewer
