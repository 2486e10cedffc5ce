// What the game loop needs of a window system: the GLUT backend for real, a scripted one in
// tests and benchmarks.
#pragma once

#include "picture/color.hpp"
#include "picture/event.hpp"
#include "picture/picture.hpp"
#include "picture/timing.hpp"

namespace picture {

enum class Display : std::uint8_t { FullScreen };

// The loop's side of the callbacks; the backend calls these one at a time.
class LoopHandler {
public:
    virtual void idle() = 0;
    virtual void display() = 0;
    virtual void input(const Event& e) = 0;

protected:
    ~LoopHandler() = default;
};

class Backend {
public:
    // Initialises the window system and opens the window, cleared to `background`.
    virtual void open(Display display, Color background) = 0;
    // Runs the window system's main loop, calling `handler`; GLUT's never returns.
    virtual void run(LoopHandler& handler) = 0;

    // The loop's two clocks. Both must be monotonic: a wall clock stepped by an administrator
    // or a time daemon would stall the drawing or jump it ahead.
    // Time since the window system was initialised: the clock of the steps.
    virtual Duration elapsed() = 0;
    // An instant of a monotonic clock, and a sleep on it: the clock of the frame wait.
    virtual Duration now() = 0;
    virtual void sleep(Duration duration) = 0;

    virtual void requestRedraw() = 0;
    virtual void clear() = 0;
    virtual void draw(const Picture& picture) = 0;
    virtual void swap() = 0;
    // Ends the program normally (only the optional quit-on-Escape handler asks for it).
    virtual void quit() = 0;

protected:
    ~Backend() = default;
};

}  // namespace picture
