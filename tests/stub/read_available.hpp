// Reading what a non-blocking pipe holds right now, shared by the test and its callers.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <string>

// Everything that can be read from fd without waiting (fd must be non-blocking).
inline std::string readAvailable(int fd) {
  std::string got;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return got;
    got.append(buffer, static_cast<std::size_t>(n));
  }
}
