// The start-up of a program on the picture layer, built against a binding that finds no GLUT
// library: it must stop at GLUT's initialisation with one line on standard error.
#include "picture/game.hpp"
#include "picture/glut_backend.hpp"

namespace {

picture::Picture draw(const int&) { return {}; }
int onEvent(const picture::Event&, const int& s) { return s; }
int step(float, const int& s) { return s + 1; }

}  // namespace

int main(int argc, char** argv) {
    picture::GlutBackend backend(argc, argv);
    picture::play(backend, picture::Display::FullScreen, picture::black, 300, 0, draw, onEvent, step,
                  picture::EscapeQuits::No);
}
