// The one operation of the Lib library.
#include "lib/lib.hpp"

#include <iostream>
#include <string>

namespace {

// Made on the first call and kept for the life of the process.
const std::string& lineText() {
  static const std::string text{"someFunc"};
  return text;
}

}  // namespace

extern "C" void someFunc() {
  // The standard streams may not be constructed yet when a caller's static initialiser
  // runs before this file's; an Init object guarantees they are.
  static const std::ios_base::Init streamsReady;
  // '\n', not std::endl: the line stays subject to the stream's buffering like any other.
  std::cout << lineText() << '\n';
}
