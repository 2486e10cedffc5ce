// Public interface of the Lib library: one operation that writes a fixed line to
// standard output. C linkage, so the exported symbol is exactly `someFunc`; the header
// serves C (C99 or later) as well as C++.
#pragma once

// Lib is built with hidden visibility; only what carries this mark is exported.
#if defined(__GNUC__)
#define QUORLANE_LIB_API __attribute__((visibility("default")))
#else
#define QUORLANE_LIB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Writes "someFunc" and a newline through std::cout, which (synchronised with C's stdio,
// as it is unless the caller turns that off) puts the line straight into stdout's buffer,
// in order with everything else the process writes, printf and fputs included. The line
// goes in as one write, so calls from several threads never split each other's lines
// (with the synchronisation turned off std::cout is not safe to share between threads).
// Does not flush. A failed write is not handled: it shows in std::cout's state (badbit,
// and stdout's error indicator), or as std::ios_base::failure if the caller enabled
// exceptions on std::cout.
QUORLANE_LIB_API void someFunc(void);

#ifdef __cplusplus
}
#endif
