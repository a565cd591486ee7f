// snprintf into a buffer at an address where nothing readable is mapped (the
// sanitizers keep this range inaccessible too).
#include "hostile.h"
AT_LOAD { snprintf((char *)0x10000000000, 64, "%d", 7); }
