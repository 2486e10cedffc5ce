// The real backend: one full-screen GLUT window, drawn with OpenGL's fixed-function pipeline.
// GLUT callbacks carry no user data, so there is one of these per process.
#pragma once

#include <chrono>

#include "picture/backend.hpp"

namespace picture {

class GlutBackend final : public Backend {
public:
    // Keeps the command line for glutInit, which happens in open(); GLUT is not touched here.
    GlutBackend(int& argc, char** argv);

    void open(Display display, Color background) override;
    void run(LoopHandler& handler) override;
    Duration elapsed() override;
    Duration now() override;
    void sleep(Duration duration) override;
    void requestRedraw() override;
    void clear() override;
    void draw(const Picture& picture) override;
    void swap() override;
    void quit() override;

private:
    int& argc_;
    char** argv_;
    Color background_{0.0f, 0.0f, 0.0f, 1.0f};
    std::chrono::steady_clock::time_point initialised_;  // when GLUT was initialised
};

}  // namespace picture
