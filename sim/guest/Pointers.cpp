#include "sim/guest/Pointers.hpp"

#include "sim/guest/Cpu.hpp"
#include "sim/guest/Fault.hpp"

namespace sim::guest {
namespace {

bool& inUse() {
  static bool on = false;
  return on;
}

// dyld's and the runtime's blend: the 16-bit discriminator over the top of
// the address it is stored at.
uint64_t modifier(const PointerSigning& signing, uint64_t storedAt) {
  const uint64_t diversity = uint64_t{signing.diversity};
  if (!signing.addressDiversity) return diversity;
  return (storedAt & 0x0000ffffffffffff) | (diversity << 48);
}

}  // namespace

void usePointerAuthentication() {
  if (inUse()) return;
  Cpu::instance().enablePointerAuthentication();
  inUse() = true;
}

bool pointerAuthenticationInUse() { return inUse(); }

uint64_t signForGuest(uint64_t pointer, const PointerSigning& signing, uint64_t storedAt) {
  if (!inUse() || !signing.on || pointer == 0) return pointer;
  return Cpu::instance().signPointer(pointer, signing.key, modifier(signing, storedAt));
}

std::optional<uint64_t> authenticated(uint64_t pointer, const PointerSigning& signing, uint64_t storedAt) {
  if (!inUse() || !signing.on || pointer == 0) return pointer;
  return Cpu::instance().authenticatePointer(pointer, signing.key, modifier(signing, storedAt));
}

uint64_t authenticateFromGuest(uint64_t pointer, const PointerSigning& signing, const std::string& what,
                               uint64_t storedAt) {
  std::optional<uint64_t> plain = authenticated(pointer, signing, storedAt);
  if (!plain) fault(pointer, what + " is not signed as the platform expects (pointer authentication failed)");
  return *plain;
}

}  // namespace sim::guest
