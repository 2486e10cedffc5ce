// Test harness for window tests: Xvfb and child processes, screen reads and XTest key presses.
#include "x_harness.hpp"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The calling process's environment as NAME=value strings ending in a null pointer; Process copies
// it for its child, leaving out DISPLAY.
extern char** environ;

namespace xharness {
namespace {

using Clock = std::chrono::steady_clock;

// Reads errno when called, so it must follow the failing call before anything else can overwrite
// errno.
[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Reaps pid if it has ended; gives its status (exit code or -signal).
std::optional<int> reap(pid_t pid, bool block) {
    int status = 0;
    pid_t r;
    // Retries on EINTR. With WNOHANG a running child yields 0 and an error yields -1; both differ
    // from pid and give nullopt.
    do {
        r = ::waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r != pid) {
        return std::nullopt;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        // Example: a child ended by SIGKILL (9) gives -9, which keeps signal deaths apart from
        // exit codes 0 to 255.
        return -WTERMSIG(status);
    }
    return std::nullopt;
}

// SIGTERM, then SIGKILL if the child has not ended within the grace time; always reaps.
int terminate(pid_t pid, std::chrono::milliseconds grace) {
    ::kill(pid, SIGTERM);
    // Polls every 10 ms rather than blocking, so SIGKILL follows as soon as the grace time is
    // over.
    const auto end = Clock::now() + grace;
    while (Clock::now() < end) {
        if (auto s = reap(pid, false)) {
            return *s;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    // If the blocking reap reports nothing usable, the result is taken to be death by SIGKILL.
    return reap(pid, true).value_or(-SIGKILL);
}

// X protocol errors are test failures to report, not reasons to end the test process, which is
// what Xlib's default handler does.
int reportXError(Display* display, XErrorEvent* e) {
    char text[256];
    // Xlib ignores the handler's return value; after printing, the caller of the failed request
    // carries on.
    XGetErrorText(display, e->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d.%d)\n", text, e->request_code, e->minor_code);
    return 0;
}

std::string readAll(int fd) {
    std::string s;
    char buf[4096];
    off_t at = 0;
    for (;;) {
        // pread leaves the file offset alone; the child's stdout or stderr shares that open file,
        // so its later writes still land at the end. Each call reads from byte 0 and returns all
        // output so far.
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n <= 0) {
            break;
        }
        s.append(buf, static_cast<std::size_t>(n));
        at += n;
    }
    return s;
}

// The null-terminated array of C strings that exec takes, viewing `strings` (which must outlive it).
std::vector<char*> cStrings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        // Points into each string's buffer, so `strings` must not be added to or resized
        // afterwards.
        pointers.push_back(s.data());
    }
    // exec finds the end of argv and envp by this null entry.
    pointers.push_back(nullptr);
    return pointers;
}

int anonymousFile() {
    char path[] = "/tmp/xharness-XXXXXX";
    // O_CLOEXEC keeps the descriptor out of exec'd programs unless dup2 copies it to another
    // number.
    const int fd = ::mkostemp(path, O_CLOEXEC);
    if (fd < 0) {
        fail("mkostemp");
    }
    ::unlink(path);
    return fd;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

XServer::XServer(int width, int height, const std::vector<std::string>& options) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        fail("pipe2");
    }
    const std::string fdArg = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Example: 1920 by 1080 gives "-screen 0 1920x1080x24"; "-displayfd N" has Xvfb write its
    // display number to descriptor N, the pipe's write end.
    std::vector<std::string> args{"Xvfb", "-displayfd", fdArg, "-screen", "0", screen, "-nolisten", "tcp"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv = cStrings(args);

    pid_ = ::fork();
    if (pid_ < 0) {
        fail("fork");
    }
    if (pid_ == 0) {
        // Only the write end stays open across exec; Xvfb's chatter is not the test's output.
        ::fcntl(fds[1], F_SETFD, 0);
        // If /dev/null cannot be opened, the child keeps the test's stdin, stdout and stderr.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execvp("Xvfb", argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);

    // Xvfb writes the display number and a newline once it accepts connections. A loaded
    // machine can take a while; 30 s is far beyond a normal start (well under a second).
    std::string number;
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (number.find('\n') == std::string::npos && Clock::now() < end) {
        // A 100 ms poll timeout lets the loop recheck the 30 s deadline while Xvfb writes nothing.
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buf[32];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) {
                break;  // Xvfb ended without naming a display
            }
            // The number may arrive in pieces, so it is gathered until a newline appears.
            number.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        terminate(pid_, std::chrono::milliseconds(2000));
        throw std::runtime_error("Xvfb did not report a display number");
    }
    name_ = ':';
    // Example: "7\n" gives the name ":7"; only the characters before the newline are kept.
    name_.append(number, 0, number.find('\n'));

    // The handler is process-wide and is set before connecting, so protocol errors on any display
    // are printed.
    XSetErrorHandler(reportXError);
    // Each attempt is stored in display_, so afterwards display_ is either the open connection or
    // null.
    waitUntil([&] { return (display_ = XOpenDisplay(name_.c_str())) != nullptr; }, std::chrono::seconds(10));
    if (display_ == nullptr) {
        // Xvfb is ended here because a destructor does not run for an object whose constructor
        // threw.
        terminate(pid_, std::chrono::milliseconds(2000));
        throw std::runtime_error("cannot open X display " + name_);
    }
}

XServer::~XServer() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    if (pid_ > 0) {
        terminate(pid_, std::chrono::milliseconds(5000));
    }
}

// ---------------------------------------------------------------------------------------------

Process::Process(const std::vector<std::string>& args, const std::string& display,
                 const std::vector<std::string>& environment) {
    // argv[0] goes to execve as a path, without a PATH search, so it must name the program's file.
    if (args.empty()) {
        throw std::invalid_argument("Process needs a program");
    }
    // Both files exist before fork, so the child inherits them and the parent keeps them to read.
    outFd_ = anonymousFile();
    errFd_ = anonymousFile();

    // Everything the child needs is built before fork: the child only calls exec.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        // The caller's DISPLAY is left out so that the child's only DISPLAY entry is the one added
        // next.
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) {
            env.emplace_back(*e);
        }
    }
    env.push_back("DISPLAY=" + display);
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp = cStrings(env);
    // cStrings needs non-const strings, and args is const.
    std::vector<std::string> argsCopy = args;
    std::vector<char*> argv = cStrings(argsCopy);

    pid_ = ::fork();
    if (pid_ < 0) {
        fail("fork");
    }
    if (pid_ == 0) {
        // With stdin on /dev/null, a child that reads input sees end of file rather than waiting.
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) {
            ::dup2(null, 0);
        }
        ::dup2(outFd_, 1);
        ::dup2(errFd_, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

Process::~Process() {
    // kill reaps the child first, so the files are closed only once it can write no more.
    kill();
    ::close(outFd_);
    ::close(errFd_);
}

bool Process::running() {
    // Once the child is reaped, its status is kept and waitpid is not called again for this pid.
    if (!status_) {
        status_ = reap(pid_, false);
    }
    return !status_.has_value();
}

std::optional<int> Process::waitExit(std::chrono::milliseconds deadline) {
    // Returns nothing if the deadline passes first; status_ holds the outcome either way.
    waitUntil([&] { return !running(); }, deadline);
    return status_;
}

std::string Process::out() const { return readAll(outFd_); }
std::string Process::err() const { return readAll(errFd_); }

void Process::kill() {
    // Only a running child is signalled, so repeated calls, or calls after an exit, send no
    // signal.
    if (running()) {
        ::kill(pid_, SIGKILL);
        // SIGKILL cannot be caught, so this blocking wait ends once the kernel has ended the
        // child.
        status_ = reap(pid_, true);
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// The 32-bit values of a window's property, empty when it has none.
std::vector<unsigned long> cardinals(Display* display, Window window, const char* name, Atom type) {
    // With only_if_exists True, an atom never interned names no property, so the lookup stops
    // without creating it.
    const Atom property = XInternAtom(display, name, True);
    std::vector<unsigned long> values;
    if (property == None) {
        return values;
    }
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads at most 1024 32-bit items from offset 0 without deleting the property; a property of
    // another type yields no items.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        if (format == 32) {
            // For format 32, Xlib hands each item over as a C long, hence the unsigned long array.
            const auto* v = reinterpret_cast<const unsigned long*>(data);
            values.assign(v, v + count);
        }
        XFree(data);
    }
    return values;
}

// Whether the window's _NET_WM_PID names a process other than pid (a window without one is not).
bool ownedByOther(Display* display, Window window, pid_t pid) {
    const auto owner = cardinals(display, window, "_NET_WM_PID", XA_CARDINAL);
    // Only exactly one value counts as an owner; an empty or longer list keeps the window.
    return owner.size() == 1 && static_cast<pid_t>(owner[0]) != pid;
}

}  // namespace

