// quorlane: the Lorenz attractor viewer. Hands the state and the three functions to the loop.
#include "picture/game.hpp"
#include "picture/glut_backend.hpp"
#include "viewer/draw.hpp"
#include "viewer/keys.hpp"
#include "viewer/state.hpp"
#include "viewer/step.hpp"

int main(int argc, char** argv) {
    picture::GlutBackend glut(argc, argv);
    picture::play<viewer::AppState>(glut, picture::Display::FullScreen, picture::black, viewer::stepsPerSecond,
                                    viewer::initialState, viewer::drawState, viewer::handleEvent,
                                    viewer::stepState, picture::EscapeQuits::No);
    return 0;
}
