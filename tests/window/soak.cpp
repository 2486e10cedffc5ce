// Soak run of the program: its own Xvfb, random key presses several times a second for a given
// time, and checks that the program stays alive, writes nothing, holds its memory, and that its
// picture keeps agreeing with the state those keys must have led to.
//
// Memory is judged twice. What the program holds through operator new (counted by a small
// library preloaded into it, see allocation_probe.cpp) must not grow by 256 kB after the first
// minute: that catches a leak of the program's own of a megabyte over the run, which resident
// memory cannot see (it hides in freed memory that stays resident). Resident memory must not
// grow by 4 MB: the GL driver keeps a pool of blocks of up to a megabyte that settles a block or
// two higher or lower from run to run with nothing leaking, so only a large leak shows there.
// Both compare the same frames at the two ends, which takes a run of at least 150 s; a shorter
// run makes every other check and says that its memory was not judged.
//
// Usage: quorlane_soak <program> [seconds=600] [seed, or - for a random one]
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

#include <unistd.h>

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
    bool ignored;  // the program does nothing with it
};

// The keys the program answers, Space among them, and a few that it ignores.
const std::vector<Key> keys{
    {XK_space, false, picture::SpecialKey::Space, -1, false},
    {XK_plus, true, picture::Char{'+'}, 2, false},
    {XK_minus, false, picture::Char{'-'}, 1, false},
    {XK_Left, false, picture::SpecialKey::Left, 4, false},
    {XK_Right, false, picture::SpecialKey::Right, 3, false},
    {XK_Up, false, picture::SpecialKey::Up, 6, false},
    {XK_Down, false, picture::SpecialKey::Down, 5, false},
    {XK_Escape, false, picture::SpecialKey::Escape, -1, true},
    {XK_a, false, picture::Char{'a'}, -1, true},
    {XK_Return, false, picture::SpecialKey::Enter, -1, true},
    {XK_F5, false, picture::SpecialKey::F5, -1, true},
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

// What the program held through operator new during the probe's last second (see
// allocation_probe.cpp), in kB: the least and the most.
struct Held {
    long least = -1;
    long most = -1;
};

Held heldByNew(const std::string& path) {
    std::ifstream probe(path);
    unsigned long long least = 0;
    unsigned long long most = 0;
    if (!(probe >> least >> most)) {
        return {};  // before the first second
    }
    return Held{static_cast<long>(least / 1024), static_cast<long>(most / 1024)};
}

// Readings over a time window: the largest resident size, and the least and the most held
// through operator new.
struct Readings {
    long resident = -1;
    Held held;
    void add(long rss, Held h) {
        resident = std::max(resident, rss);
        held.least = held.least < 0 ? h.least : std::min(held.least, h.least);
        held.most = std::max(held.most, h.most);
    }
    bool read() const { return resident > 0 && held.least >= 0; }
};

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
        std::fprintf(stderr, "usage: %s <program> [seconds, 150 or more to judge memory] [seed|-]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 600.0;
    const bool seeded = argc > 3 && std::string(argv[3]) != "-";
    const unsigned seed = seeded ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : std::random_device{}();
    // Growth after the first minute that fails the run (see the top of this file).
    constexpr long heldLimitKb = 256;
    constexpr long residentLimitKb = 4096;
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
    char probePath[] = "/tmp/quorlane-soak-held-XXXXXX";
    const int probeFd = ::mkstemp(probePath);
    if (probeFd < 0) {
        std::printf("FAIL: no file for the allocation probe\n");
        return 1;
    }
    ::close(probeFd);
    const std::string probe = probePath;
    struct Remove {
        const std::string& path;
        ~Remove() { std::remove(path.c_str()); }
    } removeProbe{probe};
    xharness::Process p({program}, x.name(),
                        {"LD_PRELOAD=" QUORLANE_ALLOCATION_PROBE_LIBRARY, "QUORLANE_ALLOCATION_PROBE=" + probe});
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
    // the same way at both ends. Both show the complete figure (see the key phases below): 70 s
    // to the baseline's end, 30 s or more of every key, and 50 s to draw it again and read the
    // end. A shorter run's two readings would show different frames, so it is not judged.
    constexpr double reading = 10.0;   // each end's readings
    constexpr double endPhase = 50.0;  // a restart, 40 s of drawing, and the end's readings
    constexpr double baselineFrom = 60.0;
    constexpr double baselineTo = baselineFrom + reading;
    constexpr double memoryMinimum = baselineTo + 30.0 + endPhase;
    const bool judgeMemory = seconds >= memoryMinimum;
    Readings baseline;
    Readings last;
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
        const Held held = heldByNew(probe);
        const double t = since();
        if (rss <= 0 || held.least < 0) {
            return true;
        }
        if (t >= nextReport) {
            // A trend line every 30 s: a leak climbs steadily, allocator noise does not.
            const Breakdown b = residentByKind(p.pid());
            std::printf("%4.0f s  %ld kB  (heap %ld, anonymous %ld, files %ld, other %ld; held through new %ld..%ld)\n",
                        t, rss, b.heap, b.anon, b.files, b.other, held.least, held.most);
            std::fflush(stdout);
            nextReport += 30.0;
        }
        lowest = lowest < 0 ? rss : std::min(lowest, rss);
        highest = std::max(highest, rss);
        if (judgeMemory && t >= baselineFrom && t < baselineTo) {
            baseline.add(rss, held);
        }
        if (judgeMemory && t >= seconds - reading) {
            last.add(rss, held);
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

    // Memory is compared like for like: at the baseline and at the end the program draws the
    // same frames, the complete XZ figure at pan (0, 0) and zoom 1. The GL driver's buffers are
    // made for each frame and follow what it draws (its length, where it lies on the screen), and
    // so does the memory. So the keys come in three phases:
    //  - until the baseline has been read, one Space at the start (which also builds the XZ list,
    //    made on its first use), then only keys the program ignores: the figure is complete from
    //    about 40 s on, through the baseline's 10 s;
    //  - then every key, Space among them;
    //  - for the last 50 s, Space once or twice to restart in the XZ view with pan and zoom
    //    reset, then only ignored keys: the figure is complete again for the end's 10 s.
    // A run too short to judge memory has every key from the first to the last.
    const double quietUntil = judgeMemory ? baselineTo : 0.0;
    const double quietFrom = judgeMemory ? seconds - endPhase : seconds;
    bool steered = false;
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

        const bool quiet = t < quietUntil || t >= quietFrom;
        if (t >= quietFrom && !steered) {
            // Space restarts in the other view: once from the XY view, twice from the XZ view.
            for (int n = model.xzView ? 2 : 1; n > 0; --n) {
                xharness::tapKey(d, keys[spaceKey].sym);
                model = tap(keys[spaceKey], model);
                ++presses;
            }
            steered = true;
            lastSpace = since();
            nextCheck = lastSpace + completeAfter;
            continue;
        }
        std::size_t i = pick(random);
        while (quiet && !keys[i].ignored) {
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
    std::printf("resident memory: lowest %ld kB, highest %ld kB\n", lowest, highest);
    if (!judgeMemory) {
        std::printf("note: memory not judged: a run shorter than %.0f s cannot compare the same frames at both ends\n",
                    memoryMinimum);
    } else if (alive && !failed) {
        std::printf("resident memory: after the first minute %ld kB, at the end %ld kB\n", baseline.resident,
                    last.resident);
        std::printf("held through new, least (most): after the first minute %ld kB (%ld kB), at the end %ld kB (%ld kB)\n",
                    baseline.held.least, baseline.held.most, last.held.least, last.held.most);
        if (!baseline.read() || !last.read()) {
            std::printf("FAIL: no memory reading after the first minute or at the end\n");
            ok = false;
        } else {
            const long held = last.held.least - baseline.held.least;
            const long resident = last.resident - baseline.resident;
            std::printf("growth after the first minute: held through new %ld kB (limit %ld kB), resident %ld kB (limit %ld kB)\n",
                        held, heldLimitKb, resident, residentLimitKb);
            if (held >= heldLimitKb || resident >= residentLimitKb) {
                std::printf("FAIL: memory grew past its limit\n");
                ok = false;
            }
        }
    }
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
