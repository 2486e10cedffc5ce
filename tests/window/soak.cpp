// Soak run of the program: its own Xvfb, random key presses several times a second for a given
// time, and checks that the program stays alive, writes nothing, holds its memory, and that its
// picture keeps agreeing with the state those keys must have led to.
//
// Usage: quorlane_soak <program> [seconds=600] [seed]
// Exit status 0 when every check holds, 1 otherwise; a summary goes to standard output.
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "figure_check.hpp"
#include "picture/event.hpp"
#include "viewer/keys.hpp"
#include "viewer/segments.hpp"
#include "viewer/state.hpp"
#include "x_harness.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;

// Resident set size in kB from /proc, or -1 once the process is gone.
long residentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// Resident memory by kind of mapping, in kB, to tell a growing heap from growing anonymous
// mappings (large allocations, thread arenas, the GL driver's buffers) or mapped files.
struct Breakdown {
    long heap = 0;
    long anon = 0;
    long files = 0;
    long other = 0;  // stack, vdso and the like
};

Breakdown residentByKind(pid_t pid) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    Breakdown b;
    std::string line;
    long* current = &b.other;
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            *current += std::strtol(line.c_str() + 4, nullptr, 10);
            continue;
        }
        // A mapping's header line: "start-end perms offset dev inode [path]".
        const auto dash = line.find('-');
        const auto space = line.find(' ');
        if (dash == std::string::npos || space == std::string::npos || dash > space || line.find(':') < dash) {
            continue;
        }
        std::size_t field = 0;
        std::size_t at = 0;
        while (field < 5 && at != std::string::npos) {
            at = line.find_first_not_of(' ', line.find(' ', at));
            ++field;
        }
        const std::string path = at == std::string::npos ? "" : line.substr(at);
        if (path.empty()) {
            current = &b.anon;
        } else if (path == "[heap]") {
            current = &b.heap;
        } else if (path[0] == '/') {
            current = &b.files;
        } else {
            current = &b.other;
        }
    }
    return b;
}

// A key the soak presses: the X key symbol it sends, and the key event the program makes of it,
// so that the same press can be applied to the model state.
struct Key {
    KeySym sym;
    bool shifted;  // typed with Shift where the layout needs it ('+')
    picture::Key key;
    int opposite;  // index of the key that undoes it (arrows, '+' and '-'), or -1
};

// The keys the program answers, Space among them, and a few that it ignores.
const std::vector<Key> keys{
    {XK_space, false, picture::SpecialKey::Space, -1},
    {XK_plus, true, picture::Char{'+'}, 2},
    {XK_minus, false, picture::Char{'-'}, 1},
    {XK_Left, false, picture::SpecialKey::Left, 4},
    {XK_Right, false, picture::SpecialKey::Right, 3},
    {XK_Up, false, picture::SpecialKey::Up, 6},
    {XK_Down, false, picture::SpecialKey::Down, 5},
    {XK_Escape, false, picture::SpecialKey::Escape, -1},
    {XK_a, false, picture::Char{'a'}, -1},
    {XK_Return, false, picture::SpecialKey::Enter, -1},
    {XK_F5, false, picture::SpecialKey::F5, -1},
};
constexpr std::size_t spaceKey = 0;

// What the program's own event function makes of one tap (key down, then up).
viewer::AppState tap(const Key& k, const viewer::AppState& state) {
    const viewer::AppState down =
        viewer::handleEvent(picture::KeyEvent{k.key, picture::KeyState::Down, {}, {0.0f, 0.0f}}, state);
    return viewer::handleEvent(picture::KeyEvent{k.key, picture::KeyState::Up, {}, {0.0f, 0.0f}}, down);
}

std::span<const viewer::ColoredSegment> viewList(const viewer::AppState& s) {
    return s.xzView ? viewer::xzSegments() : viewer::xySegments();
}

// The middle of a view's figure (of its bounding box), in picture units before pan and zoom.
viewer::Point2 middle(std::span<const viewer::ColoredSegment> list) {
    float x0 = 0.0f;
    float x1 = 0.0f;
    float y0 = 0.0f;
    float y1 = 0.0f;
    for (const viewer::ColoredSegment& s : list) {
        for (const viewer::Point2 q : s.line.points) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
    }
    return viewer::Point2{(x0 + x1) / 2.0f, (y0 + y1) / 2.0f};
}

