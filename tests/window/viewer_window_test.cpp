// The whole program under its own X server: the window, the growing figure and its colours, the
// caption's fade, and the keys, read back from the screen and compared with the viewer's own
// segment lists.
//
// Timing: every check waits for what it looks at (polling with generous deadlines) and reads the
// drawing's progress from the screen itself (the newest segment's colour). Against the clock, a
// screenshot is never ahead of 300 steps a second since the program started, and the checks of
// the rate wait for one that has caught up with it: a loaded machine can only delay a frame.
//
// Besides the bare X server, the program is tried as on a desktop: under a window manager
// (minimised and restored), with -geometry on its command line, with the wall clock stepped, and
// with a key held down while the X server repeats it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "figure_check.hpp"
#include "viewer/segments.hpp"
#include "viewer/state.hpp"
#include "x_harness.hpp"

// After GoogleTest: Xlib's macros would break its headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using figure::Expectation;
using figure::Match;
using xharness::Image;

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;

// How a test starts the program: further Xvfb options, a window manager or none, the program's
// command line and further environment.
struct Launch {
    std::vector<std::string> serverOptions;
    bool windowManager = false;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A fresh program in a fresh X server for each test; its window found, covering the screen.
class ViewerWindow : public ::testing::Test {
protected:
    virtual Launch launch() const { return {}; }

    void SetUp() override {
        const Launch how = launch();
        x_.emplace(screenWidth, screenHeight, how.serverOptions);
        if (how.windowManager) {
            wm_.emplace(*x_);
        }
        std::vector<std::string> argv{QUORLANE_BINARY};
        argv.insert(argv.end(), how.arguments.begin(), how.arguments.end());
        started_ = Clock::now();
        program_.emplace(argv, x_->name(), how.environment);
        // Start-up (Mesa, GLUT, the full-screen switch) takes well under a second here; a
        // loaded machine may take many times that, so the deadline is generous. The window is
        // first mapped elsewhere and then made full screen: exactly the screen, from (0, 0),
        // with a window manager or without, whatever -geometry says.
        xharness::Geometry g{};
        const bool up = xharness::waitUntil(
            [&] {
                window_ = xharness::findClientWindow(display(), program_->pid());
                if (!window_) {
                    return false;
                }
                if (!created_) {
                    created_ = Clock::now();
                }
                g = xharness::windowGeometry(display(), *window_);
                return xharness::viewable(display(), *window_) && g.x == 0 && g.y == 0 && g.width == screenWidth &&
                       g.height == screenHeight;
            },
            60s);
        ASSERT_TRUE(up) << "no window covering the screen; program " << (program_->running() ? "running" : "ended")
                        << ", last window " << g.width << "x" << g.height << " at (" << g.x << ", " << g.y
                        << "), stderr: " << program_->err();
    }

    void TearDown() override {
        if (HasFailure() && last_.width() > 0) {
            const std::string name = std::string("failed-") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ppm";
            last_.savePpm(name);
            std::printf("last screenshot saved as %s\n", name.c_str());
        }
        // Nothing is ever written, whatever the test did.
        ASSERT_TRUE(program_.has_value());
        EXPECT_TRUE(program_->running()) << "the program ended; stderr: " << program_->err();
        program_->kill();
        EXPECT_EQ(program_->out(), "");
        EXPECT_EQ(program_->err(), "");
    }

    Display* display() const { return x_->connection(); }
    pid_t pid() const { return program_->pid(); }

    // Seconds since just before the program was started: an upper bound of its own clock.
    double elapsed() const { return seconds(Clock::now() - started_); }

    // The schedule: the program steps 300 times a second of its own clock, which starts when
    // GLUT is initialised, after the launch and before the window is created. A screenshot taken
    // by `after` shows no more steps than were due by then (2 more for rounding the bracket)...
    bool notAhead(const Match& m, Clock::time_point after) const {
        return static_cast<double>(m.shownLo) <= 300.0 * seconds(after - started_) + 2.0;
    }
    // ...and one begun at `before` shows all those due by then, but for the frames still on their
    // way to the screen. `lagAllowance` segments (half a second) cover those on a loaded machine;
    // callers poll for a screenshot that has caught up, so a slow one is no failure, while a loop
    // that steps too slowly falls further behind with every second and never catches up.
    static constexpr double lagAllowance = 150.0;
    bool caughtUp(const Match& m, Clock::time_point before) const {
        return static_cast<double>(m.shownHi) + lagAllowance >= 300.0 * seconds(before - *created_);
    }

