// Lib seen from outside: a caller linked against each form of the library runs as a
// child process in each scenario; the symbols each library file exports; what
// `cmake --install` puts where.
#include "read_available.hpp"
#include "stub_paths.hpp"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Closes its file descriptor when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    reset();
    fd_ = std::exchange(other.fd_, -1);
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct Pipe {
  Fd read;
  Fd write;
};

Pipe makePipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::strerror(errno));
  return {Fd(ends[0]), Fd(ends[1])};
}

// Where the child's standard output goes.
enum class Stdout { pipe, closed, full };

struct Outcome {
  std::string out;
  std::string err;
  int waitStatus = 0;
  std::string stdinLeft;  // what the child left unread of its standard input
};

std::string describe(int waitStatus) {
  if (WIFEXITED(waitStatus)) return "exit status " + std::to_string(WEXITSTATUS(waitStatus));
  if (WIFSIGNALED(waitStatus)) return "killed by signal " + std::to_string(WTERMSIG(waitStatus));
  return "wait status " + std::to_string(waitStatus);
}

// Runs a program to its end with the given input on standard input, collecting its
// standard output (when it goes to a pipe) and standard error.
Outcome runProgram(const std::vector<std::string>& args, Stdout where = Stdout::pipe,
        const std::string& input = "input line\n") {
  Pipe in = makePipe();
  Pipe out = makePipe();
  Pipe err = makePipe();
  if (write(in.write.get(), input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
    throw std::runtime_error("could not fill the input pipe");
  }
  in.write.reset();

  std::unique_ptr<posix_spawn_file_actions_t, void (*)(posix_spawn_file_actions_t*)> actions(
      new posix_spawn_file_actions_t, [](posix_spawn_file_actions_t* a) {
        posix_spawn_file_actions_destroy(a);
        delete a;
      });
  posix_spawn_file_actions_init(actions.get());
  posix_spawn_file_actions_adddup2(actions.get(), in.read.get(), STDIN_FILENO);
  switch (where) {
    case Stdout::pipe:
      posix_spawn_file_actions_adddup2(actions.get(), out.write.get(), STDOUT_FILENO);
      break;
    case Stdout::closed:
      posix_spawn_file_actions_addclose(actions.get(), STDOUT_FILENO);
      break;
    case Stdout::full:
      posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
      break;
  }
  posix_spawn_file_actions_adddup2(actions.get(), err.write.get(), STDERR_FILENO);

  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
  if (spawned != 0) throw std::runtime_error(args[0] + ": " + std::strerror(spawned));
  out.write.reset();
  err.write.reset();

  // Read both streams until the child closes them, so that neither can fill up and stall it.
  Outcome result;
  pollfd fds[2] = {{out.read.get(), POLLIN, 0}, {err.read.get(), POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::strerror(errno));
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  while (waitpid(pid, &result.waitStatus, 0) < 0 && errno == EINTR) {
  }
  fcntl(in.read.get(), F_SETFL, O_NONBLOCK);
  result.stdinLeft = readAvailable(in.read.get());
  return result;
}

// The two forms of the library, each with its caller and the file someFunc comes from.
struct Form {
  const char* name;
  const char* child;         // the caller of child.cpp
  const char* earlyCaller;   // the caller of early_caller.cpp
  std::string someFuncFile;  // where that caller finds someFunc
};

void PrintTo(const Form& form, std::ostream* os) { *os << form.name; }

std::vector<Form> forms() {
  return {{"shared", stubpaths::childShared, stubpaths::earlyShared, "libLib.so"},
          {"static", stubpaths::childStatic, stubpaths::earlyStatic,
           fs::path(stubpaths::childStatic).filename().string()}};
}

class LibForm : public testing::TestWithParam<Form> {};

TEST_P(LibForm, SomeFuncComesFromThisForm) {
  const Outcome r = runProgram({GetParam().child, "where"});
  EXPECT_EQ(describe(r.waitStatus), "exit status 0") << r.err;
  EXPECT_EQ(r.out, GetParam().someFuncFile + "\n");
}

// Linked statically, the caller's initialiser runs before the library's own.
TEST_P(LibForm, CallableFromStaticInitialiser) {
  const Outcome r = runProgram({GetParam().earlyCaller});
  EXPECT_EQ(describe(r.waitStatus), "exit status 0");
  EXPECT_EQ(r.out, "someFunc\nsomeFunc\n");
  EXPECT_EQ(r.err, "");
}

// What a run of many whole "someFunc" lines came out as.
struct LineCount {
  int lines = 0;
  int bad = 0;           // lines that are not exactly "someFunc"
  std::string firstBad;  // the first of them, for the failure message
  bool endsInNewline = true;
};

LineCount countSomeFuncLines(const std::string& out) {
  LineCount count;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) {
      count.endsInNewline = false;
      end = out.size();
    }
    const std::string_view line(out.data() + start, end - start);
    ++count.lines;
    if (line != "someFunc") {
      if (count.bad == 0) count.firstBad = line;
      ++count.bad;
    }
    start = end + 1;
  }
  return count;
}

