// snprintf into a buffer at an address where nothing is mapped.
#include "hostile.h"
AT_LOAD { snprintf((char *)0x100000000000, 64, "%d", 7); }