// How far pan and zoom lie outside the bounds that keep the figure mostly on the 1920 x 1080
// screen, so that the picture check has something to look at: 0 inside. The figure's middle
// stays within 250 pixels across and 150 up or down of the centre, the zoom between 0.5 and 2.
// The figure is about 610 by 820 pixels at zoom 1 (the XZ view's middle lies about 380 pixels
// above the centre, so that view starts out of bounds after a restart and is brought in).
double outOfBounds(const viewer::AppState& s) {
    const viewer::Point2 m = middle(viewList(s));
    const double zoom = s.zoom;
    const double x = std::fabs(zoom * (double{m.x} + s.pan.x));
    const double y = std::fabs(zoom * (double{m.y} + s.pan.y));
    return std::max(0.0, x - 250.0) + std::max(0.0, y - 150.0) + 1000.0 * std::max(0.0, zoom - 2.05) +
           1000.0 * std::max(0.0, 0.45 - zoom);
}

std::string describe(const figure::Match& m) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "lit %ld stray %ld offColour %ld missed %ld earlyOnly %ld earlyOffBlue %ld shown %zu..%zu", m.lit,
                  m.stray, m.offColour, m.missed, m.earlyOnly, m.earlyOffBlue, m.shownLo, m.shownHi);
    return buf;
}