WindowManager::WindowManager(const XServer& server, const std::vector<std::string>& environment) {
    // Running the manager as a Process lets its stderr be quoted on failure and ends it when
    // WindowManager is destroyed.
    process_.emplace(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"}, server.name(), environment);
    Display* const d = server.connection();
    const Window root = DefaultRootWindow(d);
    // openbox announces what it supports before it enters its event loop, and events read off its
    // connection in between wait unhandled until some later event wakes it: on an idle server a
    // window mapped then may never be managed. So the manager is up once it has framed a probe
    // window of ours; meanwhile every poll changes a property of ours on the root window, which
    // openbox watches, so that it wakes. A desktop's own stream of events does the same.
    const Window probe = XCreateSimpleWindow(d, root, 0, 0, 16, 16, 0, 0, 0);
    XMapWindow(d, probe);
    const Atom wake = XInternAtom(d, "XHARNESS_WAKE", False);
    const long nothing = 0;  // every change notifies, whatever the value
    // A second or two here; a cold font cache or a loaded machine may take many times that.
    const bool managing = waitUntil(
        [&] {
            // Replacing the property each poll notifies the root window's listeners; XSync sends
            // the change before framed() asks.
            XChangeProperty(d, root, wake, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&nothing), 1);
            XSync(d, False);
            // An ended manager also stops the wait early; the check below tells the two outcomes
            // apart.
            return framed(d, probe) || !process_->running();
        },
        std::chrono::seconds(60));
    // The probe and property are removed whether or not the manager started, and XSync applies
    // that before returning or throwing.
    XDestroyWindow(d, probe);
    XDeleteProperty(d, root, wake);
    XSync(d, False);
    if (!managing || !process_->running()) {
        throw std::runtime_error("openbox did not start managing windows: " + process_->err());
    }
}

