// Shared helpers of the viewer tests: float bits, and failure messages that show values with bits.
#pragma once

#include <bit>
#include <cstdint>
#include <iomanip>
#include <ostream>

#include "picture/color.hpp"
#include "picture/point.hpp"
#include "viewer/lorenz.hpp"
#include "viewer/state.hpp"

namespace quorlane_test {

// std::bit_cast gives the raw pattern, so tests compare floats exactly and tell +0 from -0.
inline std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

inline void printFloat(float f, std::ostream* os) {
    // Saves the flags because hex, uppercase and precision would otherwise stay on the stream for
    // later output.
    const auto flags = os->flags();
    *os << std::setprecision(9) << f << " (0x" << std::hex << std::uppercase << std::setw(8) << std::setfill('0')
        << bits(f) << ")";
    // flags() does not cover the fill character, so the fill is reset by hand on the next line.
    os->flags(flags);
    *os << std::setfill(' ');
}

}  // namespace quorlane_test

namespace picture {

// GoogleTest finds PrintTo by argument-dependent lookup. Each overload therefore sits in the
// namespace of its type, and failure messages show every coordinate with its bits.
inline void PrintTo(const Point& p, std::ostream* os) {
    *os << "(";
    quorlane_test::printFloat(p.x, os);
    *os << ", ";
    quorlane_test::printFloat(p.y, os);
    *os << ")";
}

inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgba(";
    quorlane_test::printFloat(c.r, os);
    *os << ", ";
    quorlane_test::printFloat(c.g, os);
    *os << ", ";
    quorlane_test::printFloat(c.b, os);
    *os << ", ";
    quorlane_test::printFloat(c.a, os);
    *os << ")";
}

}  // namespace picture

namespace viewer {

inline void PrintTo(const Point3& p, std::ostream* os) {
    *os << "(";
    quorlane_test::printFloat(p.x, os);
    *os << ", ";
    quorlane_test::printFloat(p.y, os);
    *os << ", ";
    quorlane_test::printFloat(p.z, os);
    *os << ")";
}

inline void PrintTo(const ColoredSegment& s, std::ostream* os) {
    picture::PrintTo(s.line.points[0], os);
    *os << " to ";
    picture::PrintTo(s.line.points[1], os);
    *os << " in ";
    picture::PrintTo(s.color, os);
}

// The span is printed as its size and start address, because tests check which list a span points
// into rather than its contents.
inline void PrintTo(const AppState& s, std::ostream* os) {
    *os << "{segments " << s.segments.size() << " at " << static_cast<const void*>(s.segments.data())
        << ", xzView " << s.xzView << ", pan ";
    picture::PrintTo(s.pan, os);
    *os << ", zoom ";
    quorlane_test::printFloat(s.zoom, os);
    *os << ", viewLabel \"" << s.viewLabel << "\", labelFade ";
    quorlane_test::printFloat(s.labelFade, os);
    *os << "}";
}

}  // namespace viewer
