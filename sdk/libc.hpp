#pragma once
// The few C library functions the library calls, declared by us: on the device
// they come from the system library, in the simulator from the host's libc.
#include <cstddef>

extern "C" {
int snprintf(char* buffer, size_t size, const char* format, ...);
double trunc(double value);
int strcmp(const char* a, const char* b);
}
