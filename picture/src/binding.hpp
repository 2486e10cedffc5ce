// Run-time binding of GLUT and OpenGL: nothing is linked; each entry point is looked up by
// name on first use and kept. A missing one ends the process with exit status 1.
//
//   PICTURE_GLUT(glutInit)(&argc, argv);
//   PICTURE_GL(glClear)(GL_COLOR_BUFFER_BIT);
#pragma once

#include <algorithm>
#include <cstddef>

namespace picture::binding {

// Opens the GLUT library on the first call (from the first of a list of candidate names, its
// symbols made globally visible; no second attempt if none opens) and returns the named symbol.
void* glutSymbol(const char* name);
// The named OpenGL entry point, through the first glXGetProcAddress variant in the process,
// else by plain look-up in the global namespace.
void* glSymbol(const char* name);

template <std::size_t N>
struct Name {
    char text[N];
    constexpr Name(const char (&s)[N]) { std::copy_n(s, N, text); }  // NOLINT: literal wrapper
};

// One cached pointer per entry point name.
template <Name N, class F>
F glutEntry() {
    static const F entry = reinterpret_cast<F>(glutSymbol(N.text));
    return entry;
}
template <Name N, class F>
F glEntry() {
    static const F entry = reinterpret_cast<F>(glSymbol(N.text));
    return entry;
}

}  // namespace picture::binding

#define PICTURE_GLUT(fn) (::picture::binding::glutEntry<#fn, decltype(&::fn)>())
#define PICTURE_GL(fn) (::picture::binding::glEntry<#fn, decltype(&::fn)>())
