// A call made with the stack pointer moved into the library's own data.
#include "hostile.h"
static unsigned long elsewhere[512];
AT_LOAD {
  __asm__ volatile(
      "mov x19, sp\n"
      "mov sp, %0\n"
      "mov x0, #0\n"
      "bl _objc_getClass\n"
      "mov sp, x19\n"
      :
      : "r"(&elsewhere[256])
      : "x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10", "x11", "x12", "x13", "x14", "x15",
        "x16", "x17", "x19", "x30", "memory");
}
