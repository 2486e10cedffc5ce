// The harness itself: a private X server comes and goes, the screen reads back, keys and
// child processes behave as the window tests expect.
#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "x_harness.hpp"

// After GoogleTest: Xlib's macros would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using xharness::Process;
using xharness::XServer;

bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

TEST(XServerTest, StartsOnItsOwnDisplayAndEndsWithItsObject) {
    pid_t pid = -1;
    {
        XServer x(640, 480);
        pid = x.pid();
        ASSERT_NE(x.connection(), nullptr);
        EXPECT_EQ(x.name().front(), ':');
        EXPECT_EQ(DisplayWidth(x.connection(), 0), 640);
        EXPECT_EQ(DisplayHeight(x.connection(), 0), 480);
        EXPECT_TRUE(alive(pid));
    }
    // Reaped by the destructor: the pid no longer names a process of ours.
    EXPECT_FALSE(alive(pid));
}

TEST(XServerTest, TwoServersGetDifferentDisplays) {
    XServer a(320, 240);
    XServer b(320, 240);
    EXPECT_NE(a.name(), b.name());
}

TEST(ScreenshotTest, EmptyRootIsBlackAndMapsPictureCoordinatesFromItsCentre) {
    XServer x(320, 240);
    Display* d = x.connection();
    const xharness::Image root = xharness::screenshot(d, DefaultRootWindow(d));
    ASSERT_EQ(root.width(), 320);
    ASSERT_EQ(root.height(), 240);
    EXPECT_TRUE(root.readable(0, 0));
    EXPECT_TRUE(root.readable(319, 239));
    // Xvfb's root starts black; every pixel reads back, and reads black.
    EXPECT_EQ(root.count(xharness::isBlack), 320L * 240L);

    EXPECT_EQ(root.toPixel(0, 0).x, 160);
    EXPECT_EQ(root.toPixel(0, 0).y, 120);
    EXPECT_EQ(root.toPixel(-160, 120).x, 0);
    EXPECT_EQ(root.toPixel(-160, 120).y, 0);
    EXPECT_EQ(root.toPixel(159.5, -119.5).x, 319);
    EXPECT_EQ(root.toPixel(159.5, -119.5).y, 239);
}

TEST(ScreenshotTest, ReadsWhatWasDrawnInAWindowPartlyOffTheScreen) {
    XServer x(320, 240);
    Display* d = x.connection();
    // A window that reaches past the bottom right corner of the screen.
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 1, 1, 320, 240, 0, 0, 0);
    XMapWindow(d, w);
    XSync(d, False);
    ASSERT_TRUE(xharness::waitUntil([&] { return xharness::findWindow(d) == w; }, 10s));
    GC gc = XCreateGC(d, w, 0, nullptr);
    XSetForeground(d, gc, 0xff8000);
    XFillRectangle(d, w, gc, 10, 20, 30, 40);
    XSync(d, False);

    const xharness::Geometry g = xharness::windowGeometry(d, w);
    EXPECT_EQ(g.x, 1);
    EXPECT_EQ(g.y, 1);
    EXPECT_EQ(g.width, 320);
    EXPECT_EQ(g.height, 240);

    const xharness::Image img = xharness::screenshot(d, w);
    ASSERT_EQ(img.width(), 320);
    EXPECT_FALSE(img.readable(319, 239));
    EXPECT_TRUE(img.readable(318, 238));
    const auto orange = [](xharness::Rgb c) { return c == xharness::Rgb{255, 128, 0}; };
    EXPECT_EQ(img.count(orange), 30L * 40L);
    EXPECT_EQ(img.count(10, 20, 40, 60, orange), 30L * 40L);
    EXPECT_TRUE(img.anyNear(8, 18, 2, orange));
    EXPECT_FALSE(img.anyNear(7, 17, 2, orange));
    XFreeGC(d, gc);
}

TEST(KeyTest, TappedKeysArriveAsPressThenReleaseWithShiftWhereNeeded) {
    XServer x(320, 240);
    Display* d = x.connection();
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(d, w, KeyPressMask | KeyReleaseMask);
    XMapWindow(d, w);
    XSync(d, False);
    ASSERT_TRUE(xharness::waitUntil([&] { return xharness::findWindow(d).has_value(); }, 10s));
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);

    xharness::tapKey(d, XK_Right);
    xharness::typeKeysym(d, XK_plus);
    xharness::tapKey(d, XK_space);

    std::string typed;
    std::string sequence;
    ASSERT_TRUE(xharness::waitUntil(
        [&] {
            while (XPending(d) > 0) {
                XEvent e;
                XNextEvent(d, &e);
                char buf[8] = {};
                KeySym sym = NoSymbol;
                const int n = XLookupString(&e.xkey, buf, sizeof buf, &sym, nullptr);
                if (e.type == KeyPress) {
                    sequence += 'P';
                    typed.append(buf, static_cast<std::size_t>(n));
                    if (sym == XK_Right) {
                        typed += "<R>";
                    }
                } else if (e.type == KeyRelease) {
                    sequence += 'R';
                }
            }
            return typed.size() >= 5;
        },
        10s));
    EXPECT_EQ(typed, "<R>+ ");
    // Right, Shift, '=', space: each pressed once and released once, in order.
    EXPECT_EQ(sequence, "PRPPRRPR");
}

// openbox announces what it supports before it enters its event loop, and a window mapped in
// between may wait there unmanaged until some later event wakes it; on an idle test server none
// comes. Once the harness's window manager is up, a window is framed with nothing else happening.
TEST(WindowManagerTest, FramesANewWindowEvenAfterASlowStart) {
    XServer x(640, 480);
    const xharness::WindowManager wm(x, {"LD_PRELOAD=" QUORLANE_SLOW_START_LIBRARY});
    Display* d = x.connection();
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(d, w);
    XSync(d, False);
    // Well under a second normally; a loaded machine may take many times that.
    EXPECT_TRUE(xharness::waitUntil([&] { return xharness::framed(d, w); }, 30s));
}

TEST(ProcessTest, CapturesOutputAndExitStatusAndSeesTheDisplay) {
    Process p({"/bin/sh", "-c", "echo out:$DISPLAY; echo err >&2; exit 3"}, ":77");
    EXPECT_EQ(p.waitExit(10s), 3);
    EXPECT_FALSE(p.running());
    EXPECT_EQ(p.out(), "out::77\n");
    EXPECT_EQ(p.err(), "err\n");
}

TEST(ProcessTest, KillEndsARunningChildWithItsSignal) {
    Process p({"/bin/sleep", "60"}, ":0");
    EXPECT_TRUE(p.running());
    EXPECT_EQ(p.waitExit(50ms), std::nullopt);
    p.kill();
    EXPECT_FALSE(p.running());
    EXPECT_EQ(p.waitExit(0ms), -SIGKILL);
    EXPECT_FALSE(alive(p.pid()));
}

TEST(ProcessTest, AMissingProgramExitsWith127) {
    Process p({"/nonexistent/program"}, ":0");
    EXPECT_EQ(p.waitExit(10s), 127);
}

}  // namespace
