// The GLUT backend as real processes: start-up without a GLUT library, a picture nested too
// deeply for OpenGL, and a full-screen window under a private X server whose key presses,
// pointer motion and buttons reach the program's event function.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <GL/gl.h>

#include "event_text.hpp"
#include "failure.hpp"
#include "x_harness.hpp"

// After GoogleTest: Xlib's macros would break its headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using picture_test::describe;
using xharness::Process;
using xharness::XServer;

// Generous deadlines: the machine is shared and Mesa's software renderer starts slowly under
// load. They bound a wait, they are not what is measured.
constexpr auto startDeadline = 60s;
constexpr auto eventDeadline = 20s;

TEST(BackendProcessTest, WithoutGlutStartUpStopsAtGlutInitBeforeAnyWindow) {
    // No X server at all: the failure must come before GLUT would need one.
    Process p({NO_GLUT_PROBE}, "");
    ASSERT_EQ(p.waitExit(startDeadline), 1);
    EXPECT_EQ(p.err(), "picture_no_glut_probe: user error (unknown GLUT entry glutInit)\n");
    EXPECT_EQ(p.out(), "");
}

TEST(BackendProcessTest, PictureNestedDeeperThanTheMatrixStackStopsTheProgram) {
    XServer x;
    Process p({OVERFLOW_PROBE}, x.name());
    ASSERT_EQ(p.waitExit(startDeadline), 1) << p.err();
    EXPECT_EQ(p.err(), "picture_overflow_probe: " + *picture::glErrorFailure(GL_STACK_OVERFLOW,
                                                                             picture::DrawPhase::After) +
                           "\n");
    EXPECT_EQ(p.out(), "");
}

// The window probe and the file its events go to.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        logPath = ::testing::TempDir() + "picture_events_XXXXXX";
        const int fd = ::mkstemp(logPath.data());
        ASSERT_GE(fd, 0);
        ::close(fd);
        probe = std::make_unique<Process>(std::vector<std::string>{WINDOW_PROBE, logPath}, x.name());
        ASSERT_TRUE(xharness::waitUntil([&] { return (window = xharness::findWindow(d(), probe->pid())).has_value(); },
                                        startDeadline))
            << probe->err();
    }
    void TearDown() override { ::unlink(logPath.c_str()); }

    Display* d() const { return x.connection(); }

    std::vector<std::string> events() const {
        std::ifstream in(logPath);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Waits until the key events logged after the first `seen` lines number `count`, and
    // returns them; `seen` moves past them. Motion events are left out.
    std::vector<std::string> nextKeyEvents(std::size_t& seen, std::size_t count) const {
        std::vector<std::string> keys;
        xharness::waitUntil(
            [&] {
                keys.clear();
                const std::vector<std::string> all = events();
                for (std::size_t i = seen; i < all.size() && keys.size() < count; ++i) {
                    if (all[i].rfind("motion", 0) != 0) {
                        keys.push_back(all[i]);
                        if (keys.size() == count) {
                            seen = i + 1;
                        }
                    }
                }
                return keys.size() == count;
            },
            eventDeadline);
        return keys;
    }

    // Waits for a frame on screen: the white line through the window's centre. By then the
    // window has its final place too, since freeglut moves it to full screen before the first
    // frame is drawn (and with no window manager nothing else moves it).
    bool frameShown() {
        return xharness::waitUntil(
            [&] {
                frame = xharness::screenshot(d(), *window);
                const xharness::Pixel centre = frame.toPixel(0.0, 0.0);
                return frame.anyNear(centre.x, centre.y, 2, xharness::isWhite);
            },
            startDeadline);
    }

    bool logged(const std::string& line) const {
        for (const std::string& e : events()) {
            if (e == line) {
                return true;
            }
        }
        return false;
    }

    XServer x;  // 1920 x 1080
    std::string logPath;
    std::unique_ptr<Process> probe;
    std::optional<Window> window;
    xharness::Image frame;
};

TEST_F(WindowTest, CoversTheScreenOnABlackBackground) {
    ASSERT_TRUE(frameShown());
    const xharness::Geometry g = xharness::windowGeometry(d(), *window);
    EXPECT_EQ(g.width, DisplayWidth(d(), 0));
    EXPECT_EQ(g.height, DisplayHeight(d(), 0));
    // From the screen's origin, also without a window manager.
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_TRUE(xharness::waitUntil([&] { return logged("resize 1920 1080"); }, eventDeadline));

    // Nothing but the line is lit.
    const xharness::Pixel left = frame.toPixel(-100.0, 0.0);
    const xharness::Pixel right = frame.toPixel(100.0, 0.0);
    // The rasteriser may light the row above or below the line, and a pixel past either end.
    constexpr int slack = 2;
    EXPECT_EQ(frame.count(xharness::isLit) - frame.count(left.x - slack, left.y - slack, right.x + slack + 1,
                                                          right.y + slack + 1, xharness::isLit),
              0);
    EXPECT_GE(frame.count(left.x, left.y - slack, right.x, right.y + slack + 1, xharness::isWhite), 190);
    EXPECT_TRUE(probe->running());
}

