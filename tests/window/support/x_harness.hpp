// Test harness for window tests: a private Xvfb per test, the program under test as a child
// process, and key presses and screen reads through that X server.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Xlib's own types, declared as Xlib declares them, so that this header brings in none of Xlib's
// macros (None, Bool, Status, ...), which break GoogleTest's headers. Include <X11/Xlib.h> after
// <gtest/gtest.h> where Xlib calls are needed; key symbols (XK_...) come from <X11/keysym.h>.
struct _XDisplay;
typedef struct _XDisplay Display;
typedef unsigned long Window;
typedef unsigned long KeySym;

namespace xharness {

// An Xvfb of its own on a display number it picks itself (-displayfd), so tests may run in
// parallel; `options` are further Xvfb arguments. The destructor closes the connection and ends
// only this Xvfb.
class XServer {
public:
    explicit XServer(int width = 1920, int height = 1080, const std::vector<std::string>& options = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    std::string name() const { return name_; }  // ":N"
    Display* connection() const { return display_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

// A child program with DISPLAY set to the given display, the further NAME=value settings of
// `environment`, and the rest of the environment inherited. Its stdout and stderr go to unlinked
// temporary files, so it never blocks on a pipe.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::string& display,
            const std::vector<std::string>& environment = {});
    ~Process();  // kills and reaps the child if it still runs
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Exit status, or minus the signal number; nothing if still running at the deadline.
    std::optional<int> waitExit(std::chrono::milliseconds deadline);
    std::string out() const;
    std::string err() const;
    void kill();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    int outFd_ = -1;
    int errFd_ = -1;
};

// A window manager on the server, as on a desktop: Debian's openbox, with the further NAME=value
// settings of `environment`. The constructor returns once it provably manages windows: it has
// framed a probe window of the harness's own. The destructor ends it.
class WindowManager {
public:
    explicit WindowManager(const XServer& server, const std::vector<std::string>& environment = {});
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    std::optional<Process> process_;
};

// CPU time, user and system, that a running process has used so far, in seconds (from /proc, in
// clock ticks of 10 ms).
double cpuSeconds(pid_t pid);

// Polls cond every 20 ms until it holds (true) or the deadline passes (false).
bool waitUntil(const std::function<bool()>& cond, std::chrono::milliseconds deadline);

// The largest mapped, viewable InputOutput child of the root window. With a pid, a window whose
// _NET_WM_PID names another process is skipped (windows without that property are accepted).
std::optional<Window> findWindow(Display* display, std::optional<pid_t> pid = std::nullopt);

// The largest window anywhere in the tree that a client has named (WM_NAME), skipping those whose
// _NET_WM_PID names another process: the program's own window, also where a window manager has
// put it inside a frame of its own. Mapped or not.
std::optional<Window> findClientWindow(Display* display, pid_t pid);

// Whether a window manager has put the window inside a frame of its own (its parent is no
// longer the root window): the proof that the manager handles it.
bool framed(Display* display, Window window);

// Whether the window is mapped and all its ancestors are: on screen unless covered.
bool viewable(Display* display, Window window);

// Asks the window manager to minimise the window, and to bring it back (ICCCM: a map request).
void iconify(Display* display, Window window);
void restore(Display* display, Window window);

struct Geometry {
    int x;  // of the window's inside, in root coordinates
    int y;
    int width;
    int height;
};
Geometry windowGeometry(Display* display, Window window);

struct Rgb {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Pixel {
    int x;  // column, from the window's left edge
    int y;  // row, from the window's top edge
};

// A window's pixels, in window coordinates (origin top left, y down). Pixels of the window that
// lie off the screen cannot be read; they are black and `readable` says false for them.
class Image {
public:
    Image() = default;
    Image(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    bool readable(int x, int y) const;
    Rgb at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, Rgb c) { pixels_[index(x, y)] = c; }
    void setReadable(int x0, int y0, int w, int h);

    // Picture coordinates (origin at the window's centre, x right, y up, one unit per pixel) to
    // the pixel that contains the point: px = floor(width/2 + x), py = floor(height/2 - y), with
    // width/2 and height/2 exact halves. OpenGL's rasteriser may light the neighbour instead
    // (its rows count from the bottom), so callers allow a pixel or two either way.
    Pixel toPixel(double x, double y) const;

    // Pixels within [x0, x1) x [y0, y1) (clipped to the image) whose colour satisfies pred.
    long count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& pred) const;
    long count(const std::function<bool(Rgb)>& pred) const { return count(0, 0, width_, height_, pred); }
    // Whether some pixel within `radius` (square neighbourhood) of (x, y) satisfies pred.
    bool anyNear(int x, int y, int radius, const std::function<bool(Rgb)>& pred) const;

    // Binary PPM (P6), for looking at a failure.
    bool savePpm(const std::string& path) const;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    int width_ = 0;
    int height_ = 0;
    int readX0_ = 0;
    int readY0_ = 0;
    int readX1_ = 0;
    int readY1_ = 0;
    std::vector<Rgb> pixels_;
};

// The window's content as on screen now (the part that lies on the screen).
Image screenshot(Display* display, Window window);

// Colour predicates for count() and anyNear().
inline bool isBlack(Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }
inline bool isLit(Rgb c) { return !isBlack(c); }
inline bool isWhite(Rgb c) { return c.r == 255 && c.g == 255 && c.b == 255; }
// Each component within tol of the expected one.
bool near(Rgb c, Rgb expected, int tol);

// Holds the key that carries sym down for `held`, then releases it, and counts the key presses
// of that key that the server delivered to `window` meanwhile: 1, plus one for each auto-repeat
// (each arrives as a release and a press). Selects key events on the window to see them, as a
// second client may; returns once the final release has arrived.
int holdKey(Display* display, Window window, KeySym keysym, std::chrono::milliseconds held);

// Press and release the key that carries sym, with XSync after each; no key is ever held, so
// auto-repeat never fires. tapKey presses the key as it is (no modifier); tapKeyShifted holds
// Shift around it. typeKeysym holds Shift only when sym sits on the shifted level of its key
// (for example '+' on a US layout).
void tapKey(Display* display, KeySym keysym);
void tapKeyShifted(Display* display, KeySym keysym);
void typeKeysym(Display* display, KeySym keysym);

}  // namespace xharness