    const Image& shot() {
        last_ = xharness::screenshot(display(), *window_);
        return last_;
    }

    // Screenshots until one satisfies `good`; the last comparison, or nothing at the deadline.
    std::optional<Match> waitForFigure(const Expectation& e, const std::function<bool(const Match&)>& good,
                                       std::chrono::milliseconds deadline) {
        Match m;
        const bool ok = xharness::waitUntil(
            [&] {
                m = figure::compare(shot(), e);
                return good(m);
            },
            deadline);
        last_match_ = m;
        return ok ? std::optional<Match>(m) : std::nullopt;
    }

    // Screenshots until one is a clean figure of `e`, grown past 300 segments, on schedule from
    // both sides, and taken at least `settle` after `from`; whether one came within the deadline.
    bool waitOnSchedule(const Expectation& e, Clock::time_point from, Clock::duration settle,
                        std::chrono::milliseconds deadline) {
        bool ahead = false;
        return xharness::waitUntil(
                   [&] {
                       const Clock::time_point before = Clock::now();
                       const Match m = figure::compare(shot(), e);
                       const Clock::time_point after = Clock::now();
                       last_match_ = m;
                       if (!notAhead(m, after)) {
                           ahead = true;
                           ADD_FAILURE() << "ahead of the schedule: " << describe(m) << " at "
                                         << seconds(after - started_) << " s";
                           return true;
                       }
                       return before - from >= settle && m.lit > 0 && m.clean() && m.shownLo >= 300 &&
                              caughtUp(m, before);
                   },
                   deadline) &&
               !ahead;
    }

    void press(KeySym key) { xharness::tapKey(display(), key); }

    static std::string describe(const Match& m) {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "lit %ld stray %ld offColour %ld missed %ld earlyOnly %ld earlyOffBlue %ld shown %zu..%zu",
                      m.lit, m.stray, m.offColour, m.missed, m.earlyOnly, m.earlyOffBlue, m.shownLo, m.shownHi);
        return buf;
    }

    std::optional<xharness::XServer> x_;
    std::optional<xharness::WindowManager> wm_;
    std::optional<xharness::Process> program_;
    std::optional<Window> window_;
    Clock::time_point started_;
    std::optional<Clock::time_point> created_;  // when the window was first seen
    Image last_;
    Match last_match_;
};

Expectation xyView(viewer::Point2 pan = {0.0f, 0.0f}, float zoom = 1.0f) {
    return Expectation{viewer::xySegments(), pan, zoom};
}

Expectation xzView() { return Expectation{viewer::xzSegments(), {0.0f, 0.0f}, 1.0f}; }

// A clean match of a figure that has grown past `atLeast` segments.
auto grownPast(std::size_t atLeast) {
    return [atLeast](const Match& m) { return m.lit > 0 && m.clean() && m.shownLo >= atLeast; };
}

// Caption box in picture units: it starts at (-650, -400) with its baseline there. In the Roman
// stroke font "XY Axis View" (and "XZ Axis View") runs about 850 units long, its capitals stand
// about 105 units high and it has no descender; at the largest scale, 0.6, that is about 510 by
// 63 pixels. The box allows up to 900 by 120 units, and 2 pixels of rasterisation on each side.
constexpr double captionLeft = -650.0 - 2.0;
constexpr double captionRight = -650.0 + 0.6 * 900 + 2.0;
constexpr double captionBottom = -400.0 - 2.0;
constexpr double captionTop = -400.0 + 0.6 * 120 + 2.0;

struct WhiteBox {
    long count = 0;
    long outside = 0;  // white pixels outside the caption box
    int left = 1 << 30;
    int right = -(1 << 30);
    int top = 1 << 30;
    int bottom = -(1 << 30);
};

