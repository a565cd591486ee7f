// A class name at an address where nothing is mapped.
#include "hostile.h"
AT_LOAD { objc_getClass((const char *)0x10); }
