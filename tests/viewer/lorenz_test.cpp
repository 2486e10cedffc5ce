// The Lorenz trajectory: its shape as a list, its reference points bit for bit, and its ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support.hpp"
#include "viewer/lorenz.hpp"

namespace {

using quorlane_test::bits;
using viewer::Point3;
using viewer::lorenzStep;
using viewer::startPoint;
using viewer::trajectory;
using viewer::trajectoryLength;

// Points are counted from 1 as the first point after the start point, like the reference tables.
const std::vector<Point3>& fullTrajectory() {
    // The function-local static builds the trajectory on the first call and shares it with every
    // later test in the process, so the full run of trajectoryLength steps is paid for only once.
    // Element 0 is the first step after startPoint, not startPoint itself.
    static const std::vector<Point3> points = trajectory(startPoint, trajectoryLength);
    return points;
}
// Turns the tables' 1-based numbering into a 0-based index. at() throws for k = 0, because k - 1
// wraps to the largest size_t, and for any k past trajectoryLength, so a bad table row fails
// loudly instead of reading past the end.
const Point3& point(std::size_t k) { return fullTrajectory().at(k - 1); }

TEST(LorenzTrajectory, StartPointIsTheNearestFloats) {
    // Bit patterns are compared, not values, so a start literal that rounds to a neighbouring
    // float fails here rather than only shifting every later point.
    EXPECT_EQ(bits(startPoint.x), 0x3C23D70Au);
    EXPECT_EQ(bits(startPoint.y), 0x3D4CCCCDu);
    EXPECT_EQ(bits(startPoint.z), 0x3DCCCCCDu);
}

TEST(LorenzTrajectory, NoneOrOnePointHoldsOnlyTheStepsAfterTheStart) {
    // Starts that include the origin and negative and fractional values check that the count, not
    // the start point, decides the length.
    const Point3 starts[] = {startPoint, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {-8.5f, 3.25f, 30.0f}};
    for (const Point3& p : starts) {
        SCOPED_TRACE(testing::PrintToString(p));
        // A count of 0 gives no points: the start point is never part of the result.
        EXPECT_TRUE(trajectory(p, 0).empty());
        // With a count of 1 the result is exactly one lorenzStep, so trajectory adds no rounding
        // of its own to the first point.
        EXPECT_EQ(trajectory(p, 1), std::vector<Point3>{lorenzStep(p)});
    }
}

TEST(LorenzTrajectory, IsRepeatedStepsWithPrefixesAndContinuations) {
    constexpr std::size_t n = 400;
    const std::vector<Point3> points = trajectory(startPoint, n);
    ASSERT_EQ(points.size(), n);

    Point3 q = startPoint;
    // Rebuilds point k + 1 by applying lorenzStep k + 1 times and compares with exact equality, so
    // any extra rounding inside trajectory shows at the first step it touches.
    for (std::size_t k = 0; k < n; ++k) {
        q = lorenzStep(q);
        ASSERT_EQ(points[k], q) << "point " << k + 1;
    }
    // A shorter run must be a prefix of a longer one: for m = 7 the result equals points[0] to
    // points[6]. Including n itself compares two separate full runs.
    for (const std::size_t m : {std::size_t{2}, std::size_t{7}, std::size_t{200}, std::size_t{399}, n}) {
        EXPECT_EQ(trajectory(startPoint, m), std::vector<Point3>(points.begin(), points.begin() + std::ptrdiff_t(m)))
            << "first " << m;
    }
    // The points after the k-th point q are the trajectory of q.
    for (const std::size_t k : {std::size_t{1}, std::size_t{6}, std::size_t{250}, n - 1}) {
        // Restarting from point k gives the remaining n - k points. For example, k = 250 starts
        // from points[249] and must reproduce points[250] to points[399]. This holds only if each
        // step depends on nothing but the previous point.
        EXPECT_EQ(trajectory(points[k - 1], n - k), std::vector<Point3>(points.begin() + std::ptrdiff_t(k), points.end()))
            << "after point " << k;
    }
}

TEST(LorenzTrajectory, ReferencePointsBitForBit) {
    struct Row {
        std::size_t point;
        std::uint32_t x, y, z;
    };
    // Each row holds a 1-based point number and the expected bits of x, y and z. The first three
    // rows pin the opening steps, and point 12000 pins the far end, where every earlier rounding
    // has been carried through.
    const Row rows[] = {
        {1, 0x3C656041, 0x3D562E0A, 0x3DC75952},
        {2, 0x3C920E1F, 0x3D6409DE, 0x3DC20C45},
        {3, 0x3CB10EAF, 0x3D7622FE, 0x3DBCE4C6},
        {12000, 0xBE75F966, 0xBEFCDC17, 0x415FF6A9},
    };
    // Checks the length before point() is used, so a shorter trajectory gives a plain failure here
    // rather than an exception from at().
    ASSERT_EQ(fullTrajectory().size(), trajectoryLength);
    for (const Row& r : rows) {
        SCOPED_TRACE("point " + std::to_string(r.point));
        EXPECT_EQ(bits(point(r.point).x), r.x);
        EXPECT_EQ(bits(point(r.point).y), r.y);
        EXPECT_EQ(bits(point(r.point).z), r.z);
    }
}

TEST(LorenzTrajectory, CoordinateRangesAndWhereTheyOccur) {
    struct Row {
        const char* coordinate;
        // A pointer to member lets one loop body handle x, y and z, since a.*member picks the
        // coordinate.
        float Point3::*member;
        float min;  // the references are given to 7 significant digits
        std::size_t minPoint;
        float max;
        std::size_t maxPoint;
    };
    // std::minmax_element returns the first smallest and the last largest element. minPoint and
    // maxPoint are therefore numbered that way if a value repeats.
    const Row rows[] = {
        {"x", &Point3::x, -19.00501f, 11068, 21.47324f, 68},
        {"y", &Point3::y, -24.94796f, 11063, 29.43917f, 64},
        {"z", &Point3::z, 0.05773380f, 25, 54.21796f, 71},
    };
    // Half a unit in the 7th significant digit of the reference, plus its own float rounding.
    const auto tolerance = [](float ref) {
        // unit is one in the 7th significant digit. For ref = -19.00501, log10 gives about 1.28
        // and floor gives 1, so unit = 10^(1 - 6) = 1e-5. The tolerance is then 0.5e-5 plus about
        // 1.9e-6.
        const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(double(ref)))) - 6.0);
        // The second term allows for the float rounding of the reference literal itself, about one
        // relative unit of a float.
        return 0.5 * unit + std::fabs(double(ref)) * 1e-7;
    };
    const std::vector<Point3>& points = fullTrajectory();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.coordinate);
        // Points are ordered by the selected coordinate only. The lambda captures the row by
        // reference, so it is valid only within this iteration.
        const auto less = [&](const Point3& a, const Point3& b) { return a.*r.member < b.*r.member; };
        const auto [lo, hi] = std::minmax_element(points.begin(), points.end(), less);
        // Iterator distance is 0-based; adding 1 gives the tables' point numbering.
        EXPECT_EQ(std::size_t(lo - points.begin()) + 1, r.minPoint);
        EXPECT_EQ(std::size_t(hi - points.begin()) + 1, r.maxPoint);
        EXPECT_NEAR((*lo).*r.member, r.min, tolerance(r.min));
        EXPECT_NEAR((*hi).*r.member, r.max, tolerance(r.max));
    }
}