double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // After the command's name in parentheses: state, then fields 4 to 13, then utime and stime.
    const auto close = line.rfind(')');
    if (close == std::string::npos) {
        throw std::runtime_error("no /proc stat for process " + std::to_string(pid));
    }
    // close + 2 skips ") ". Example: for "42 (a) b) S 1 ...", rfind finds the last ')', and the
    // stream starts at "S".
    std::istringstream fields(line.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) {
        fields >> skip;
    }
    unsigned long long user = 0;
    unsigned long long system = 0;
    fields >> user >> system;
    // Example: utime 250 and stime 50 at 100 ticks per second give 3.0 seconds.
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

bool waitUntil(const std::function<bool()>& cond, std::chrono::milliseconds deadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
        // cond runs at least once, even with a zero deadline, and again after each sleep, so the
        // last check may come just past the deadline.
        if (cond()) {
            return true;
        }
        if (Clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::optional<Window> findWindow(Display* display, std::optional<pid_t> pid) {
    Window root = DefaultRootWindow(display);
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    // Only the root's direct children are scanned; with a window manager running these include its
    // frames.
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &n) == 0) {
        return std::nullopt;
    }
    std::optional<Window> best;
    long bestArea = -1;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) == 0) {
            continue;
        }
        if (a.map_state != IsViewable || a.c_class != InputOutput) {
            continue;
        }
        if (pid && ownedByOther(display, children[i], *pid)) {
            continue;
        }
        // Multiplying as long keeps a large width times height from overflowing int. With bestArea
        // starting at -1, even a zero-sized window can win, and on equal areas the first one in
        // XQueryTree's bottom-to-top stacking order is kept.
        const long area = static_cast<long>(a.width) * a.height;
        if (area > bestArea) {
            bestArea = area;
            best = children[i];
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return best;
}

