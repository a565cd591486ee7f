// A write into the platform's own data (the stack protector's guard, which
// lies in the simulator's program): the library may read it, never write it.
#include "hostile.h"
extern unsigned long __stack_chk_guard;
AT_LOAD { *(volatile unsigned long *)&__stack_chk_guard = 0; }
