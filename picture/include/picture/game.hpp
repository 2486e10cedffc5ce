// The game loop: holds one state value and drives it by the clock and by input, drawing every
// frame from it. Pure functions in, pictures out; the backend does the effects.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

#include "picture/backend.hpp"
#include "picture/timing.hpp"

namespace picture {

enum class EscapeQuits : bool { No, Yes };

template <class State>
using DrawFunction = Picture (*)(const State&);
template <class State>
using EventFunction = State (*)(const Event&, const State&);
template <class State>
using StepFunction = State (*)(float, const State&);

template <class State>
class GameLoop final : public LoopHandler {
public:
    GameLoop(Backend& backend, int stepsPerSecond, State initial, DrawFunction<State> draw,
             EventFunction<State> onEvent, StepFunction<State> step, EscapeQuits escape)
        : backend_(backend), rate_(stepsPerSecond), timeStep_(1.0f / static_cast<float>(stepsPerSecond)),
          state_(std::move(initial)), draw_(draw), onEvent_(onEvent), step_(step), escape_(escape) {}

    void idle() override {
        // GLUT calls no display for a window that is not visible (minimised, on another
        // workspace, covered), so the frame wait never comes and idle passes would run back to
        // back at a full core. An idle pass with no frame since the previous one waits as a
        // frame would: 100 passes a second, as when visible. Steps are counted from the elapsed
        // time, so the wait loses none, and the figure is on schedule when the window returns.
        if (!displayedSinceIdle_) {
            waitForFrame();
        }
        displayedSinceIdle_ = false;
        const std::uint64_t due = stepsDue(backend_.elapsed(), stepsDone_, rate_);
        for (std::uint64_t i = 0; i < due; ++i) {
            state_ = step_(timeStep_, state_);
        }
        stepsDone_ += due;
        backend_.requestRedraw();
    }

    void display() override {
        backend_.clear();
        backend_.draw(draw_(state_));
        waitForFrame();
        backend_.swap();
        displayedSinceIdle_ = true;
    }

    void input(const Event& e) override {
        if (escape_ == EscapeQuits::Yes && isEscapeDown(e)) {
            backend_.quit();
            return;
        }
        state_ = onEvent_(e, state_);
    }

    const State& state() const { return state_; }
    std::uint64_t stepsDone() const { return stepsDone_; }

private:
    // Waits for the rest of the frame interval since the previous wait ended. The first wait has
    // nothing to measure from and does not wait.
    void waitForFrame() {
        if (previousWaitEnd_) {
            const Duration wait = frameWait(backend_.now(), *previousWaitEnd_);
            if (wait > Duration::zero()) {
                backend_.sleep(wait);
            }
        }
        previousWaitEnd_ = backend_.now();
    }

    static bool isEscapeDown(const Event& e) {
        const auto* k = std::get_if<KeyEvent>(&e);
        return k != nullptr && k->state == KeyState::Down && k->key == Key{SpecialKey::Escape};
    }

    Backend& backend_;
    int rate_;
    float timeStep_;  // 1.0f / rate in single precision: for 300, bits 0x3B5A740E
    State state_;
    DrawFunction<State> draw_;
    EventFunction<State> onEvent_;
    StepFunction<State> step_;
    EscapeQuits escape_;
    std::uint64_t stepsDone_ = 0;
    std::optional<Duration> previousWaitEnd_;
    bool displayedSinceIdle_ = true;  // the first idle pass has no previous one to wait after
};

// Opens the window and runs the loop. With GLUT this never returns.
template <class State>
void play(Backend& backend, Display display, Color background, int stepsPerSecond, State initial,
          DrawFunction<State> draw, EventFunction<State> onEvent, StepFunction<State> step,
          EscapeQuits escape) {
    backend.open(display, background);
    GameLoop<State> loop(backend, stepsPerSecond, std::move(initial), draw, onEvent, step, escape);
    backend.run(loop);
}

}  // namespace picture
