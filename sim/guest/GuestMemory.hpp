#pragma once
// Checks on what the library hands the host, made before the host uses it, as
// the phone's own code would fault on it: a C string, a buffer, an object or a
// class that is not memory the library may use is a guest fault naming the
// call, the argument and the address (see HostPages.hpp for what the library
// may read and write).
#include <cstddef>
#include <cstdint>
#include <string>

namespace sim::guest {

bool guestMayRead(uint64_t address, size_t size);
bool guestMayWrite(uint64_t address, size_t size);

// Where the fault is reported and what it names: the call site, and e.g.
// "objc_getClass's argument 1".
struct ArgumentOf {
  uint64_t site;
  std::string what;
};

// The C string at `address` (null passes), ending within readable memory.
const char* checkedString(uint64_t address, const ArgumentOf& argument);
// `size` bytes the host is to write at `address` (null passes).
void checkWritable(uint64_t address, size_t size, const ArgumentOf& argument);
// An object (null passes): readable, and its class one the runtime made.
void checkObject(uint64_t address, const ArgumentOf& argument);
// A class or metaclass the runtime made (null passes).
void checkClass(uint64_t address, const ArgumentOf& argument);

}  // namespace sim::guest
