// The program's ends that are not its own: no display to open, and its window closed by the
// window system. Both are GLUT's defaults; what matters is that the process ends, and fast.
#include <gtest/gtest.h>

#include <chrono>

#include "x_harness.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

// Generous: the process needs a fraction of a second, but the machine may be loaded.
constexpr auto deadline = 30s;

TEST(ProgramEnds, WithoutADisplayThroughGlutsOwnFailure) {
    xharness::Process p({QUORLANE_BINARY}, "");
    const auto status = p.waitExit(deadline);
    ASSERT_TRUE(status.has_value()) << "no hang without a display";
    EXPECT_NE(*status, 0);
    EXPECT_GT(*status, 0) << "an exit, not a signal";
    EXPECT_EQ(p.out(), "");
    EXPECT_NE(p.err(), "") << "GLUT says why";
}

TEST(ProgramEnds, WhenTheWindowSystemClosesItsWindow) {
    xharness::XServer x;
    Display* d = x.connection();
    xharness::Process p({QUORLANE_BINARY}, x.name());
    std::optional<Window> w;
    ASSERT_TRUE(xharness::waitUntil([&] { return (w = xharness::findWindow(d, p.pid())).has_value(); }, deadline));

    // What a window manager sends when the user closes a window.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = *w;
    close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, *w, False, NoEventMask, &close);
    XSync(d, False);

    const auto status = p.waitExit(deadline);
    ASSERT_TRUE(status.has_value()) << "the process ends when its window is closed";
    EXPECT_EQ(p.out(), "");
}

}  // namespace