// 16 threads of 10,000 calls each (see child.cpp): every call is one whole line.
TEST_P(LibForm, ConcurrentCallsNeverSplitALine) {
  const Outcome r = runProgram({GetParam().child, "threads"});
  EXPECT_EQ(describe(r.waitStatus), "exit status 0");
  EXPECT_EQ(r.err, "");
  const LineCount count = countSomeFuncLines(r.out);
  EXPECT_EQ(count.lines, 160'000);
  EXPECT_EQ(count.bad, 0) << "first bad line: '" << count.firstBad << "'";
  EXPECT_TRUE(count.endsInNewline);
}

INSTANTIATE_TEST_SUITE_P(Stub, LibForm, testing::ValuesIn(forms()),
                         [](const auto& p) { return std::string(p.param.name); });

// A scenario the caller plays (see child.cpp), where its standard output goes, and what
// must come out. Every scenario ends with exit status 0 and reads nothing.
struct Scenario {
  const char* name;
  const char* mode;
  Stdout where;
  const char* out;
  const char* err;
};

void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

const Scenario scenarios[] = {
    {"TwoCallsTwoLines", "twice", Stdout::pipe, "someFunc\nsomeFunc\n", ""},
    {"InOrderAmongCout", "around-cout", Stdout::pipe, "before\nsomeFunc\nafter\n", ""},
    {"InOrderAmongStdio", "around-stdio", Stdout::pipe, "before\nsomeFunc\nafter\n", ""},
    {"InOrderAmongUnsyncedCout", "around-unsynced-cout", Stdout::pipe,
     "before\nsomeFunc\nafter\n", ""},
    // The child checks itself that nothing reaches the file before it flushes.
    {"HeldInBufferUntilFlush", "held-in-buffer", Stdout::pipe, "", ""},
    {"FlushSucceeds", "flush", Stdout::pipe, "someFunc\nsomeFunc\n",
     "after flush: bad=0 ferror=0\n"},
    {"ClosedByCallerFailsAtFlush", "close-then-flush", Stdout::pipe, "",
     "after flush: bad=1 ferror=1\n"},
    {"StartedClosedFailsAtFlush", "flush", Stdout::closed, "", "after flush: bad=1 ferror=1\n"},
    {"FullDeviceFailsAtFlush", "flush", Stdout::full, "", "after flush: bad=1 ferror=1\n"},
    {"UnbufferedClosedFailsInCall", "unbuffered", Stdout::closed, "",
     "after call: bad=1 ferror=1\n"},
    {"UnbufferedClosedThrowsWhenAsked", "throwing", Stdout::closed, "",
     "caught std::ios_base::failure\n"},
};

class LibCaller : public testing::TestWithParam<std::tuple<Form, Scenario>> {};

TEST_P(LibCaller, WritesItsLineThroughStandardOutput) {
  const auto& [form, scenario] = GetParam();
  const Outcome r = runProgram({form.child, scenario.mode}, scenario.where);
  EXPECT_EQ(describe(r.waitStatus), "exit status 0");
  EXPECT_EQ(r.out, scenario.out);
  EXPECT_EQ(r.err, scenario.err);
  EXPECT_EQ(r.stdinLeft, "input line\n") << "the caller's standard input was read";
}

INSTANTIATE_TEST_SUITE_P(Stub, LibCaller,
                         testing::Combine(testing::ValuesIn(forms()),
                                          testing::ValuesIn(scenarios)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + "_" +
                                  std::get<1>(p.param).name;
                         });

// The symbols a library file defines for its users, as nm lists them.
struct SymbolListing {
  const char* name;
  const char* file;
  const char* listOption;  // the dynamic table of the shared library, the globals of the archive
};

void PrintTo(const SymbolListing& listing, std::ostream* os) { *os << listing.name; }

struct Symbol {
  char type;
  std::string name;
};

std::string demangle(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(
      abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
  return status == 0 && text ? std::string(text.get()) : name;
}

// Weak definitions the compiler emits on behalf of the C++ runtime (instantiated library
// templates, the reference to the exception personality routine); any user gets its own.
// Judged by the mangled name, whose scope comes first (a demangled function template starts
// with its return type): namespace std (St, or an abbreviation such as Sa for std::allocator)
// or __gnu_cxx, possibly behind N (nested) and K (const).
bool belongsToRuntime(const Symbol& s) {
  if (s.type != 'W' && s.type != 'V' && s.type != 'w' && s.type != 'v') return false;
  if (s.name == "DW.ref.__gxx_personality_v0") return true;
  std::string_view n = s.name;
  if (!n.starts_with("_Z")) return false;
  n.remove_prefix(2);
  if (n.starts_with("N")) n.remove_prefix(1);
  if (n.starts_with("K")) n.remove_prefix(1);
  const bool stdScope = n.size() >= 2 && n[0] == 'S' && (n[1] == 't' || (n[1] >= 'a' && n[1] <= 'z'));
  return stdScope || n.starts_with("9__gnu_cxx");
}

class LibSymbols : public testing::TestWithParam<SymbolListing> {};

TEST_P(LibSymbols, ExportSomeFuncAndNothingElseOfOurs) {
  const Outcome r = runProgram({stubpaths::nm, GetParam().listOption, "--defined-only", GetParam().file});
  ASSERT_EQ(describe(r.waitStatus), "exit status 0") << r.err;
  std::vector<Symbol> symbols;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name && type.size() == 1) symbols.push_back({type[0], name});
  }
  int someFuncs = 0;
  for (const Symbol& s : symbols) {
    if (s.name == "someFunc") {
      ++someFuncs;
      EXPECT_EQ(s.type, 'T') << "someFunc is not a global function";
    } else {
      EXPECT_TRUE(belongsToRuntime(s)) << "also exported: " << s.type << " " << demangle(s.name);
    }
  }
  EXPECT_EQ(someFuncs, 1) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Stub, LibSymbols,
                         testing::Values(SymbolListing{"shared", stubpaths::libShared, "-D"},
                                         SymbolListing{"static", stubpaths::libStatic, "-g"}),
                         [](const auto& p) { return std::string(p.param.name); });