WhiteBox whitePixels(const Image& img) {
    WhiteBox b;
    const xharness::Pixel tl = img.toPixel(captionLeft, captionTop);
    const xharness::Pixel br = img.toPixel(captionRight, captionBottom);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (!xharness::isWhite(img.at(x, y))) {
                continue;
            }
            ++b.count;
            if (x < tl.x || x > br.x || y < tl.y || y > br.y) {
                ++b.outside;
            }
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
        }
    }
    return b;
}

TEST_F(ViewerWindow, CoversTheScreenOnBlackAndIgnoresEscapeAndLetters) {
    // SetUp has seen the window cover the screen exactly; it stays so.
    const xharness::Geometry g = xharness::windowGeometry(display(), *window_);
    EXPECT_EQ(g.x, 0);
    EXPECT_EQ(g.y, 0);
    EXPECT_EQ(g.width, screenWidth);
    EXPECT_EQ(g.height, screenHeight);

    // A little figure first, so that the keys below arrive at a running loop.
    ASSERT_TRUE(waitForFigure(xyView(), grownPast(100), 60s)) << describe(last_match_);

    for (KeySym key : {XK_Escape, XK_a, XK_q, XK_x, XK_Return, XK_Tab, XK_F1, XK_equal, XK_Escape}) {
        press(key);
    }
    const std::size_t before = last_match_.shownLo;
    // The figure goes on growing after the keys, in place (pan and zoom unchanged) and without a
    // restart (no screenshot shows less than before), for 2 s more of drawing: by then the loop
    // has handled the key events, which were queued before.
    const bool grew = xharness::waitUntil(
        [&] {
            const Match m = figure::compare(shot(), xyView());
            last_match_ = m;
            EXPECT_GE(m.shownHi, before) << "restarted: " << describe(m);
            return (m.clean() && m.shownLo >= before + 600) || ::testing::Test::HasFailure();
        },
        60s);
    ASSERT_TRUE(grew) << describe(last_match_);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(program_->running());

    // The background: everything outside the figure's reach and the caption box is black. The
    // figure at zoom 1 spans x -286..323 and y -375..442; the screen is 1920 x 1080.
    const Image& img = last_;
    const auto inFigureOrCaption = [&](int px, int py) {
        const double x = px - img.width() / 2.0;
        const double y = img.height() / 2.0 - py;
        const bool inFigure = x >= -290 && x <= 327 && y >= -379 && y <= 446;
        const bool inCaption = x >= captionLeft && x <= captionRight && y >= captionBottom && y <= captionTop;
        return inFigure || inCaption;
    };
    long strayLit = 0;
    for (int py = 0; py < img.height(); ++py) {
        for (int px = 0; px < img.width(); ++px) {
            if (img.readable(px, py) && xharness::isLit(img.at(px, py)) && !inFigureOrCaption(px, py)) {
                ++strayLit;
            }
        }
    }
    EXPECT_EQ(strayLit, 0);
    EXPECT_GT(img.count(xharness::isBlack), 0.9 * img.width() * img.height());
}

