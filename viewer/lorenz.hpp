// The Lorenz trajectory both views are drawn from: explicit Euler steps in single precision.
#pragma once

#include <cstddef>
#include <vector>

namespace viewer {

struct Point3 {
    float x;
    float y;
    float z;

    friend bool operator==(const Point3&, const Point3&) = default;
};

inline constexpr Point3 startPoint{0.01f, 0.05f, 0.1f};
inline constexpr std::size_t trajectoryLength = 12000;

// One Euler step of sigma 10, rho 28, beta 8/3 with dt 0.01, each operation rounded to single
// precision in the order written: the reference points depend on it.
Point3 lorenzStep(Point3 p);

// The n points after p, one step apart; p itself is not among them.
std::vector<Point3> trajectory(Point3 p, std::size_t n);

}  // namespace viewer
