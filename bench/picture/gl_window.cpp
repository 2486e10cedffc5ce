// A GLUT window set up for drawing pictures, as the GLUT backend sets up its own.
#include "gl_window.hpp"

#include <GL/freeglut.h>

#include "binding.hpp"

namespace picture::glwindow {

namespace {
int window = 0;
}

bool open(int width, int height) {
    static int argc = 1;
    static char name[] = "picture-test";
    static char* argv[] = {name, nullptr};
    PICTURE_GLUT(glutInit)(&argc, argv);
    PICTURE_GLUT(glutInitDisplayMode)(GLUT_RGB | GLUT_DOUBLE);
    PICTURE_GLUT(glutInitWindowPosition)(0, 0);
    PICTURE_GLUT(glutInitWindowSize)(width, height);
    window = PICTURE_GLUT(glutCreateWindow)(name);

    PICTURE_GL(glEnable)(GL_DEPTH_TEST);
    PICTURE_GL(glDepthFunc)(GL_ALWAYS);
    PICTURE_GL(glClearColor)(0.0f, 0.0f, 0.0f, 1.0f);
    PICTURE_GL(glEnable)(GL_BLEND);
    PICTURE_GL(glBlendFunc)(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    PICTURE_GL(glDisable)(GL_LINE_SMOOTH);
    PICTURE_GL(glLineWidth)(1.0f);
    PICTURE_GL(glViewport)(0, 0, width, height);
    const double halfWidth = static_cast<double>(width) / 2.0;
    const double halfHeight = static_cast<double>(height) / 2.0;
    PICTURE_GL(glMatrixMode)(GL_PROJECTION);
    PICTURE_GL(glLoadIdentity)();
    PICTURE_GL(glOrtho)(-halfWidth, halfWidth, -halfHeight, halfHeight, -1.0, 1.0);
    PICTURE_GL(glMatrixMode)(GL_MODELVIEW);
    PICTURE_GL(glLoadIdentity)();
    PICTURE_GL(glDrawBuffer)(GL_BACK);
    PICTURE_GL(glReadBuffer)(GL_BACK);
    return PICTURE_GLUT(glutGet)(GLUT_WINDOW_WIDTH) == width && PICTURE_GLUT(glutGet)(GLUT_WINDOW_HEIGHT) == height;
}

void close() {
    if (window != 0) {
        PICTURE_GLUT(glutDestroyWindow)(window);
        window = 0;
    }
    PICTURE_GLUT(glutExit)();
}

void clear() { PICTURE_GL(glClear)(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

std::vector<std::uint8_t> readBack(int width, int height) {
    PICTURE_GL(glFinish)();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    PICTURE_GL(glPixelStorei)(GL_PACK_ALIGNMENT, 1);
    PICTURE_GL(glReadPixels)(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

}  // namespace picture::glwindow
