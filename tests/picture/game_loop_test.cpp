// The game loop over a scripted backend: steps by the clock, events into the state, the order
// of a frame, quit-on-Escape only when asked for, and play returning when the backend does.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture/game.hpp"

namespace {

using namespace picture;
using namespace std::chrono_literals;

// The state under test: what the loop did to it.
struct Trace {
    int steps = 0;
    std::uint32_t timeStepBits = 0;
    std::vector<Event> events;
};

Trace step(float dt, const Trace& t) {
    Trace next = t;
    ++next.steps;
    next.timeStepBits = std::bit_cast<std::uint32_t>(dt);
    return next;
}

Trace onEvent(const Event& e, const Trace& t) {
    Trace next = t;
    next.events.push_back(e);
    return next;
}

// The state's step count drawn as a line's x, so a recorded picture tells which state it showed.
Picture draw(const Trace& t) { return line(Point{static_cast<float>(t.steps), 0.0f}, Point{0.0f, 0.0f}); }

// Records every call in order; its clocks return what the test sets; run() plays a script.
class ScriptedBackend final : public Backend {
public:
    std::vector<std::string> calls;
    Duration elapsedNow{0};
    Duration clockNow{0};
    std::function<void(LoopHandler&)> script = [](LoopHandler&) {};

    void open(Display, Color background) override {
        calls.push_back("open " + std::to_string(background.r) + " " + std::to_string(background.a));
    }
    void run(LoopHandler& handler) override {
        calls.emplace_back("run");
        script(handler);
    }
    Duration elapsed() override { return elapsedNow; }
    Duration now() override { return clockNow; }
    void sleep(Duration d) override {
        calls.push_back("sleep " + std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(d).count()) +
                        "us");
        clockNow += d;
    }
    void requestRedraw() override { calls.emplace_back("redraw"); }
    void clear() override { calls.emplace_back("clear"); }
    void draw(const Picture& p) override {
        calls.push_back("draw " + std::to_string(static_cast<int>(p.points(p.nodes()[0])[0].x)));
    }
    void swap() override { calls.emplace_back("swap"); }
    void quit() override { calls.emplace_back("quit"); }
};

KeyEvent key(Key k, KeyState s) { return KeyEvent{k, s, {}, {0.0f, 0.0f}}; }

class GameLoopTest : public ::testing::Test {
protected:
    GameLoop<Trace> makeLoop(EscapeQuits escape) {
        return GameLoop<Trace>(backend, 300, Trace{}, draw, onEvent, step, escape);
    }
    ScriptedBackend backend;
};

TEST_F(GameLoopTest, IdleAppliesTheStepsDueWithTheFixedTimeStep) {
    GameLoop<Trace> loop = makeLoop(EscapeQuits::No);
    struct Case {
        Duration elapsed;
        int totalSteps;
    };
    // A late clock, whole steps, a partial step, and a two-second stall taken at once.
    const Case cases[] = {{0ms, 0}, {100ms, 30}, {105ms, 31}, {105'100us, 31}, {2'105ms, 631}, {2s, 631}};
    for (const Case& c : cases) {
        backend.calls.clear();
        backend.elapsedNow = c.elapsed;
        loop.idle();
        loop.display();  // a visible window: every idle pass is followed by a frame
        EXPECT_EQ(loop.state().steps, c.totalSteps) << "at " << c.elapsed.count();
        EXPECT_EQ(loop.stepsDone(), static_cast<std::uint64_t>(c.totalSteps));
        EXPECT_EQ(backend.calls[0], "redraw") << "at " << c.elapsed.count();
    }
    // 1.0f / 300 in single precision.
    EXPECT_EQ(loop.state().timeStepBits, 0x3B5A740Eu);
}

TEST_F(GameLoopTest, EventsReplaceTheState) {
    GameLoop<Trace> loop = makeLoop(EscapeQuits::No);
    const std::vector<Event> events = {
        key(Char{'+'}, KeyState::Down), key(SpecialKey::Right, KeyState::Up),
        MotionEvent{{3.5f, -2.0f}}, ResizeEvent{801, 601},
        // Without quit-on-Escape, Escape is an ordinary event.
        key(SpecialKey::Escape, KeyState::Down)};
    for (const Event& e : events) {
        loop.input(e);
    }
    EXPECT_EQ(loop.state().events, events);
    EXPECT_EQ(loop.state().steps, 0);
    EXPECT_TRUE(backend.calls.empty());
}

