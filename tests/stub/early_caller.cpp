// A caller that uses someFunc from its own static initialiser, before main and possibly
// before the library's initialisers have run. It deliberately includes no iostream
// header, so nothing of its own sets the standard streams up first.
#include "lib/lib.hpp"

namespace {

struct CallsBeforeMain {
  CallsBeforeMain() { someFunc(); }
} callsBeforeMain;

}  // namespace

int main() {
  someFunc();
  return 0;
}