TEST_F(ViewerWindow, FigureGrowsFromDeepBlueAsAPrefixAtThreeHundredASecond) {
    // Screenshots while the figure grows to 4500 segments (15 s of drawing). Each one is checked
    // as a whole: every figure pixel lies on a segment of the prefix in a colour of the segments
    // there, every segment the newest colour vouches for is lit, and the prefix is no longer than
    // the schedule allows. Past 8 s of drawing, one of them must also have caught up with the
    // schedule: by then a loop at 330 steps a second runs ahead of it by more than the bracket of
    // the newest colour, and one at 150 a second behind it by far more than the lag allowance.
    long earlyOnly = 0;
    std::size_t previous = 0;
    int screenshots = 0;
    bool caught = false;
    const std::size_t all = xyView().list.size();
    const bool grown = xharness::waitUntil(
        [&] {
            const Clock::time_point before = Clock::now();
            const Match m = figure::compare(shot(), xyView());
            const Clock::time_point after = Clock::now();
            last_match_ = m;
            ++screenshots;
            EXPECT_TRUE(m.clean()) << describe(m);
            EXPECT_TRUE(notAhead(m, after)) << describe(m) << " at " << seconds(after - started_) << " s";
            if (before - *created_ >= 8s && m.shownHi < all && caughtUp(m, before)) {
                caught = true;
            }
            // The figure only grows: the bracket of one screenshot never starts past the
            // next one's upper end.
            EXPECT_LE(previous, m.shownHi) << describe(m);
            previous = std::max(previous, m.shownLo);
            earlyOnly = std::max(earlyOnly, m.earlyOnly);
            return (m.shownLo >= 4500 && caught) || m.shownHi >= all || ::testing::Test::HasFailure();
        },
        150s);
    ASSERT_TRUE(grown) << describe(last_match_);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(caught) << "no screenshot caught up with 300 steps a second; last " << describe(last_match_)
                        << " at " << elapsed() << " s";
    // The first segments leave pixels that nothing later touches, all in segment 0's deep blue
    // (checked in every screenshot as earlyOffBlue); there must be some to look at.
    EXPECT_GT(earlyOnly, 20);
    EXPECT_GE(screenshots, 2);
    const xharness::Rgb blue = figure::colourBytes(viewer::xySegments()[0]);
    EXPECT_LE(blue.r, 1);
    EXPECT_GT(blue.b, 200);
}

TEST_F(ViewerWindow, CaptionShowsInWhiteAtTheLowerLeftAndFadesAway) {
    // The caption has a positive size while 241..1439 segments are shown (0.8 s to 4.8 s of
    // drawing). How far the drawing has got is read from the same screenshot (the newest
    // segment's colour), so the check holds however the machine's load stretches the time.
    bool seen = false;
    bool seenFull = false;
    bool gone = false;
    const bool done = xharness::waitUntil(
        [&] {
            const Image& img = shot();
            const double t = elapsed();
            const Match m = figure::compare(img, xyView());
            last_match_ = m;
            const WhiteBox w = whitePixels(img);
            EXPECT_EQ(w.outside, 0) << "white outside the caption box";
            if (w.count > 0) {
                seen = true;
                EXPECT_GE(t, 241.0 / 300.0);
                EXPECT_LE(m.shownLo, 1439u) << describe(m);
                EXPECT_GE(m.shownHi, 241u) << describe(m);
                EXPECT_FALSE(gone) << "the caption came back";
            } else if (m.shownLo >= 300 && m.shownHi <= 1380) {
                // Scale at least 0.06 here: tens of pixels wide, it cannot vanish.
                ADD_FAILURE() << "no caption while " << describe(m);
            } else if (seen) {
                gone = true;
            }
            if (w.count > 0 && m.shownLo >= 600 && m.shownHi <= 900) {
                // Full size (0.6): baseline and the first character's left edge at (-650, -400),
                // within 2 pixels (the 'X' starts a few font units right of its origin); the
                // text 0.6 x 850 units long and 0.6 x 105 high, give or take 10%.
                seenFull = true;
                const xharness::Pixel origin = img.toPixel(-650.0, -400.0);
                EXPECT_NEAR(w.bottom, origin.y, 2);
                EXPECT_NEAR(w.left, origin.x, 3);
                EXPECT_NEAR(w.right - w.left, 0.6 * 850, 0.1 * 0.6 * 850);
                EXPECT_NEAR(origin.y - w.top, 0.6 * 105, 0.1 * 0.6 * 105);
            }
            return (gone && m.shownLo >= 1700) || ::testing::Test::HasFailure();
        },
        120s);
    EXPECT_TRUE(done) << describe(last_match_);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(gone);
    if (!seenFull) {
        std::printf("note: no screenshot fell within the caption's full-size second\n");
    }
}

TEST_F(ViewerWindow, ArrowsPanAgainstTheArrowByFiftyPixels) {
    ASSERT_TRUE(waitForFigure(xyView(), grownPast(300), 60s)) << describe(last_match_);
    // Each press moves the whole figure, the early segments included, by 50 pixels against the
    // arrow; the screen is compared with the shifted figure until they agree.
    struct Case {
        KeySym key;
        viewer::Point2 pan;
    };
    for (const Case c : {Case{XK_Right, {-50.0f, 0.0f}}, Case{XK_Up, {-50.0f, -50.0f}},
                         Case{XK_Left, {0.0f, -50.0f}}, Case{XK_Down, {0.0f, 0.0f}}}) {
        press(c.key);
        ASSERT_TRUE(waitForFigure(xyView(c.pan), grownPast(300), 30s))
            << "after key " << c.key << ": " << describe(last_match_);
    }
}

