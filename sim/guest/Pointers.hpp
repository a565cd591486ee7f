#pragma once
// The one place where pointers handed to guest code would be signed for an
// arm64e process (fixups marked as authenticated, implementations and blocks
// the bridge hands out), and where the guest's would be authenticated. The CPU
// runs arm64e code as arm64 for now, so a signed pointer is the plain pointer;
// the keys and the check belong here when the CPU enforces them.
#include <cstdint>

namespace sim::guest {

// A code or data pointer the guest is handed (a fixup's target, a trap, an
// implementation), signed when `authenticated`.
inline uint64_t signForGuest(uint64_t pointer, bool authenticated) {
  (void)authenticated;
  return pointer;
}

// A code pointer the guest hands the host (an implementation, a block's
// invoke), checked and stripped of its signature.
inline uint64_t authenticateFromGuest(uint64_t pointer) { return pointer; }

}  // namespace sim::guest