std::optional<Window> findClientWindow(Display* display, pid_t pid) {
    std::optional<Window> best;
    long bestArea = -1;
    // A stack of windows still to visit, starting at the root, so the tree is walked depth first
    // without recursion.
    std::vector<Window> pending{DefaultRootWindow(display)};
    while (!pending.empty()) {
        const Window w = pending.back();
        pending.pop_back();
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int n = 0;
        // A window with no children or a failed query adds nothing, but it is still checked itself
        // below.
        if (XQueryTree(display, w, &rootReturn, &parent, &children, &n) != 0 && children != nullptr) {
            pending.insert(pending.end(), children, children + n);
            XFree(children);
        }
        char* name = nullptr;
        const bool named = XFetchName(display, w, &name) != 0 && name != nullptr;
        if (name != nullptr) {
            XFree(name);
        }
        XWindowAttributes a;
        // Neither map state nor class is checked, so an unmapped window can be found too.
        if (named && !ownedByOther(display, w, pid) && XGetWindowAttributes(display, w, &a) != 0) {
            const long area = static_cast<long>(a.width) * a.height;
            if (area > bestArea) {
                bestArea = area;
                best = w;
            }
        }
    }
    return best;
}

bool framed(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    // A window that no longer exists makes XQueryTree fail and counts as not framed.
    if (XQueryTree(display, window, &root, &parent, &children, &n) == 0) {
        return false;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return parent != root;
}

bool viewable(Display* display, Window window) {
    XWindowAttributes a;
    return XGetWindowAttributes(display, window, &a) != 0 && a.map_state == IsViewable;
}

void iconify(Display* display, Window window) {
    // XIconifyWindow sends the ICCCM WM_CHANGE_STATE message; XSync only makes sure the server has
    // it, not that the manager has acted.
    XIconifyWindow(display, window, DefaultScreen(display));
    XSync(display, False);
}

void restore(Display* display, Window window) {
    XMapRaised(display, window);
    XSync(display, False);
}

Geometry windowGeometry(Display* display, Window window) {
    XWindowAttributes a;
    XGetWindowAttributes(display, window, &a);
    int x = 0;
    int y = 0;
    Window child = 0;
    // Translating the window's own (0, 0) to root coordinates gives its inside's corner on screen,
    // whatever frame surrounds it.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return Geometry{x, y, a.width, a.height};
}

// ---------------------------------------------------------------------------------------------

Image::Image(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

// The rectangle is half-open; with the default zeros, no pixel is readable until setReadable runs.
bool Image::readable(int x, int y) const { return x >= readX0_ && y >= readY0_ && x < readX1_ && y < readY1_; }

void Image::setReadable(int x0, int y0, int w, int h) {
    readX0_ = x0;
    readY0_ = y0;
    // Example: setReadable(100, 0, 200, 50) makes columns 100 to 299 and rows 0 to 49 readable.
    readX1_ = x0 + w;
    readY1_ = y0 + h;
}

Pixel Image::toPixel(double x, double y) const {
    // Example: in a 640 by 480 image, (0, 0) gives pixel (320, 240), and (-0.5, 0.5) gives (floor
    // 319.5, floor 239.5) = (319, 239).
    return Pixel{static_cast<int>(std::floor(width_ / 2.0 + x)), static_cast<int>(std::floor(height_ / 2.0 - y))};
}

long Image::count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& pred) const {
    long n = 0;
    // Clipping permits any bounds: count(-5, -5, 10, 10) counts the 100 pixels from (0, 0) to (9,
    // 9); an inverted range counts 0.
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
            if (pred(at(x, y))) {
                ++n;
            }
        }
    }
    return n;
}