std::string describe(const viewer::AppState& s) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s view, pan (%g, %g), zoom %.7g", s.xzView ? "XZ" : "XY",
                  static_cast<double>(s.pan.x), static_cast<double>(s.pan.y), static_cast<double>(s.zoom));
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [seconds] [seed|-] [growth limit in kB]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 600.0;
    const bool seeded = argc > 3 && std::string(argv[3]) != "-";
    const unsigned seed = seeded ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : std::random_device{}();
    // Memory growth after the first minute that fails the run: under 1 MB by default.
    const long growthLimitKb = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 1024;
    std::printf("seed %u, %.0f s\n", seed, seconds);
    std::fflush(stdout);

    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
    // 3 to 10 presses a second.
    std::uniform_int_distribution<int> pauseMs(100, 330);

    // The view lists are built before the program starts, so that building them here does not
    // take time from the key presses.
    viewer::xySegments();
    viewer::xzSegments();

    xharness::XServer x(screenWidth, screenHeight);
    Display* const d = x.connection();
    xharness::Process p({program}, x.name());
    const auto start = Clock::now();
    const auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };

    // The window, once full screen: exactly the screen, from (0, 0).
    std::optional<Window> window;
    const bool up = xharness::waitUntil(
        [&] {
            window = xharness::findWindow(d, p.pid());
            if (!window) {
                return false;
            }
            const xharness::Geometry g = xharness::windowGeometry(d, *window);
            return g.width == screenWidth && g.height == screenHeight && g.x == 0 && g.y == 0;
        },
        60s);
    if (!up) {
        std::printf("FAIL: no full-screen window within 60 s; stderr: %s\n", p.err().c_str());
        return 1;
    }

    // Memory after the first minute: the largest reading in its following 10 s is the baseline,
    // the largest in the run's last 10 s the end value, so that a frame's passing buffers count
    // the same way at both ends.
    const double baselineFrom = std::min(60.0, seconds / 2.0);
    const double baselineTo = baselineFrom + 10.0;
    long baseline = -1;
    long last = -1;
    long lowest = -1;
    long highest = -1;
    double nextReport = 30.0;
    bool alive = true;
    // One reading of the resident memory; false once the program has ended.
    const auto sample = [&] {
        if (!p.running()) {
            alive = false;
            return false;
        }
        const long rss = residentKb(p.pid());
        const double t = since();
        if (rss <= 0) {
            return true;
        }
        if (t >= nextReport) {
            // A trend line every 30 s: a leak climbs steadily, allocator noise does not.
            const Breakdown b = residentByKind(p.pid());
            std::printf("%4.0f s  %ld kB  (heap %ld, anonymous %ld, files %ld, other %ld)\n", t, rss, b.heap, b.anon,
                        b.files, b.other);
            std::fflush(stdout);
            nextReport += 30.0;
        }
        lowest = lowest < 0 ? rss : std::min(lowest, rss);
        highest = std::max(highest, rss);
        if (t >= baselineFrom && t < baselineTo) {
            baseline = std::max(baseline, rss);
        }
        if (t >= seconds - 10.0 && t >= baselineTo) {
            last = std::max(last, rss);
        }
        return true;
    };

    // The state the program must be in: every key sent is applied to it as the program applies it.
    viewer::AppState model = viewer::initialState;

    // Waits, with no key pressed, until a screenshot agrees with the model state: the model's view
    // list at its pan and zoom, grown to at least 300 segments (a second of drawing after a
    // restart, so that a wrong view, pan or zoom would show as stray pixels), or the complete list
    // when `complete` is set. The program catches up with queued keys and frames within well under
    // a second; 30 s allows for a heavily loaded machine.
    long checks = 0;
    figure::Match lastMatch;
    xharness::Image lastShot;
    const auto settled = [&](bool complete) {
        const figure::Expectation e{viewList(model), model.pan, model.zoom};
        const bool ok = xharness::waitUntil(
            [&] {
                if (!sample()) {
                    return true;
                }
                lastShot = xharness::screenshot(d, *window);
                lastMatch = figure::compare(lastShot, e, complete ? e.list.size() : 0);
                return lastMatch.lit > 0 && lastMatch.clean() && lastMatch.shownLo >= 300;
            },
            30s);
        ++checks;
        if (ok && alive) {
            return true;
        }
        if (alive) {
            std::printf("FAIL: at %.0f s the screen does not settle to the state (%s%s): %s\n", since(),
                        describe(model).c_str(), complete ? ", complete figure" : "", describe(lastMatch).c_str());
            if (lastShot.savePpm("soak-failed.ppm")) {
                std::printf("last screenshot saved as soak-failed.ppm\n");
            }
        }
        return false;
    };

    // Space is held back until the memory baseline has been read. The frame's buffers are made
    // for each frame and grow with the figure, so the resident memory follows the largest figure
    // drawn lately: with Space among the keys from the start, each restart keeps the figure short,
    // the complete figure (11999 segments, 40 s at 300 a second) and its largest frames would come
    // only by chance, perhaps after the baseline, and count as growth. Held back, the complete
    // figure is drawn from about 40 s on and through the baseline's 10 s, and the later random
    // restarts draw only smaller ones. One Space at the start builds the other view's list (made
    // on its first use) before the baseline as well.
    const double quietUntil = std::min(baselineTo, seconds);
    // Space is held back for the last 50 s as well, so that the end value too is read while the
    // complete figure is drawn: like for like with the baseline. Amid random restarts the GL
    // driver keeps another number of its 1 MB buffers, and the resident size reads a buffer
    // higher or lower with nothing leaking. A run needs at least 30 s of restarts in between
    // for this (150 s); a shorter one has restarts to its end.
    const double quietFrom = seconds - 50.0 >= quietUntil + 30.0 ? seconds - 50.0 : seconds;
    // First a figure on screen, so that the keys arrive at a running loop.
    bool failed = !settled(false);
    long presses = 0;
    if (!failed) {
        xharness::tapKey(d, keys[spaceKey].sym);
        model = tap(keys[spaceKey], model);
        ++presses;
    }
    double lastSpace = since();
    // After 45 s without Space the figure must be complete (40 s of drawing, and 5 s to spare);
    // the first check comes then, the others every 15 s and at the end.
    constexpr double completeAfter = 45.0;
    constexpr double checkEvery = 15.0;
    double nextCheck = lastSpace + completeAfter;
    while (alive && !failed) {
        const double t = since();
        if (t >= nextCheck || t >= seconds) {
            if (!settled(t - lastSpace >= completeAfter)) {
                failed = true;
                break;
            }
            if (t >= seconds) {
                break;
            }
            nextCheck = since() + checkEvery;
            continue;
        }

        std::size_t i = pick(random);
        while (i == spaceKey && (t < quietUntil || t >= quietFrom)) {
            i = pick(random);
        }
        // A press that would take pan or zoom farther out of bounds is replaced by the one that
        // undoes it.
        if (keys[i].opposite >= 0 && outOfBounds(tap(keys[i], model)) > outOfBounds(model)) {
            i = static_cast<std::size_t>(keys[i].opposite);
        }
        const Key& k = keys[i];
        if (k.shifted) {
            xharness::typeKeysym(d, k.sym);
        } else {
            xharness::tapKey(d, k.sym);
        }
        model = tap(k, model);
        ++presses;
        if (i == spaceKey) {
            lastSpace = since();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
        sample();
    }

    bool ok = !failed;
    std::printf("%.0f s, %ld key presses, %ld picture checks, last state %s\n", since(), presses, checks,
                describe(model).c_str());
    if (!alive) {
        const auto status = p.waitExit(1s);
        std::printf("FAIL: the program ended (status %d)\n", status.value_or(0));
        ok = false;
    }
    p.kill();
    const std::string out = p.out();
    const std::string err = p.err();
    if (!out.empty() || !err.empty()) {
        std::printf("FAIL: the program wrote\n--- stdout\n%s--- stderr\n%s", out.c_str(), err.c_str());
        ok = false;
    }
    std::printf("resident memory: lowest %ld kB, highest %ld kB, after the first minute %ld kB, at the end %ld kB\n",
                lowest, highest, baseline, last);
    if (alive && !failed && baseline > 0 && last > 0) {
        const long growth = last - baseline;
        std::printf("growth after the first minute: %ld kB (limit %ld kB)\n", growth, growthLimitKb);
        if (growth >= growthLimitKb) {
            std::printf("FAIL: memory grew by %ld kB or more\n", growthLimitKb);
            ok = false;
        }
    } else if (alive && !failed) {
        std::printf("note: run too short for a memory comparison (needs %.0f s)\n", baselineTo + 10.0);
    }
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