TEST_F(ViewerWindow, PlusAndMinusZoomAboutTheCentreAndShiftChangesNothing) {
    ASSERT_TRUE(waitForFigure(xyView(), grownPast(300), 60s)) << describe(last_match_);
    // Zoom scales the panned figure about the window's centre: vertex at zoom x (p + pan).
    const float in = 1.0f + 0.1f;
    const float back = in - 0.1f;
    struct Case {
        const char* what;
        std::function<void(Display*)> key;
        viewer::Point2 pan;
        float zoom;
    };
    const Case cases[] = {
        {"Right", [](Display* d) { xharness::tapKey(d, XK_Right); }, {-50.0f, 0.0f}, 1.0f},
        {"+", [](Display* d) { xharness::typeKeysym(d, XK_plus); }, {-50.0f, 0.0f}, in},
        {"Shift+Right", [](Display* d) { xharness::tapKeyShifted(d, XK_Right); }, {-100.0f, 0.0f}, in},
        {"-", [](Display* d) { xharness::typeKeysym(d, XK_minus); }, {-100.0f, 0.0f}, back},
    };
    for (const Case& c : cases) {
        c.key(display());
        ASSERT_TRUE(waitForFigure(xyView(c.pan, c.zoom), grownPast(300), 30s))
            << "after " << c.what << ": " << describe(last_match_);
    }
}

TEST_F(ViewerWindow, SpaceRestartsInTheXzViewWithPanAndZoomResetAndBack) {
    // Far enough into the drawing that a restart is plain to see, and panned and zoomed.
    ASSERT_TRUE(waitForFigure(xyView(), grownPast(2400), 60s)) << describe(last_match_);
    press(XK_Right);
    xharness::typeKeysym(display(), XK_plus);
    ASSERT_TRUE(waitForFigure(xyView({-50.0f, 0.0f}, 1.1f), grownPast(2400), 30s)) << describe(last_match_);

    struct Case {
        const char* view;
        Expectation expected;
        bool aboveCentre;
    };
    for (const Case& c : {Case{"XZ", xzView(), true}, Case{"XY", xyView(), false}}) {
        const Clock::time_point pressed = Clock::now();
        press(XK_space);
        // The new view's first 100 segments, at pan (0, 0) and zoom 1.
        const auto m = waitForFigure(c.expected, grownPast(100), 30s);
        ASSERT_TRUE(m) << c.view << ": " << describe(last_match_);
        // Restarted, not continued: the drawing counts from the press. Steps already due when
        // the key was handled (a stalled loop catching up) may add up to 2 s worth.
        const double since = std::chrono::duration<double>(Clock::now() - pressed).count();
        EXPECT_LE(static_cast<double>(m->shownLo), 300.0 * since + 600.0) << c.view << ": " << describe(*m);
        if (c.aboveCentre) {
            // The XZ view's vertical coordinate is never below 0.87: every figure pixel lies
            // above the centre line (one row of rasterisation allowance).
            const Image& img = last_;
            const long below = img.count(0, img.height() / 2 + 1, img.width(), img.height(),
                                         [](xharness::Rgb p) { return xharness::isLit(p) && !xharness::isWhite(p); });
            EXPECT_EQ(below, 0);
        }
    }
}

