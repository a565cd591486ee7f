// A CoreFoundation object at an address where nothing is mapped: the host
// faults inside the call, and the call is reported.
#include "hostile.h"
long CFStringGetLength(const void *string);
AT_LOAD { CFStringGetLength((const void *)0x123456789000); }
