// A point or an offset in the plane, in picture units: x to the right, y upwards,
// origin at the window's centre, one unit per pixel before any scaling.
#pragma once

namespace picture {

struct Point {
    float x;
    float y;

    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace picture
