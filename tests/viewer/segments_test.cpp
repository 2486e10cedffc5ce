// The view lists: projections, joining into lines, and the two lists' reference geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "support.hpp"
#include "viewer/lorenz.hpp"
#include "viewer/ramp.hpp"
#include "viewer/segments.hpp"

namespace {

using picture::Line;
using viewer::ColoredSegment;
using viewer::Point2;
using viewer::Point3;
using viewer::projectXY;
using viewer::projectXZ;
using viewer::toSegments;
using viewer::xySegments;
using viewer::xzSegments;

TEST(ToSegments, JoinsConsecutivePointsInOrder) {
    const Point2 a{1.0f, 2.0f};
    const Point2 b{-3.0f, 4.5f};
    const Point2 c{0.25f, -8.0f};
    struct Row {
        std::vector<Point2> points;
        std::vector<Line<2>> lines;
    };
    // Zero or one point gives no lines, and n points give n - 1 lines, each from one point to the
    // next.
    const Row rows[] = {
        {{}, {}},
        {{a}, {}},
        {{a, b}, {picture::line(a, b)}},
        {{a, b, c}, {picture::line(a, b), picture::line(b, c)}},  // sharing the middle point
    };
    for (const Row& r : rows) {
        EXPECT_EQ(toSegments(r.points), r.lines) << r.points.size() << " points";
    }
}

TEST(Projections, KeepTwoCoordinatesTimesFifteen) {
    // Both projections multiply by 15. XY keeps x and y and XZ keeps x and z, so (1, 2, 3) becomes
    // (15, 30) and (15, 45).
    EXPECT_EQ(projectXY(Point3{1.0f, 2.0f, 3.0f}), (Point2{15.0f, 30.0f}));
    EXPECT_EQ(projectXZ(Point3{1.0f, 2.0f, 3.0f}), (Point2{15.0f, 45.0f}));
}

struct View {
    const char* name;
    // The accessor is held as a function pointer so that both lists go through the same loop body.
    std::span<const ColoredSegment> (*list)();
};
const View views[] = {{"XY", xySegments}, {"XZ", xzSegments}};

TEST(ViewLists, ReferenceStartAndEndPoints) {
    struct Row {
        std::span<const ColoredSegment> (*list)();
        const char* name;
        std::size_t element;
        Point2 start;
        Point2 end;
    };
    // Shortest round-trip decimals, so each literal is exactly the float expected.
    const Row rows[] = {
        {xySegments, "XY", 0, {0.21f, 0.78435f}, {0.26743498f, 0.8351021f}},
        {xySegments, "XY", 999, {179.63176f, 216.84326f}, {183.3529f, 213.53384f}},
        {xySegments, "XY", 11998, {-3.221302f, -7.039661f}, {-3.603138f, -7.408f}},
        {xzSegments, "XZ", 0, {0.21f, 1.460075f}, {0.26743498f, 1.4212495f}},
        {xzSegments, "XZ", 999, {179.63176f, 429.52774f}, {183.3529f, 444.04163f}},
        {xzSegments, "XZ", 11998, {-3.221302f, 215.70274f}, {-3.603138f, 209.96579f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " element " + std::to_string(r.element));
        // r.list() returns a span over the shared list, so indexing reads the cached elements
        // themselves.
        const ColoredSegment& s = r.list()[r.element];
        EXPECT_EQ(s.line.points[0], r.start);
        EXPECT_EQ(s.line.points[1], r.end);
    }
}

TEST(ViewLists, StartAtTheFirstPointAfterTheStartPoint) {
    // Element 0 starts at the projection of the first step, not of startPoint, matching
    // trajectory's numbering.
    const Point3 first = viewer::lorenzStep(viewer::startPoint);
    EXPECT_EQ(xySegments()[0].line.points[0], projectXY(first));
    EXPECT_EQ(xzSegments()[0].line.points[0], projectXZ(first));
}

TEST(ViewLists, ElevenThousandNineHundredNinetyNineJoinedSegmentsColouredByPosition) {
    const std::vector<picture::Color>& colors = viewer::segmentColors();
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        const std::span<const ColoredSegment> list = v.list();
        // 11999 segments join consecutive trajectory points, one fewer than the points they join.
        ASSERT_EQ(list.size(), 11999u);
        for (std::size_t k = 0; k < list.size(); ++k) {
            // Segment k takes ramp colour k, so colour follows position along the path and not the
            // view.
            ASSERT_EQ(list[k].color, colors[k]) << "element " << k;
            if (k + 1 < list.size()) {
                // Each segment ends exactly where the next begins, so the lines form one unbroken
                // path.
                ASSERT_EQ(list[k].line.points[1], list[k + 1].line.points[0]) << "element " << k;
            }
        }
        // Segments use ramp positions 0 to 11998 of the 12501, so the ramp's end colour never
        // reaches the list.
        EXPECT_NE(list.back().color, colors.back());  // the ramp's last colour is never drawn
    }
}

TEST(ViewLists, ViewsShareHorizontalCoordinatesAndColours) {
    const std::span<const ColoredSegment> xy = xySegments();
    const std::span<const ColoredSegment> xz = xzSegments();
    ASSERT_EQ(xy.size(), xz.size());
    for (std::size_t k = 0; k < xy.size(); ++k) {
        SCOPED_TRACE("element " + std::to_string(k));
        // Both projections keep x times 15, so the horizontal coordinates match exactly element by
        // element.
        ASSERT_EQ(xy[k].line.points[0].x, xz[k].line.points[0].x);
        ASSERT_EQ(xy[k].line.points[1].x, xz[k].line.points[1].x);
        ASSERT_EQ(xy[k].color, xz[k].color);
    }
}

TEST(ViewLists, CoordinateRanges) {
    struct Row {
        const char* name;
        std::span<const ColoredSegment> (*list)();
        float minX, maxX, minY, maxY;
    };
    const Row rows[] = {
        {"XY", xySegments, -285.07523f, 322.0986f, -374.21933f, 441.58755f},
        {"XZ", xzSegments, -285.07523f, 322.0986f, 0.86600703f, 813.2694f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Every projected point: the start of each element and the end of the last.
        std::vector<Point2> points;
        for (const ColoredSegment& s : r.list()) {
            points.push_back(s.line.points[0]);
        }
        // The last element's end is the only projected point that is not also some element's
        // start.
        points.push_back(r.list().back().line.points[1]);
        const auto byX = [](Point2 a, Point2 b) { return a.x < b.x; };
        const auto byY = [](Point2 a, Point2 b) { return a.y < b.y; };
        // Exact comparison: the expected ranges are the projected floats themselves, not rounded
        // references. The XZ minimum is positive because z stays positive along the trajectory.
        EXPECT_EQ(std::min_element(points.begin(), points.end(), byX)->x, r.minX);
        EXPECT_EQ(std::max_element(points.begin(), points.end(), byX)->x, r.maxX);
        EXPECT_EQ(std::min_element(points.begin(), points.end(), byY)->y, r.minY);
        EXPECT_EQ(std::max_element(points.begin(), points.end(), byY)->y, r.maxY);
    }
}

TEST(ViewLists, AreBuiltOnceAndEqualAFreshBuild) {
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        // The same data pointer on two calls shows the list is cached, not rebuilt.
        EXPECT_EQ(v.list().data(), v.list().data());
    }
    // buildViewList makes a new list from the given projection each time, independent of the
    // cached ones.
    const std::vector<ColoredSegment> xy = viewer::buildViewList(projectXY);
    const std::vector<ColoredSegment> xz = viewer::buildViewList(projectXZ);
    // std::ranges::equal compares element by element, so the cached lists must hold exactly what a
    // fresh build gives.
    EXPECT_TRUE(std::ranges::equal(xy, xySegments()));
    EXPECT_TRUE(std::ranges::equal(xz, xzSegments()));
}

}  // namespace
