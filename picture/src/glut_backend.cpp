// The GLUT backend: the full-screen window, GLUT's callbacks turned into the loop's calls, the
// OpenGL state the renderer relies on, and the error checks around each frame's drawing.
#include "picture/glut_backend.hpp"

#include <GL/gl.h>
#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "binding.hpp"
#include "failure.hpp"
#include "gl_renderer.hpp"
#include "gl_state.hpp"

namespace picture {

namespace {

// Everything the callbacks need: GLUT passes them no user data.
struct GlutState {
    LoopHandler* handler = nullptr;
};

GlutState glut;

// A window position in picture coordinates, for the window's size at the time of the event.
Point position(int x, int y) {
    return toPicture(x, y, PICTURE_GLUT(glutGet)(GLUT_WINDOW_WIDTH),
                     PICTURE_GLUT(glutGet)(GLUT_WINDOW_HEIGHT));
}

// Only valid inside the keyboard, special and mouse callbacks.
int modifiers() { return PICTURE_GLUT(glutGetModifiers)(); }

KeyState keyState(int glutState) { return glutState == GLUT_DOWN ? KeyState::Down : KeyState::Up; }

void onDisplay() { glut.handler->display(); }
void onIdle() { glut.handler->idle(); }

void onReshape(int width, int height) {
    setView(width, height);
    glut.handler->input(ResizeEvent{width, height});
    PICTURE_GLUT(glutPostRedisplay)();
}

void onKeyboard(unsigned char c, int x, int y) {
    glut.handler->input(fromKeyboard(c, KeyState::Down, modifiers(), position(x, y)));
}
void onKeyboardUp(unsigned char c, int x, int y) {
    glut.handler->input(fromKeyboard(c, KeyState::Up, modifiers(), position(x, y)));
}
void onSpecial(int key, int x, int y) {
    glut.handler->input(fromSpecial(key, KeyState::Down, modifiers(), position(x, y)));
}
void onSpecialUp(int key, int x, int y) {
    glut.handler->input(fromSpecial(key, KeyState::Up, modifiers(), position(x, y)));
}
void onMouse(int button, int state, int x, int y) {
    glut.handler->input(fromMouse(button, keyState(state), modifiers(), position(x, y)));
}
void onMotion(int x, int y) { glut.handler->input(MotionEvent{position(x, y)}); }

// Reads every pending OpenGL error; ends the process on one that is not tolerated.
void checkErrors(DrawPhase phase) {
    for (GLenum error = PICTURE_GL(glGetError)(); error != GL_NO_ERROR;
         error = PICTURE_GL(glGetError)()) {
        if (const auto message = glErrorFailure(error, phase)) {
            fail(*message);
        }
    }
}

}  // namespace

GlutBackend::GlutBackend(int& argc, char** argv) : argc_(argc), argv_(argv) {}

void GlutBackend::open(Display /*display: full screen is the only mode*/, Color background) {
#if defined(__GLIBC__)
    // Mesa's software renderer allocates large buffers every frame; at glibc's default trim
    // threshold they go back to the kernel after each frame and fault in again on the next,
    // which costs milliseconds a frame. Raising the mmap threshold alone does not help.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    background_ = background;

    PICTURE_GLUT(glutInit)(&argc_, argv_);
    initialised_ = std::chrono::steady_clock::now();
    PICTURE_GLUT(glutInitDisplayMode)(GLUT_RGB | GLUT_DOUBLE);
    const int width = PICTURE_GLUT(glutGet)(GLUT_SCREEN_WIDTH);
    const int height = PICTURE_GLUT(glutGet)(GLUT_SCREEN_HEIGHT);
    PICTURE_GLUT(glutInitWindowSize)(width, height);
    // At (0, 0), whatever -geometry the command line gave glutInit. Without a window manager,
    // GLUT's full-screen switch moves the window to minus its position at that time, taking it
    // for an offset inside a frame: from (0, 0) that is (0, 0), from anywhere else a window
    // that misses part of the screen.
    PICTURE_GLUT(glutInitWindowPosition)(0, 0);
    PICTURE_GLUT(glutCreateWindow)("picture");
    PICTURE_GLUT(glutFullScreen)();
    PICTURE_GLUT(glutIgnoreKeyRepeat)(1);

    setUpDrawing(background, width, height);
}

void GlutBackend::run(LoopHandler& handler) {
    glut.handler = &handler;
    PICTURE_GLUT(glutDisplayFunc)(onDisplay);
    PICTURE_GLUT(glutIdleFunc)(onIdle);
    PICTURE_GLUT(glutReshapeFunc)(onReshape);
    PICTURE_GLUT(glutKeyboardFunc)(onKeyboard);
    PICTURE_GLUT(glutKeyboardUpFunc)(onKeyboardUp);
    PICTURE_GLUT(glutSpecialFunc)(onSpecial);
    PICTURE_GLUT(glutSpecialUpFunc)(onSpecialUp);
    PICTURE_GLUT(glutMouseFunc)(onMouse);
    PICTURE_GLUT(glutMotionFunc)(onMotion);
    PICTURE_GLUT(glutPassiveMotionFunc)(onMotion);
    // No close handler: closing the window does what GLUT does by default.
    PICTURE_GLUT(glutMainLoop)();
    glut.handler = nullptr;
}

// Both clocks are std::chrono::steady_clock (CLOCK_MONOTONIC). GLUT's own elapsed time is not
// used: here it follows the wall clock, which can be stepped back or forward, and as an int of
// milliseconds it turns negative after 24.8 days.
Duration GlutBackend::elapsed() { return std::chrono::steady_clock::now() - initialised_; }

Duration GlutBackend::now() { return std::chrono::steady_clock::now().time_since_epoch(); }

void GlutBackend::sleep(Duration duration) { std::this_thread::sleep_for(duration); }

void GlutBackend::requestRedraw() { PICTURE_GLUT(glutPostRedisplay)(); }

void GlutBackend::clear() { PICTURE_GL(glClear)(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void GlutBackend::draw(const Picture& picture) {
    checkErrors(DrawPhase::Before);
    renderPicture(picture);
    checkErrors(DrawPhase::After);
}

void GlutBackend::swap() { PICTURE_GLUT(glutSwapBuffers)(); }

void GlutBackend::quit() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(0);
}

}  // namespace picture
