// The OpenGL state that the renderer relies on.
#include "gl_state.hpp"

#include <GL/gl.h>

#include "binding.hpp"

namespace picture {

// Depth testing is on, but GL_ALWAYS lets every fragment pass, so primitives land in the order
// they are drawn; setView comes last, leaving the modelview matrix current.
void setUpDrawing(Color background, int width, int height) {
    PICTURE_GL(glEnable)(GL_DEPTH_TEST);
    PICTURE_GL(glDepthFunc)(GL_ALWAYS);
    PICTURE_GL(glClearColor)(background.r, background.g, background.b, background.a);
    PICTURE_GL(glEnable)(GL_BLEND);
    PICTURE_GL(glBlendFunc)(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    PICTURE_GL(glDisable)(GL_LINE_SMOOTH);
    PICTURE_GL(glLineWidth)(1.0f);
    setView(width, height);
}

void setView(int width, int height) {
    // Halving in double keeps an odd size exact: a width of 801 gives -400.5 to 400.5, which is
    // 801 units over 801 pixels.
    const double halfWidth = static_cast<double>(width) / 2.0;
    const double halfHeight = static_cast<double>(height) / 2.0;
    PICTURE_GL(glViewport)(0, 0, width, height);
    PICTURE_GL(glMatrixMode)(GL_PROJECTION);
    PICTURE_GL(glLoadIdentity)();
    PICTURE_GL(glOrtho)(-halfWidth, halfWidth, -halfHeight, halfHeight, -1.0, 1.0);
    PICTURE_GL(glMatrixMode)(GL_MODELVIEW);
    PICTURE_GL(glLoadIdentity)();
}

}  // namespace picture
