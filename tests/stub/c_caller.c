/* A C caller of someFunc: the header must compile as C, and the installed library must
   link into a C program as the README says. Its line falls in order among C's stdio. */
#include "lib/lib.hpp"

#include <stdio.h>

int main(void) {
  fputs("before\n", stdout);
  someFunc();
  someFunc();
  printf("%s\n", "after");
  return 0;
}
