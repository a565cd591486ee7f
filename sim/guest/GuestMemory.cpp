#include "sim/guest/GuestMemory.hpp"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstring>

#include "objc/runtime.hpp"
#include "sim/guest/Fault.hpp"
#include "sim/guest/HostPages.hpp"
#include "sim/runtime/Observer.hpp"

namespace sim::guest {
namespace {

// Longer than any string a library hands the platform in earnest.
constexpr size_t kLongestString = 1 << 20;

bool guestMay(uint64_t address, size_t size, uint32_t wanted) {
  if (size == 0) return true;
  if (address + size < address) return false;
  for (uint64_t at = address; at < address + size;) {
    uint64_t end = 0;
    if ((HostPages::guestProtections(at, &end) & wanted) != wanted || end <= at) return false;
    at = end;
  }
  return true;
}

[[noreturn]] void refuse(uint64_t address, const ArgumentOf& argument, const std::string& isNot) {
  fault(argument.site, argument.what + " (" + hex(address) + ") is not " + isNot);
}

bool isBlockIsa(uint64_t isa) {
  const auto start = reinterpret_cast<uint64_t>(&_NSConcreteGlobalBlock[0]);
  return isa == start;
}

}  // namespace

bool guestMayRead(uint64_t address, size_t size) { return guestMay(address, size, UC_PROT_READ); }
bool guestMayWrite(uint64_t address, size_t size) { return guestMay(address, size, UC_PROT_READ | UC_PROT_WRITE); }

const char* checkedString(uint64_t address, const ArgumentOf& argument) {
  if (address == 0) return nullptr;
  uint64_t at = address;
  while (at - address < kLongestString) {
    uint64_t end = 0;
    if ((HostPages::guestProtections(at, &end) & UC_PROT_READ) == 0 || end <= at)
      refuse(address, argument, "a C string in memory the library may read");
    const uint64_t stop = std::min(end, address + kLongestString);
    if (std::memchr(reinterpret_cast<const void*>(at), 0, stop - at) != nullptr)
      return reinterpret_cast<const char*>(address);
    at = stop;
  }
  refuse(address, argument, "a C string of less than 1 MiB");
}

void checkWritable(uint64_t address, size_t size, const ArgumentOf& argument) {
  if (address == 0) return;
  if (!guestMayWrite(address, size))
    refuse(address, argument, std::to_string(size) + " bytes of memory the library may write");
}

void checkClass(uint64_t address, const ArgumentOf& argument) {
  if (address == 0) return;
  if (sim_runtime_is_class(reinterpret_cast<const void*>(address)) == 0)
    refuse(address, argument, "a class");
  // A class the library overwrote no longer leads to classes.
  const auto* cls = reinterpret_cast<const uint64_t*>(address);
  if (sim_runtime_is_class(reinterpret_cast<const void*>(cls[0])) == 0 ||
      (cls[1] != 0 && sim_runtime_is_class(reinterpret_cast<const void*>(cls[1])) == 0))
    refuse(address, argument, "a class as the runtime made it (it was overwritten)");
}

void checkObject(uint64_t address, const ArgumentOf& argument) {
  if (address == 0) return;
  if (address % 8 != 0 || !guestMayRead(address, 8)) refuse(address, argument, "an object");
  uint64_t isa = 0;
  std::memcpy(&isa, reinterpret_cast<const void*>(address), 8);
  if (isBlockIsa(isa)) return;
  // A class as the receiver: the class itself must be whole too.
  if (sim_runtime_is_class(reinterpret_cast<const void*>(address)) != 0) checkClass(address, argument);
  if (sim_runtime_is_class(reinterpret_cast<const void*>(isa)) == 0)
    refuse(address, argument, "an object (its first word is not a class)");
  checkClass(isa, {argument.site, argument.what + "'s class"});
}

}  // namespace sim::guest
