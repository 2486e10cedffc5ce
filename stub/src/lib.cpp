// The one operation of the Lib library.
#include "lib/lib.hpp"

#include <iostream>

namespace {

// The whole line, newline included, kept for the life of the process. A plain array: it
// needs no construction and brings no string instantiations into the static library's
// symbols.
constexpr char line[] = "someFunc\n";
constexpr std::streamsize lineSize = sizeof line - 1;  // without the terminating NUL

}  // namespace

extern "C" void someFunc() {
  // The standard streams may not be constructed yet when a caller's static initialiser
  // runs before this file's; an Init object guarantees they are.
  static const std::ios_base::Init streamsReady;
  // The line and its newline in one operation of the stream, so that calls from several
  // threads never split a line: synchronised with stdio, std::cout passes it on as one
  // write to stdout under stdout's lock. A newline rather than std::endl: the line stays
  // subject to the stream's buffering like any other.
  std::cout.write(line, lineSize);
}
