// The way a failure of the platform ends the process.
#pragma once

#include <string_view>

namespace picture {

// The program's name as the failure messages give it: the last path component of the name
// under which it was started.
std::string_view programName();

// Flushes standard output and standard error, writes "<program>: <message>" and a newline to
// standard error, and exits with status 1.
[[noreturn]] void fail(std::string_view message);

}  // namespace picture
