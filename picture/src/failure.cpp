// How a failure of the platform ends the process: the program's name and the message on
// standard error, exit status 1.
#include "failure.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <GL/gl.h>

#if defined(__APPLE__)
#include <stdlib.h>  // getprogname
#else
#include <errno.h>  // program_invocation_short_name
#endif

namespace picture {

std::string_view programName() {
#if defined(__APPLE__)
    return getprogname();
#else
    return program_invocation_short_name;
#endif
}

void fail(std::string_view message) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::string line;
    line.reserve(programName().size() + message.size() + 3);
    line.append(programName()).append(": ").append(message).append("\n");
    // One write, so that the message is not interleaved with anything else.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    std::exit(1);
}

namespace {

// glGetError's codes in words; no GLU, whose gluErrorString would do the same.
std::string glErrorDescription(unsigned int error) {
    switch (error) {
    case GL_INVALID_ENUM: return "invalid enumerant";
    case GL_INVALID_VALUE: return "invalid value";
    case GL_INVALID_OPERATION: return "invalid operation";
    case GL_STACK_OVERFLOW: return "stack overflow";
    case GL_STACK_UNDERFLOW: return "stack underflow";
    case GL_OUT_OF_MEMORY: return "out of memory";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
    case GL_TABLE_TOO_LARGE: return "table too large";
    default: break;
    }
    char code[32];
    std::snprintf(code, sizeof code, "unknown error 0x%04X", error);
    return code;
}

}  // namespace

std::optional<std::string> glErrorFailure(unsigned int error, DrawPhase phase) {
    switch (error) {
    case GL_NO_ERROR:
    // Tolerated: it leaves OpenGL's state as it was, so the frame is still drawn as described.
    case GL_INVALID_OPERATION:
        return std::nullopt;
    case GL_STACK_OVERFLOW:
        // The one error a picture itself can cause: transformations nested deeper than the
        // matrix stack.
        return "the picture nests more transformations (translate, rotate, scale) than this "
               "OpenGL implementation supports.\n"
               "OpenGL guarantees a depth of at least 32 nested transformations;\n"
               "reduce the nesting of transformations in the picture.";
    default:
        return std::string("internal OpenGL error, found ") +
               (phase == DrawPhase::Before ? "before" : "after") + " drawing the picture:\n" +
               glErrorDescription(error);
    }
}

}  // namespace picture