TEST_F(ViewerWindow, CompleteFigureMatchesTheWholeXyListAndStays) {
    // 11999 segments at 300 a second: complete about 40 s after start. Then two screenshots a
    // second apart must be identical and match all of the list.
    const Expectation all = xyView();
    Match m;
    Image first;
    const bool complete = xharness::waitUntil(
        [&] {
            if (elapsed() < 40.5) {
                return false;
            }
            first = shot();
            m = figure::compare(first, all, all.list.size());
            if (!m.clean()) {
                return false;
            }
            const Clock::time_point at = Clock::now();
            xharness::waitUntil([&] { return Clock::now() - at >= 1s; }, 2s);
            const Image& second = shot();
            for (int y = 0; y < first.height(); ++y) {
                for (int x = 0; x < first.width(); ++x) {
                    if (!(first.at(x, y) == second.at(x, y))) {
                        return false;
                    }
                }
            }
            return true;
        },
        150s);
    last_match_ = m;
    ASSERT_TRUE(complete) << describe(m);
    EXPECT_EQ(m.stray, 0);
    EXPECT_EQ(m.offColour, 0);
    EXPECT_EQ(m.missed, 0);
    // The caption is long gone.
    EXPECT_EQ(whitePixels(first).count, 0);
}

// Whatever -geometry the command line hands GLUT, the window covers the screen from (0, 0), and
// keys typed with the pointer in the screen's corner reach it.
class ViewerWithGeometry : public ViewerWindow, public ::testing::WithParamInterface<const char*> {
protected:
    Launch launch() const override { return Launch{{}, false, {"-geometry", GetParam()}, {}}; }
};

TEST_P(ViewerWithGeometry, CoversTheScreenFromTheOriginAndTakesKeysInTheCorner) {
    ASSERT_TRUE(waitForFigure(xyView(), grownPast(300), 60s)) << describe(last_match_);
    XWarpPointer(display(), 0, DefaultRootWindow(display()), 0, 0, 0, 0, 0, 0);
    XSync(display(), False);
    press(XK_Right);
    ASSERT_TRUE(waitForFigure(xyView({-50.0f, 0.0f}), grownPast(300), 30s)) << describe(last_match_);
}

INSTANTIATE_TEST_SUITE_P(Geometry, ViewerWithGeometry,
                         ::testing::Values("300x200+400+300", "-0-0", "1920x1080+0+0", "10x10-5-5"),
                         [](const auto& p) { return "case" + std::to_string(p.index); });

// On a desktop with a window manager (Debian's openbox).
class ViewerOnDesktop : public ViewerWindow {
protected:
    Launch launch() const override { return Launch{{}, true, {}, {}}; }
};

TEST_F(ViewerOnDesktop, MinimisedItRestsAndRestoredItShowsTheFigureOnSchedule) {
    ASSERT_TRUE(waitForFigure(xyView(), grownPast(300), 60s)) << describe(last_match_);
    // The share of a core the program uses over three seconds, counting its GL driver's threads.
    const auto cpuShare = [&] {
        const double cpu0 = xharness::cpuSeconds(pid());
        const Clock::time_point t0 = Clock::now();
        std::this_thread::sleep_for(3s);
        return (xharness::cpuSeconds(pid()) - cpu0) / seconds(Clock::now() - t0);
    };
    const double visible = cpuShare();

    xharness::iconify(display(), *window_);
    ASSERT_TRUE(xharness::waitUntil([&] { return !xharness::viewable(display(), *window_); }, 30s));
    // A loop that spins while minimised uses a whole core; resting, it wakes 100 times a second
    // for a few microseconds of work (about 1% of a core here). Only the program's own running
    // counts, so a loaded machine does not inflate it: a quarter of a core is far above the
    // resting loop and far below the spinning one.
    const double minimised = cpuShare();
    std::printf("CPU: %.1f%% of a core visible (drawing), %.1f%% minimised\n", 100.0 * visible, 100.0 * minimised);
    EXPECT_LT(minimised, 0.25);

    xharness::restore(display(), *window_);
    ASSERT_TRUE(xharness::waitUntil([&] { return xharness::viewable(display(), *window_); }, 30s));
    const xharness::Geometry g = xharness::windowGeometry(display(), *window_);
    EXPECT_TRUE(g.x == 0 && g.y == 0 && g.width == screenWidth && g.height == screenHeight)
        << g.width << "x" << g.height << " at (" << g.x << ", " << g.y << ")";
    // The steps went on while it was hidden: back on screen, the figure is where the schedule
    // says, not where it was when minimised.
    EXPECT_TRUE(waitOnSchedule(xyView(), Clock::now(), 0s, 30s)) << describe(last_match_);
    EXPECT_TRUE(program_->running());
}