// A fresh directory, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quorlane-lib-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error(std::strerror(errno));
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Installs Lib from this build, as README.md says: cmake --install with the Lib component.
Outcome installLib(const fs::path& prefix) {
  return runProgram({stubpaths::cmake, "--install", stubpaths::buildDir, "--component", "Lib",
                     "--prefix", prefix.string()});
}

TEST(LibInstall, PutsBothLibrariesAndTheHeaderUnderThePrefix) {
  const TempDir prefix;
  const Outcome r = installLib(prefix.path());
  ASSERT_EQ(describe(r.waitStatus), "exit status 0") << r.out << r.err;

  const fs::path libDir = fs::path(stubpaths::libDir);
  const fs::path header = fs::path(stubpaths::includeDir) / "lib" / "lib.hpp";
  std::set<fs::path> installed;
  for (const auto& entry : fs::recursive_directory_iterator(prefix.path())) {
    if (!entry.is_directory()) installed.insert(fs::relative(entry.path(), prefix.path()));
  }
  EXPECT_EQ(installed, (std::set<fs::path>{libDir / "libLib.so", libDir / "libLib.a", header}));
  EXPECT_EQ(contents(prefix.path() / header), contents(stubpaths::header));

  // The installed shared library loads on its own and offers someFunc by that name.
  const std::string installedShared = (prefix.path() / libDir / "libLib.so").string();
  void* handle = dlopen(installedShared.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  EXPECT_NE(dlsym(handle, "someFunc"), nullptr);
  dlclose(handle);
}

// How a C program links each installed form: the command lines of README.md's "Using Lib
// from C or C++", after `cc prog.c`, given the installed include and library folders.
struct CLink {
  const char* name;
  std::vector<std::string> (*args)(const std::string& include, const std::string& lib);
};

void PrintTo(const CLink& link, std::ostream* os) { *os << link.name; }

const CLink cLinks[] = {
    {"shared",
     [](const std::string& include, const std::string& lib) -> std::vector<std::string> {
       return {"-I" + include, "-L" + lib, "-lLib", "-Wl,-rpath," + lib};
     }},
    // The archive brings no C++ runtime of its own: the C program has to ask for it.
    {"static",
     [](const std::string& include, const std::string& lib) -> std::vector<std::string> {
       return {"-I" + include, lib + "/libLib.a", "-lstdc++"};
     }},
};

// A C program (c_caller.c) built against a fresh install, in strict C99 with warnings as
// errors, so that the header is C as well as C++ (and declares a prototype, not an
// old-style declaration that C would accept unchecked).
class LibFromC : public testing::TestWithParam<CLink> {
 protected:
  void SetUp() override {
    const Outcome r = installLib(prefix_.path());
    ASSERT_EQ(describe(r.waitStatus), "exit status 0") << r.out << r.err;
  }

  // The compiler's command line for the given output program.
  std::vector<std::string> compileCommand(const fs::path& program) const {
    std::vector<std::string> command = {stubpaths::cCompiler, "-std=c99", "-Wall", "-Wextra",
                                        "-pedantic", "-Wstrict-prototypes", "-Werror"};
    // A library built with sanitizers needs their runtimes in the program too.
    std::istringstream sanitizers(stubpaths::sanitizerFlags);
    for (std::string flag; sanitizers >> flag;) command.push_back(flag);
    command.push_back(stubpaths::cCaller);
    for (std::string& arg : GetParam().args((prefix_.path() / stubpaths::includeDir).string(),
                                            (prefix_.path() / stubpaths::libDir).string())) {
      command.push_back(std::move(arg));
    }
    command.insert(command.end(), {"-o", program.string()});
    return command;
  }

  TempDir prefix_;
};

TEST_P(LibFromC, CallerCompilesLinksAndRuns) {
  const fs::path program = prefix_.path() / "c_caller";
  const Outcome compiled = runProgram(compileCommand(program));
  ASSERT_EQ(describe(compiled.waitStatus), "exit status 0") << compiled.out << compiled.err;
  EXPECT_EQ(compiled.err, "");

  const Outcome r = runProgram({program.string()});
  EXPECT_EQ(describe(r.waitStatus), "exit status 0");
  EXPECT_EQ(r.out, "before\nsomeFunc\nsomeFunc\nafter\n");
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Stub, LibFromC, testing::ValuesIn(cLinks),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