TEST_F(GameLoopTest, DisplayClearsDrawsWaitsTheRestOfTenMillisecondsAndSwaps) {
    GameLoop<Trace> loop = makeLoop(EscapeQuits::No);
    backend.clockNow = 50s;
    loop.display();  // the first frame has nothing to wait for
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"clear", "draw 0", "swap"}));

    backend.calls.clear();
    backend.elapsedNow = 20ms;
    loop.idle();
    backend.clockNow = 50'004ms;  // 4 ms after the previous wait ended
    loop.display();
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"redraw", "clear", "draw 6", "sleep 6000us", "swap"}));

    backend.calls.clear();
    backend.clockNow += 12'500us;  // more than 10 ms: no wait
    loop.display();
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"clear", "draw 6", "swap"}));
}

TEST_F(GameLoopTest, IdleWithoutAFrameInBetweenWaitsAsAFrameWouldAndStepsOnSchedule) {
    // A hidden window: GLUT calls idle again and again and never display. From the second pass
    // without a frame, each pass waits for the rest of 10 ms since the previous wait ended, and
    // steps by the elapsed time, so that no step is lost to the waiting.
    GameLoop<Trace> loop = makeLoop(EscapeQuits::No);
    backend.clockNow = 50s;
    loop.display();
    struct Case {
        Duration clockAdvance;  // time the pass's caller spent since the previous pass
        Duration elapsed;
        std::vector<std::string> calls;
        int totalSteps;
    };
    const Case cases[] = {
        // Right after a frame: no wait.
        {1ms, 10ms, {"redraw"}, 3},
        // No frame since the previous pass: the rest of the 10 ms since the frame's wait.
        {3ms, 14ms, {"sleep 6000us", "redraw"}, 4},
        // Back to back: a whole frame interval each, while the steps follow the elapsed time.
        {0ms, 24ms, {"sleep 10000us", "redraw"}, 7},
        {0ms, 34ms, {"sleep 10000us", "redraw"}, 10},
        // A slow pass (12 ms since the last wait ended): no wait, and the steps all taken.
        {12ms, 1s, {"redraw"}, 300},
    };
    for (const Case& c : cases) {
        backend.calls.clear();
        backend.clockNow += c.clockAdvance;
        backend.elapsedNow = c.elapsed;
        loop.idle();
        EXPECT_EQ(backend.calls, c.calls) << "at " << c.elapsed.count();
        EXPECT_EQ(loop.state().steps, c.totalSteps) << "at " << c.elapsed.count();
    }

    // The window shows again: the frame waits the rest of its 10 ms, the next idle pass none.
    backend.calls.clear();
    backend.clockNow += 4ms;
    loop.display();
    backend.elapsedNow = 1'010ms;
    loop.idle();
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"clear", "draw 300", "sleep 6000us", "swap", "redraw"}));
    EXPECT_EQ(loop.state().steps, 303);
}

TEST_F(GameLoopTest, EscapeQuitsOnlyWhenAskedFor) {
    struct Case {
        EscapeQuits escape;
        Event event;
        bool quits;
    };
    const Case cases[] = {
        {EscapeQuits::Yes, key(SpecialKey::Escape, KeyState::Down), true},
        {EscapeQuits::Yes, key(SpecialKey::Escape, KeyState::Up), false},
        {EscapeQuits::Yes, key(Char{27}, KeyState::Down), false},
        {EscapeQuits::Yes, key(SpecialKey::Space, KeyState::Down), false},
        {EscapeQuits::No, key(SpecialKey::Escape, KeyState::Down), false},
    };
    for (const Case& c : cases) {
        backend.calls.clear();
        GameLoop<Trace> loop = makeLoop(c.escape);
        loop.input(c.event);
        EXPECT_EQ(backend.calls, c.quits ? std::vector<std::string>{"quit"} : std::vector<std::string>{});
        EXPECT_EQ(loop.state().events.size(), c.quits ? 0u : 1u);
    }
}

TEST_F(GameLoopTest, PlayOpensRunsAndReturnsWhenRunReturns) {
    backend.script = [this](LoopHandler& h) {
        backend.elapsedNow = 1s;
        h.idle();
        h.input(key(Char{'a'}, KeyState::Down));
        h.display();
    };
    play(backend, Display::FullScreen, black, 300, Trace{}, draw, onEvent, step, EscapeQuits::No);
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"open 0.000000 1.000000", "run", "redraw",
                                                       "clear", "draw 300", "swap"}));
}

}  // namespace
