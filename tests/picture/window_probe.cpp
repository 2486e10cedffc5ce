// A small program on the picture layer for the window tests: a white line from (-100, 0) to
// (100, 0) on the background, and every event it receives written as a line of text to the
// file named by its first argument (the layer itself writes nothing).
#include <cstdio>
#include <string>

#include "event_text.hpp"
#include "picture/game.hpp"
#include "picture/glut_backend.hpp"

namespace {

std::FILE* eventLog = nullptr;

struct Nothing {};

picture::Picture draw(const Nothing&) {
    return picture::colored(picture::white, picture::line({-100.0f, 0.0f}, {100.0f, 0.0f}));
}

Nothing onEvent(const picture::Event& e, const Nothing& s) {
    const std::string line = picture_test::describe(e) + "\n";
    std::fputs(line.c_str(), eventLog);
    std::fflush(eventLog);  // the test reads the file while the program runs
    return s;
}

Nothing step(float, const Nothing& s) { return s; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (eventLog = std::fopen(argv[1], "w")) == nullptr) {
        return 2;
    }
    picture::GlutBackend backend(argc, argv);
    picture::play(backend, picture::Display::FullScreen, picture::black, 300, Nothing{}, draw, onEvent,
                  step, picture::EscapeQuits::No);
}