bool Image::anyNear(int x, int y, int radius, const std::function<bool(Rgb)>& pred) const {
    // Scans the (2·radius+1)² square, e.g. 25 pixels for radius 2, skipping positions outside the
    // image.
    for (int yy = y - radius; yy <= y + radius; ++yy) {
        for (int xx = x - radius; xx <= x + radius; ++xx) {
            if (inside(xx, yy) && pred(at(xx, yy))) {
                return true;
            }
        }
    }
    return false;
}

bool Image::savePpm(const std::string& path) const {
    std::ofstream f(path, std::ios::binary);
    // After the header come 3 bytes per pixel in pixels_ order, row by row from the top.
    f << "P6\n" << width_ << " " << height_ << "\n255\n";
    for (const Rgb& c : pixels_) {
        const char rgb[3] = {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
        f.write(rgb, 3);
    }
    // False if the file could not be opened or any write failed.
    return static_cast<bool>(f);
}

bool near(Rgb c, Rgb expected, int tol) {
    // The uint8_t components are promoted to int before subtracting: 250 against 255 gives 5,
    // within a tol of 5.
    return std::abs(c.r - expected.r) <= tol && std::abs(c.g - expected.g) <= tol && std::abs(c.b - expected.b) <= tol;
}

namespace {

// Counts the zero bits below the lowest set bit, e.g. 8 for 0xff00; a zero mask gives 0.
int lowBit(unsigned long mask) {
    int s = 0;
    while (mask != 0 && (mask & 1UL) == 0) {
        mask >>= 1;
        ++s;
    }
    return s;
}

std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    // Example for mask 0xf800: shift 11 and max 31, so field 31 gives 255 and field 16 gives
    // 16·255/31 = 131.
    const unsigned long v = (pixel & mask) >> lowBit(mask);
    const unsigned long max = mask >> lowBit(mask);
    return static_cast<std::uint8_t>(v * 255UL / max);
}

}  // namespace

Image screenshot(Display* display, Window window) {
    const Geometry g = windowGeometry(display, window);
    Image image(g.width, g.height);
    // Only the part on the screen can be read: a window reaching past the screen's edge gives
    // BadMatch for the whole rectangle.
    Screen* s = DefaultScreenOfDisplay(display);
    const int x0 = std::max(0, -g.x);
    const int y0 = std::max(0, -g.y);
    // Example on a 1920-wide screen: a 300-wide window at x -100 reads columns 100 to 299; at x
    // 1800 it reads columns 0 to 119.
    const int x1 = std::min(g.width, WidthOfScreen(s) - g.x);
    const int y1 = std::min(g.height, HeightOfScreen(s) - g.y);
    if (x1 <= x0 || y1 <= y0) {
        // A window wholly off screen gives an all-black image with no readable pixel.
        return image;
    }
    XImage* xi = XGetImage(display, window, x0, y0, static_cast<unsigned>(x1 - x0), static_cast<unsigned>(y1 - y0),
                           AllPlanes, ZPixmap);
    if (xi == nullptr) {
        return image;
    }
    image.setReadable(x0, y0, x1 - x0, y1 - y0);
    // These masks with 32 bits per pixel, least significant byte first, store each pixel as blue,
    // green, red, unused, so bytes are read directly; any other format goes through XGetPixel.
    const bool fast = xi->bits_per_pixel == 32 && xi->red_mask == 0xff0000 && xi->green_mask == 0xff00 &&
                      xi->blue_mask == 0xff && xi->byte_order == LSBFirst;
    for (int y = 0; y < y1 - y0; ++y) {
        for (int x = 0; x < x1 - x0; ++x) {
            Rgb c;
            if (fast) {
                const auto* p = reinterpret_cast<const std::uint8_t*>(xi->data) +
                                static_cast<std::ptrdiff_t>(y) * xi->bytes_per_line + x * 4;
                c = Rgb{p[2], p[1], p[0]};
            } else {
                const unsigned long v = XGetPixel(xi, x, y);
                c = Rgb{channel(v, xi->red_mask), channel(v, xi->green_mask), channel(v, xi->blue_mask)};
            }
            // Pixels off screen keep the vector's zero-initialized black.
            image.set(x0 + x, y0 + y, c);
        }
    }
    XDestroyImage(xi);
    return image;
}

