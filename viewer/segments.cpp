// The two view lists: the trajectory projected, joined into two-point lines, coloured by position.
#include "viewer/segments.hpp"

#include <algorithm>
#include <atomic>

#include "viewer/ramp.hpp"

namespace viewer {

namespace {

// Set once the XZ list exists; lets a test see that a run in the XY view never builds it.
std::atomic<bool> xzBuilt{false};

}  // namespace

Point2 projectXY(Point3 p) {
    const float x = p.x * projectionScale;
    const float y = p.y * projectionScale;
    return Point2{x, y};
}

Point2 projectXZ(Point3 p) {
    const float x = p.x * projectionScale;
    const float z = p.z * projectionScale;
    return Point2{x, z};
}

std::vector<picture::Line<2>> toSegments(std::span<const Point2> points) {
    std::vector<picture::Line<2>> lines;
    if (points.size() < 2) {
        return lines;
    }
    lines.reserve(points.size() - 1);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        lines.push_back(picture::line(points[k], points[k + 1]));
    }
    return lines;
}

std::vector<ColoredSegment> buildViewList(Point2 (*project)(Point3)) {
    const std::vector<Point3> source = trajectory(startPoint, trajectoryLength);
    std::vector<Point2> projected;
    projected.reserve(source.size());
    for (const Point3& p : source) {
        projected.push_back(project(p));
    }
    const std::vector<picture::Line<2>> lines = toSegments(projected);

    // Pairs line k with colour k; the ramp is longer than the list, so its tail goes unused.
    const std::vector<picture::Color>& colors = segmentColors();
    const std::size_t n = std::min(lines.size(), colors.size());
    std::vector<ColoredSegment> list;
    list.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        list.push_back(ColoredSegment{lines[k], colors[k]});
    }
    return list;
}

std::span<const ColoredSegment> xySegments() {
    static const std::vector<ColoredSegment> list = buildViewList(projectXY);
    return list;
}

std::span<const ColoredSegment> xzSegments() {
    static const std::vector<ColoredSegment> list = [] {
        std::vector<ColoredSegment> built = buildViewList(projectXZ);
        xzBuilt.store(true);
        return built;
    }();
    return list;
}

bool xzSegmentsBuilt() { return xzBuilt.load(); }

}  // namespace viewer
