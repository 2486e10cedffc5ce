// The OpenGL state that the renderer relies on, set in one place for the window and for tests.
#pragma once

#include "picture/color.hpp"

namespace picture {

// Depth test always passing, the clear colour, alpha blending on, line smoothing off, one-pixel
// lines, and the view of a width x height window.
void setUpDrawing(Color background, int width, int height);

// The viewport over the whole window and a 2-D projection with the origin at its centre, y up,
// one unit per pixel; the modelview matrix reset.
void setView(int width, int height);

}  // namespace picture
