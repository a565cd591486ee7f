// A message to memory of the library's own that is not an object.
#include "hostile.h"
static unsigned long notAnObject[4] = {0x4141414141414141, 1, 2, 3};
AT_LOAD { ((void (*)(void *, SEL))objc_msgSend)(notAnObject, sel_registerName("description")); }
