// The one operation of the Lib library.
#include "lib/lib.hpp"

#include <iostream>

namespace {

// A constant of the library, kept for the life of the process. A plain array: it needs no
// construction and brings no string instantiations into the static library's symbols.
constexpr char lineText[] = "someFunc";

}  // namespace

extern "C" void someFunc() {
  // The standard streams may not be constructed yet when a caller's static initialiser
  // runs before this file's; an Init object guarantees they are.
  static const std::ios_base::Init streamsReady;
  // '\n', not std::endl: the line stays subject to the stream's buffering like any other.
  std::cout << lineText << '\n';
}
