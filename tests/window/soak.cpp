// Soak run of the program: its own Xvfb, random key presses several times a second for a given
// time, and checks that the program stays alive, writes nothing, and holds its memory.
//
// Usage: quorlane_soak <program> [seconds=600] [seed]
// Exit status 0 when every check holds, 1 otherwise; a summary goes to standard output.
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "x_harness.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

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

struct Key {
    KeySym sym;
    bool shifted;  // typed with Shift where the layout needs it ('+')
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [seconds] [seed]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 600.0;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : std::random_device{}();

    // The keys the program answers, Space among them, and a few that it ignores.
    const std::vector<Key> keys{{XK_space, false}, {XK_plus, true},   {XK_minus, false}, {XK_Left, false},
                                {XK_Right, false}, {XK_Up, false},    {XK_Down, false},  {XK_Escape, false},
                                {XK_a, false},     {XK_Return, false}, {XK_F5, false}};
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
    // 3 to 10 presses a second.
    std::uniform_int_distribution<int> pauseMs(100, 330);

    xharness::XServer x;
    xharness::Process p({program}, x.name());
    const auto start = Clock::now();
    const auto since = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };

    if (!xharness::waitUntil([&] { return xharness::findWindow(x.connection(), p.pid()).has_value(); }, 60s)) {
        std::printf("FAIL: no window within 60 s; stderr: %s\n", p.err().c_str());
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
    long presses = 0;
    double nextReport = 30.0;
    bool alive = true;
    while (since() < seconds) {
        const Key& k = keys[pick(random)];
        if (k.shifted) {
            xharness::typeKeysym(x.connection(), k.sym);
        } else {
            xharness::tapKey(x.connection(), k.sym);
        }
        ++presses;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));

        if (!p.running()) {
            alive = false;
            break;
        }
        const long rss = residentKb(p.pid());
        const double t = since();
        if (rss > 0 && t >= nextReport) {
            // A trend line every 30 s: a leak climbs steadily, allocator noise does not.
            std::printf("%4.0f s  %ld kB\n", t, rss);
            std::fflush(stdout);
            nextReport += 30.0;
        }
        if (rss > 0) {
            lowest = lowest < 0 ? rss : std::min(lowest, rss);
            highest = std::max(highest, rss);
            if (t >= baselineFrom && t < baselineTo) {
                baseline = std::max(baseline, rss);
            }
            if (t >= seconds - 10.0 && t >= baselineTo) {
                last = std::max(last, rss);
            }
        }
    }

    bool ok = true;
    std::printf("seed %u, %.0f s, %ld key presses\n", seed, since(), presses);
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
    if (alive && baseline > 0 && last > 0) {
        const long growth = last - baseline;
        std::printf("growth after the first minute: %ld kB (limit 1024 kB)\n", growth);
        if (growth >= 1024) {
            std::printf("FAIL: memory grew by 1 MB or more\n");
            ok = false;
        }
    } else if (alive) {
        std::printf("note: run too short for a memory comparison (needs %.0f s)\n", baselineTo + 10.0);
    }
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