TEST_F(WindowTest, AfterAResizeTheOriginStaysAtTheCentre) {
    ASSERT_TRUE(frameShown());
    // An odd size, so that the centre lies between pixels and half sizes keep their .5.
    XResizeWindow(d(), *window, 801, 601);
    XSync(d(), False);
    ASSERT_TRUE(xharness::waitUntil([&] { return logged("resize 801 601"); }, eventDeadline));

    // The next frames are drawn with the new viewport and projection: the line is again 200
    // pixels long around the centre, and nothing else is lit.
    const auto lineCentred = [&] {
        frame = xharness::screenshot(d(), *window);
        if (frame.width() != 801 || frame.height() != 601) {
            return false;
        }
        const xharness::Pixel left = frame.toPixel(-100.0, 0.0);
        const xharness::Pixel right = frame.toPixel(100.0, 0.0);
        // A row or a pixel either way: the rasteriser's choice at the centre between pixels.
        constexpr int slack = 2;
        const long lit = frame.count(xharness::isLit);
        return lit > 190 && lit == frame.count(left.x - slack, left.y - slack, right.x + slack + 1,
                                               right.y + slack + 1, xharness::isLit);
    };
    EXPECT_TRUE(xharness::waitUntil(lineCentred, eventDeadline));

    // Pointer positions use the window's new size: pixel (500, 200) of 801 x 601.
    const xharness::Geometry g = xharness::windowGeometry(d(), *window);
    XTestFakeMotionEvent(d(), 0, g.x + 500, g.y + 200, CurrentTime);
    XSync(d(), False);
    EXPECT_TRUE(xharness::waitUntil([&] { return logged("motion 99.5 100.5"); }, eventDeadline));
}

TEST_F(WindowTest, KeysButtonsAndPointerReachTheEventFunction) {
    ASSERT_TRUE(frameShown());
    const xharness::Geometry g = xharness::windowGeometry(d(), *window);

    // Put the pointer at picture (100, 50): key events carry its position.
    XTestFakeMotionEvent(d(), 0, g.x + g.width / 2 + 100, g.y + g.height / 2 - 50, CurrentTime);
    XSync(d(), False);
    ASSERT_TRUE(xharness::waitUntil([&] { return logged("motion 100 50"); }, eventDeadline));
    std::size_t seen = events().size();

    auto key = [](picture::Key k, picture::KeyState s, picture::Modifiers m = {}) {
        return describe(picture::KeyEvent{k, s, m, {100.0f, 50.0f}});
    };
    using picture::Char;
    using picture::Mouse;
    using picture::MouseButton;
    using picture::SpecialKey;
    constexpr auto down = picture::KeyState::Down;
    constexpr auto up = picture::KeyState::Up;
    constexpr picture::Modifiers shift{true, false, false};

    struct Case {
        KeySym sym;
        bool shifted;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {XK_Right, false, {key(SpecialKey::Right, down), key(SpecialKey::Right, up)}},
        {XK_space, false, {key(SpecialKey::Space, down), key(SpecialKey::Space, up)}},
        {XK_Escape, false, {key(SpecialKey::Escape, down), key(SpecialKey::Escape, up)}},
        {XK_Return, false, {key(SpecialKey::Enter, down), key(SpecialKey::Enter, up)}},
        {XK_minus, false, {key(Char{'-'}, down), key(Char{'-'}, up)}},
        {XK_a, false, {key(Char{'a'}, down), key(Char{'a'}, up)}},
        {XK_F1, false, {key(SpecialKey::F1, down), key(SpecialKey::F1, up)}},
        // Shift is a key of its own to GLUT; X reports a modifier from the event after its press
        // to the event of its release.
        {XK_a, true,
         {key(SpecialKey::ShiftL, down), key(Char{'A'}, down, shift), key(Char{'A'}, up, shift),
          key(SpecialKey::ShiftL, up, shift)}},
    };
    for (const Case& c : cases) {
        if (c.shifted) {
            xharness::tapKeyShifted(d(), c.sym);
        } else {
            xharness::tapKey(d(), c.sym);
        }
        EXPECT_EQ(nextKeyEvents(seen, c.expected.size()), c.expected) << "key " << XKeysymToString(c.sym);
    }

    struct Button {
        unsigned int x;
        int glut;
        MouseButton button;
    };
    const Button buttons[] = {{1, 0, MouseButton::Left}, {3, 2, MouseButton::Right}, {4, 3, MouseButton::WheelUp}};
    for (const Button& b : buttons) {
        XTestFakeButtonEvent(d(), b.x, True, CurrentTime);
        XTestFakeButtonEvent(d(), b.x, False, CurrentTime);
        XSync(d(), False);
        EXPECT_EQ(nextKeyEvents(seen, 2),
                  (std::vector<std::string>{key(Mouse{b.button, b.glut}, down), key(Mouse{b.button, b.glut}, up)}))
            << "X button " << b.x;
    }
    // Escape quits only when the program asks for it; this one does not.
    EXPECT_TRUE(probe->running());
    // Nothing on either stream: neither the layer nor GLUT had anything to complain about (GLUT
    // would, for example, for a modifier query outside a key or button callback).
    EXPECT_EQ(probe->out(), "");
    EXPECT_EQ(probe->err(), "");
}

}  // namespace
