// The OpenGL renderer of pictures: the picture becomes a draw list (draw_list.hpp), and the list
// becomes fixed-function OpenGL calls.
//
// Expects what the GLUT backend sets up: the modelview matrix current and at identity, a 2-D
// orthographic projection with one unit per pixel, origin at the window's centre and y up, and
// alpha blending on. Leaves the matrix stack, the client arrays and the current colour as it
// found them; a picture nested deeper than GL's matrix stack leaves a stack-overflow error for
// the caller's error check.
#pragma once

#include <cstdint>

#include "draw_list.hpp"
#include "picture/picture.hpp"

namespace picture {

void renderPicture(const Picture& picture);

// How the lines' vertices reach GL. Both give the same pixels; renderPicture uses the faster
// (see bench/picture/frame_bench.cpp).
enum class VertexSubmission : std::uint8_t {
    Arrays,     // client vertex and colour arrays, one glDrawArrays per command
    Immediate,  // glBegin, glColor4f and glVertex2f per vertex, glEnd per command
};

void renderDrawList(const DrawList& list, VertexSubmission submission);

}  // namespace picture
