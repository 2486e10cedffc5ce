// The Lorenz trajectory: explicit Euler steps, each operation its own single-precision rounding.
#include "viewer/lorenz.hpp"

namespace viewer {

namespace {

constexpr float sigma = 10.0f;
constexpr float rho = 28.0f;
constexpr float beta = 2.6666667f;  // nearest 8/3, bits 0x402AAAAB: one multiplication, never 8 then / 3
constexpr float dt = 0.01f;

}  // namespace

Point3 lorenzStep(Point3 p) {
    const float x = p.x;
    const float y = p.y;
    const float z = p.z;

    // One operation per line: folding sigma * dt, fusing, or a wider type gives other points.
    const float xa = y - x;
    const float xb = xa * sigma;
    const float xc = xb * dt;
    const float newX = x + xc;

    const float ya = rho - z;
    const float yb = x * ya;
    const float yc = yb - y;
    const float yd = yc * dt;
    const float newY = y + yd;

    const float za = x * y;
    const float zb = z * beta;
    const float zc = za - zb;
    const float zd = zc * dt;
    const float newZ = z + zd;

    return Point3{newX, newY, newZ};
}

std::vector<Point3> trajectory(Point3 p, std::size_t n) {
    std::vector<Point3> points;
    points.reserve(n);
    Point3 current = p;
    for (std::size_t i = 0; i < n; ++i) {
        current = lorenzStep(current);
        points.push_back(current);
    }
    return points;
}

}  // namespace viewer