TEST(LorenzTrajectory, NoZeroCoordinateAndZStaysPositive) {
    const std::vector<Point3>& points = fullTrajectory();
    // closestY is replaced only on a strictly smaller |y|, so if two points tie, the first one is
    // kept.
    std::size_t closestY = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Point3& p = points[k];
        ASSERT_TRUE(p.x != 0.0f && p.y != 0.0f && p.z != 0.0f) << "point " << k + 1;  // +0 and -0 alike
        ASSERT_GT(p.z, 0.0f) << "point " << k + 1;
        if (std::fabs(p.y) < std::fabs(points[closestY].y)) {
            closestY = k;
        }
    }
    // closestY is 0-based; adding 1 gives the reference numbering.
    EXPECT_EQ(closestY + 1, 1370u);
    // 0.5e-9 is half a unit in the last digit of the 7-significant-digit reference -0.002010703.
    EXPECT_NEAR(points[closestY].y, -0.002010703f, 0.5e-9);
}

// Evaluations that look equivalent but round differently. Each must part from the real step
// within six steps, so that a change to one of them cannot pass the reference points unseen.
Point3 foldedConstantStep(Point3 p) {
    const float sigmaDt = 10.0f * 0.01f;  // one multiplication by the product instead of two
    // Multiplying by the folded sigmaDt rounds once. Multiplying by 10 and then by 0.01 rounds
    // twice, so the two can give different bits.
    const float newX = p.x + (p.y - p.x) * sigmaDt;
    const float yb = p.x * (28.0f - p.z);
    const float newY = p.y + (yb - p.y) * 0.01f;
    const float zc = p.x * p.y - p.z * 2.6666667f;
    const float newZ = p.z + zc * 0.01f;
    return {newX, newY, newZ};
}

