// A GLUT window set up for drawing pictures, as the GLUT backend sets up its own.
#include "gl_window.hpp"

#include <GL/freeglut.h>

#include "binding.hpp"
#include "gl_state.hpp"

namespace picture::glwindow {

namespace {
// Holds the GLUT window id, with 0 meaning no window is open; close() destroys a window only when
// the id is nonzero and then resets it, so a second close or a close without open skips
// glutDestroyWindow.
int window = 0;
}

bool open(int width, int height) {
    // glutInit takes argc by pointer along with argv, so both are static and outlive the call;
    // argv holds one program name and the terminating null.
    static int argc = 1;
    static char name[] = "picture-test";
    static char* argv[] = {name, nullptr};
    PICTURE_GLUT(glutInit)(&argc, argv);
    PICTURE_GLUT(glutInitDisplayMode)(GLUT_RGB | GLUT_DOUBLE);
    PICTURE_GLUT(glutInitWindowPosition)(0, 0);
    PICTURE_GLUT(glutInitWindowSize)(width, height);
    window = PICTURE_GLUT(glutCreateWindow)(name);

    setUpDrawing(picture::black, width, height);
    PICTURE_GL(glDrawBuffer)(GL_BACK);
    PICTURE_GL(glReadBuffer)(GL_BACK);
    // Reports success only when the window GLUT actually made has the requested size, even though
    // the drawing setup above has already used that requested size.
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
    // Rows are read tightly packed so that the buffer of width * height * 4 bytes fits exactly;
    // for 1920x1080 that is 8294400 bytes, with row 0 at the bottom.
    PICTURE_GL(glPixelStorei)(GL_PACK_ALIGNMENT, 1);
    PICTURE_GL(glReadPixels)(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

}  // namespace picture::glwindow
