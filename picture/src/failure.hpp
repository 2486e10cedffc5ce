// The way a failure of the platform ends the process, and the messages of those failures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace picture {

// The program's name as the failure messages give it: the last path component of the name
// under which it was started.
std::string_view programName();

// Flushes standard output and standard error, writes "<program>: <message>" and a newline to
// standard error, and exits with status 1.
[[noreturn]] void fail(std::string_view message);

// When the backend polled OpenGL's errors: before or after the picture was drawn.
enum class DrawPhase : std::uint8_t { Before, After };

// What an OpenGL error (a glGetError code) found around the drawing of a picture means: nothing
// for an error that is tolerated (an invalid operation), else the message to fail with.
std::optional<std::string> glErrorFailure(unsigned int error, DrawPhase phase);

}  // namespace picture
