#pragma once
// The emulated AArch64 CPU, one per process. Guest memory is host memory at the
// same address (identity mapping), so a pointer means the same on both sides:
// the guest reads and writes the simulated objects where they are, and the host
// reads guest data directly.
//
// Host functions the guest may call are traps: a slot holding `svc #0; ret` in a
// page of our own. The CPU stops at the `svc`, the trap's handler reads the
// arguments from the registers, does the call on the host and writes the
// result back; the `ret` then returns to the guest caller. A handler may instead
// jump elsewhere (a message whose implementation is guest code is entered
// directly). Calls from the host into the guest start the CPU again, nested
// inside a handler when the guest called the host first, to any depth. The
// guest runs on the thread that calls it, one call at a time, as the simulated
// process runs its main thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sim/guest/Frame.hpp"

struct uc_struct;

namespace sim::guest {

class Cpu {
 public:
  using TrapHandler = std::function<void(Cpu&)>;

  static Cpu& instance();

  // Makes host memory at [address, address + size) guest memory at the same
  // address. Page-aligned; protections are UC_PROT_* bits.
  void map(uint64_t address, size_t size, uint32_t protections);

  // A guest-callable address that runs `handler` on the host. `name` is what a
  // fault inside it reports.
  uint64_t addTrap(std::string name, TrapHandler handler);
  bool isTrap(uint64_t address) const;

  // Runs guest code at `function` with `frame`'s arguments; on return `frame`
  // holds the results (x0, x1, v0-v3). `what` says what the call is for; by
  // default, running that function for the host.
  void call(uint64_t function, Frame& frame, const std::string& what = {});

  // Pointer authentication as an arm64e process has it: keys set and the
  // instructions enabled for keys IA, IB, DA and DB (until then they leave
  // pointers as they are, as on arm64). Signing and authenticating for the
  // host run the CPU's own instruction, so both sides agree bit for bit.
  void enablePointerAuthentication();
  uint64_t signPointer(uint64_t pointer, int key, uint64_t modifier);
  // The plain pointer, or nothing when the signature does not match.
  std::optional<uint64_t> authenticatePointer(uint64_t pointer, int key, uint64_t modifier);

  // Inside a trap handler: the caller's arguments, and writing its results.
  Frame argumentsAtTrap();
  void returnFromTrap(const Frame& results);
  // Inside a trap handler: continue at `address` with the registers as they are
  // (after the x0 given), in place of returning to the caller.
  void jump(uint64_t address, uint64_t x0);
  // Inside a trap handler: the guest instruction that called it.
  uint64_t callSite();

 private:
  Cpu();
  void onTrap(uint64_t pc);
  friend struct CpuHooks;

  // What the innermost call is doing, for a fault's line: a call into the
  // guest (`what`, or running `address` for the host), or a trap called from
  // `address`; described only when a fault needs it.
  struct Activity {
    std::string what;
    size_t trap = SIZE_MAX;
    uint64_t address = 0;
  };
  std::string activity() const;
  void checkStackPointer(uint64_t site);

  uint64_t runSnippet(size_t instruction, uint64_t x0, uint64_t x1);

  uc_struct* uc_ = nullptr;
  uint64_t snippets_ = 0;
  uint64_t trapBase_ = 0;
  size_t trapCount_ = 0;
  uint64_t stackTop_ = 0;
  int depth_ = 0;
  Activity activity_;
};

}  // namespace sim::guest