// The wall clock stepped while the program runs, as an administrator or a time daemon may:
// libfaketime (Debian's faketime) offsets the program's wall clock by what a file of the test's
// says, read anew at every query; its monotonic clock stays real.
class ViewerWithSteppedClock : public ViewerWindow {
protected:
    ViewerWithSteppedClock() {
        char path[] = "/tmp/quorlane-clock-XXXXXX";
        const int fd = ::mkstemp(path);
        if (fd >= 0) {
            ::close(fd);
        }
        offsetFile_ = path;
        setOffset("+0");
    }
    ~ViewerWithSteppedClock() override { std::remove(offsetFile_.c_str()); }

    Launch launch() const override {
        return Launch{{},
                      false,
                      {},
                      {"LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1",
                       "FAKETIME_TIMESTAMP_FILE=" + offsetFile_, "FAKETIME_NO_CACHE=1",
                       "FAKETIME_DONT_FAKE_MONOTONIC=1", "DONT_FAKE_MONOTONIC=1"}};
    }

    void setOffset(const std::string& offset) const {
        const std::string next = offsetFile_ + ".next";
        std::ofstream(next) << offset << "\n";
        std::rename(next.c_str(), offsetFile_.c_str());  // whole, never half written
    }

    std::string offsetFile_;
};

TEST_F(ViewerWithSteppedClock, FigureKeepsGrowingAtThreeHundredASecond) {
    ASSERT_TRUE(waitForFigure(xyView(), grownPast(300), 60s)) << describe(last_match_);
    struct Step {
        const char* what;
        const char* offset;  // of the wall clock from the real time
    };
    for (const Step step : {Step{"back an hour", "-3600"}, Step{"forward a day", "+86400"}}) {
        const Clock::time_point at = Clock::now();
        setOffset(step.offset);
        // Two seconds after the step a stalled figure is 600 segments behind, four times the
        // lag allowance; a jump ahead shows at once.
        EXPECT_TRUE(waitOnSchedule(xyView(), at, 2s, 30s))
            << "wall clock " << step.what << ": " << describe(last_match_) << " at " << elapsed() << " s";
    }
}

// Key repeat on, on the test's own X server: after 200 ms held, a key repeats every 100 ms.
class ViewerWithKeyRepeat : public ViewerWindow {
protected:
    Launch launch() const override { return Launch{{"-ardelay", "200", "-arinterval", "100"}, false, {}, {}}; }
};

TEST_F(ViewerWithKeyRepeat, HeldArrowPansOnce) {
    ASSERT_TRUE(waitForFigure(xyView(), grownPast(300), 60s)) << describe(last_match_);
    // Held for a second: the server repeats it several times.
    const int presses = xharness::holdKey(display(), *window_, XK_Right, 1050ms);
    ASSERT_GE(presses, 5) << "the server did not repeat the held key";
    // '+' after it: once the zoom shows, every event before it has been handled.
    xharness::typeKeysym(display(), XK_plus);
    const float zoom = 1.0f + 0.1f;
    int pans = 0;
    const bool settled = xharness::waitUntil(
        [&] {
            const Image& img = shot();
            for (int k = 1; k <= presses; ++k) {
                const Match m = figure::compare(img, xyView({-50.0f * static_cast<float>(k), 0.0f}, zoom));
                if (m.lit > 0 && m.clean() && m.shownLo >= 300) {
                    pans = k;
                    return true;
                }
            }
            return false;
        },
        30s);
    ASSERT_TRUE(settled) << "no figure panned by 1 to " << presses << " presses at zoom 1.1";
    std::printf("held Right: %d presses from the server, %d pan(s)\n", presses, pans);
    // One pan. GLUT recognises a repeat by finding its release and press together in its queue;
    // on a loaded machine it may now and then see them apart and act on the press, so up to two
    // extra pans are tolerated. Repeat left on pans once per press, five times or more.
    EXPECT_LE(pans, 3) << "of " << presses << " presses";
}

}  // namespace