// ---------------------------------------------------------------------------------------------

namespace {

void fakeKey(Display* display, KeyCode code, bool down) {
    // CurrentTime means no delay; XSync makes the server handle each fake event before the next is
    // sent.
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XSync(display, False);
}

KeyCode codeFor(Display* display, KeySym keysym) {
    // KeyCode 0 means no key in the current mapping carries the keysym.
    const KeyCode code = XKeysymToKeycode(display, keysym);
    if (code == 0) {
        throw std::runtime_error("no key carries keysym " + std::to_string(keysym));
    }
    return code;
}

}  // namespace

int holdKey(Display* display, Window window, KeySym keysym, std::chrono::milliseconds held) {
    const KeyCode code = codeFor(display, keysym);
    // Replaces only this connection's event mask on the window; other clients' selections remain.
    XSelectInput(display, window, KeyPressMask | KeyReleaseMask);
    // True discards already queued events, so only those caused by the presses below are counted.
    XSync(display, True);  // only events from here on
    fakeKey(display, code, true);
    std::this_thread::sleep_for(held);
    fakeKey(display, code, false);

    int presses = 0;
    bool released = false;
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (!released && Clock::now() < end) {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if ((e.type != KeyPress && e.type != KeyRelease) || e.xkey.keycode != code) {
                continue;
            }
            if (e.type == KeyPress) {
                ++presses;
                continue;
            }
            // An auto-repeat's release comes with its press, at the same server time.
            XEvent next;
            // Example: P, R at time 5, P at time 5, R at time 9 gives 2 presses: the first release
            // has a same-time press after it, so it is a repeat; the last has nothing after it and
            // ends the loop.
            const bool repeat = XEventsQueued(display, QueuedAfterReading) > 0 &&
                                (XPeekEvent(display, &next), next.type == KeyPress && next.xkey.keycode == code &&
                                                                 next.xkey.time == e.xkey.time);
            released = !repeat;
        }
        if (!released) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Deselecting stops this connection from queueing key events of later calls.
    XSelectInput(display, window, NoEventMask);
    XSync(display, False);
    return presses;
}

void tapKey(Display* display, KeySym keysym) {
    const KeyCode code = codeFor(display, keysym);
    fakeKey(display, code, true);
    fakeKey(display, code, false);
}

void tapKeyShifted(Display* display, KeySym keysym) {
    const KeyCode shift = codeFor(display, XK_Shift_L);
    const KeyCode code = codeFor(display, keysym);
    // Shift goes down first and up last, so both the press and the release of the key see Shift
    // held.
    fakeKey(display, shift, true);
    fakeKey(display, code, true);
    fakeKey(display, code, false);
    fakeKey(display, shift, false);
}

void typeKeysym(Display* display, KeySym keysym) {
    const KeyCode code = codeFor(display, keysym);
    // Level 0 of group 0 is the key's unshifted symbol. Example: XK_A shares a key with XK_a,
    // whose level 0 is XK_a, so XK_A is typed with Shift.
    if (XkbKeycodeToKeysym(display, code, 0, 0) == keysym) {
        tapKey(display, keysym);
    } else {
        tapKeyShifted(display, keysym);
    }
}

}  // namespace xharness
