// A small caller of someFunc, linked once against each form of Lib. The test runs it as
// a child process in the scenario named by its first argument and checks what it writes
// to standard output, what it reports on standard error and its exit status.
#include "lib/lib.hpp"
#include "read_available.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// What the caller sees of the standard-output stream's error state.
void reportState(const char* when) {
  std::fprintf(stderr, "%s: bad=%d ferror=%d\n", when, std::cout.bad() ? 1 : 0,
               std::ferror(stdout) != 0 ? 1 : 0);
}

// Puts a pipe of our own under standard output, so that we can see when bytes reach
// the file descriptor. A pipe keeps stdout fully buffered.
int stdoutIntoOwnPipe() {
  int ends[2];
  if (pipe2(ends, O_NONBLOCK) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) {
    std::perror("pipe");
    return -1;
  }
  close(ends[1]);
  return ends[0];
}

int heldInBuffer() {
  const int readEnd = stdoutIntoOwnPipe();
  if (readEnd < 0) return 2;
  someFunc();
  const std::string early = readAvailable(readEnd);
  if (!early.empty()) {
    std::fprintf(stderr, "reached the file before a flush: '%s'\n", early.c_str());
    return 1;
  }
  std::cout.flush();
  const std::string flushed = readAvailable(readEnd);
  if (flushed != "someFunc\n") {
    std::fprintf(stderr, "after the flush the file holds '%s'\n", flushed.c_str());
    return 1;
  }
  return 0;
}

// Many threads calling at once: each call's line must reach stdout whole, never split
// by another thread's write.
void fromManyThreads() {
  constexpr int threads = 16;
  constexpr int callsEach = 10'000;
  std::vector<std::thread> callers;
  for (int t = 0; t < threads; ++t) {
    callers.emplace_back([] {
      for (int i = 0; i < callsEach; ++i) someFunc();
    });
  }
  for (std::thread& caller : callers) caller.join();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "twice") {
    someFunc();
    someFunc();
  } else if (mode == "around-cout") {
    std::cout << "before\n";
    someFunc();
    std::cout << "after\n";
  } else if (mode == "around-stdio") {
    std::fputs("before\n", stdout);
    someFunc();
    std::fputs("after\n", stdout);
  } else if (mode == "around-unsynced-cout") {
    // std::cout with a buffer of its own, apart from C's stdout.
    std::ios::sync_with_stdio(false);
    std::cout << "before\n";
    someFunc();
    std::cout << "after\n";
  } else if (mode == "held-in-buffer") {
    return heldInBuffer();
  } else if (mode == "flush") {
    someFunc();
    someFunc();
    std::cout.flush();
    reportState("after flush");
  } else if (mode == "close-then-flush") {
    close(STDOUT_FILENO);
    someFunc();
    someFunc();
    std::cout.flush();
    reportState("after flush");
  } else if (mode == "unbuffered") {
    // With stdout unbuffered the write, and so its failure, happens inside the call.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    someFunc();
    reportState("after call");
  } else if (mode == "throwing") {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::cout.exceptions(std::ios::badbit);
    try {
      someFunc();
      std::fputs("returned normally\n", stderr);
    } catch (const std::ios_base::failure&) {
      std::fputs("caught std::ios_base::failure\n", stderr);
    }
  } else if (mode == "threads") {
    fromManyThreads();
  } else if (mode == "where") {
    // The file someFunc was loaded from: libLib.so, or this program when linked statically.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&someFunc), &info) == 0 || info.dli_fname == nullptr) {
      std::fputs("dladdr found no file\n", stderr);
      return 1;
    }
    const char* slash = std::strrchr(info.dli_fname, '/');
    std::cout << (slash != nullptr ? slash + 1 : info.dli_fname) << '\n';
  } else {
    std::fprintf(stderr, "unknown scenario '%s'\n", argv[argc > 1 ? 1 : 0]);
    return 2;
  }
  return 0;
}
