// Preloaded into the window manager by the harness's own test: holds its first XQueryTree for
// two seconds, as a cold font cache holds openbox's start-up on a fresh machine. openbox has
// already announced what it supports by then, and the events that reach it meanwhile are read
// off its connection by that query's round trip.
#include <dlfcn.h>
#include <unistd.h>

#include <X11/Xlib.h>

extern "C" Status XQueryTree(Display* display, Window window, Window* root, Window* parent, Window** children,
                             unsigned int* count) {
    using Real = Status (*)(Display*, Window, Window*, Window*, Window**, unsigned int*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "XQueryTree"));
    static bool held = false;
    if (!held) {
        held = true;
        ::sleep(2);
    }
    return real(display, window, root, parent, children, count);
}
