// The plain way of drawing a picture, for pixel comparisons and the frame benchmark only: every
// node goes to GL as it comes, with its own push, transformation, colour, begin/end and pop.
#pragma once

#include "picture/picture.hpp"

namespace picture::plain {

// Same contract as renderPicture: modelview current, blending on; the matrix stack as found,
// the current colour left black.
void renderPlain(const Picture& picture);

}  // namespace picture::plain
