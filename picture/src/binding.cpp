// Run-time binding of GLUT and OpenGL: the GLUT library is opened on the first GLUT call, and
// each entry point is found by name (binding.hpp keeps what is found).
#include "binding.hpp"

#include <dlfcn.h>

#include <array>
#include <string>

#include "failure.hpp"

// The GLUT libraries tried in order; the first that opens serves for the life of the process.
// Overridable when building, so that a test can build a program that finds no GLUT at all.
#ifndef PICTURE_GLUT_LIBRARIES
#if defined(__APPLE__)
#define PICTURE_GLUT_LIBRARIES                                                                 \
    "libglut.dylib", "/Library/Frameworks/GLUT.framework/GLUT",                                \
        "/System/Library/Frameworks/GLUT.framework/GLUT"
#else
// freeglut's names: the full soname first, then the ABI soname, then the development link.
#define PICTURE_GLUT_LIBRARIES "libglut.so.3.12", "libglut.so.3", "libglut.so"
#endif
#endif

namespace picture::binding {

namespace {

// The GLUT library's handle, or null when none of the candidates opened. Opened once: a
// function-local static is initialised on first use and never again, even when null.
void* glutLibrary() {
    static void* const handle = [] {
        for (const char* candidate : {PICTURE_GLUT_LIBRARIES}) {
            // Global, so that the OpenGL library GLUT brings in serves our OpenGL look-ups.
            if (void* h = dlopen(candidate, RTLD_LAZY | RTLD_GLOBAL)) {
                return h;
            }
        }
        return static_cast<void*>(nullptr);
    }();
    return handle;
}

using ProcAddress = void (*(*)(const unsigned char*))();

// The first of the GL loader's look-up functions present in the process, or null.
ProcAddress procAddressFunction() {
    static constexpr std::array names{"glXGetProcAddress",  "glXGetProcAddressARB",
                                      "glXGetProcAddressEXT", "_glXGetProcAddress",
                                      "_glXGetProcAddressARB", "_glXGetProcAddressEXT"};
    for (const char* name : names) {
        if (void* f = dlsym(RTLD_DEFAULT, name)) {
            return reinterpret_cast<ProcAddress>(f);
        }
    }
    return nullptr;
}

}  // namespace

void* glutSymbol(const char* name) {
    void* const library = glutLibrary();
    void* const symbol = library != nullptr ? dlsym(library, name) : nullptr;
    if (symbol == nullptr) {
        fail("user error (unknown GLUT entry " + std::string(name) + ")");
    }
    return symbol;
}

void* glSymbol(const char* name) {
    // Not kept: until GLUT has brought in OpenGL there is no loader to find, and each entry
    // point is looked up only once anyway.
    void* symbol = nullptr;
    if (const ProcAddress procAddress = procAddressFunction()) {
        symbol = reinterpret_cast<void*>(procAddress(reinterpret_cast<const unsigned char*>(name)));
    } else {
        symbol = dlsym(RTLD_DEFAULT, name);
    }
    if (symbol == nullptr) {
        fail("user error (unknown OpenGL command " + std::string(name) + ")");
    }
    return symbol;
}

}  // namespace picture::binding