Point3 fusedStep(Point3 p) {
    const float xb = (p.y - p.x) * 10.0f;
    // std::fma computes xb * 0.01f + p.x with a single rounding instead of rounding the product
    // and then the sum.
    const float newX = std::fma(xb, 0.01f, p.x);
    // The subtraction of p.y sees the exact product p.x * (28 - p.z), with no rounding in between.
    const float yc = std::fma(p.x, 28.0f - p.z, -p.y);
    const float newY = std::fma(yc, 0.01f, p.y);
    // Only p.x * p.y is fused here; p.z * 2.6666667f is rounded before the fused operation.
    const float zc = std::fma(p.x, p.y, -(p.z * 2.6666667f));
    const float newZ = std::fma(zc, 0.01f, p.z);
    return {newX, newY, newZ};
}

Point3 doubleStep(Point3 p) {
    // Every intermediate below is computed in double and rounded to float only once per
    // coordinate, at the return.
    const double x = p.x;
    const double y = p.y;
    const double z = p.z;
    // dt and beta are initialised from float literals, so they hold the float values widened
    // exactly, not the nearer doubles; only the arithmetic is wider.
    const double dt = 0.01f;
    const double beta = 2.6666667f;
    return {float(x + (y - x) * 10.0 * dt), float(y + (x * (28.0 - z) - y) * dt), float(z + (x * y - z * beta) * dt)};
}

TEST(LorenzTrajectory, OtherEvaluationOrdersPartWithinSixSteps) {
    struct Row {
        const char* name;
        Point3 (*step)(Point3);
    };
    const Row rows[] = {
        {"10 * 0.01 folded", foldedConstantStep},
        {"multiply-add fused", fusedStep},
        {"double precision", doubleStep},
    };
    const std::vector<Point3>& points = fullTrajectory();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Point3 q = startPoint;
        // 0 means no difference yet, because point numbers start at 1.
        std::size_t firstDifference = 0;
        for (std::size_t k = 1; k <= trajectoryLength; ++k) {
            q = r.step(q);
            // Only the first differing point is recorded, but the loop still runs all
            // trajectoryLength steps so that the end points can be compared.
            if (firstDifference == 0 && !(q == point(k))) {
                firstDifference = k;
            }
        }
        // Fails if firstDifference stayed 0, that is, if the alternative never differed from the
        // reference.
        EXPECT_GE(firstDifference, 1u);
        EXPECT_LE(firstDifference, 6u);
        // The last points must also differ, so the alternative does not rejoin the reference by
        // the end.
        EXPECT_NE(q, points.back());
    }
}

}  // namespace
