// The emulated CPU's pointer authentication. Unicorn's CPU model "max" carries
// the architecture's pointer authentication (QARMA), which stays off until the
// keys and the enable bits are set; here they are set as an arm64e process has
// them. Host-side signing runs the CPU's own pac*/aut* instruction on a tiny
// snippet, so a pointer the host signs is the one the guest's code would make.
//
// With the keys on, a failed aut* leaves an error code in bits 61-62 of the
// pointer (no FPAC on this CPU); the branch or load that then uses it faults
// at that non-canonical address, which Cpu::call reports as an
// authentication failure.
#include <sys/mman.h>
#include <unicorn/unicorn.h>

#include <random>

#include "sim/guest/Cpu.hpp"
#include "sim/guest/Fault.hpp"

namespace sim::guest {
namespace {

// System registers by (op0, op1, CRn, CRm, op2), from the architecture.
struct SystemRegister {
  uint32_t op0, op1, crn, crm, op2;
};
constexpr SystemRegister kScrEl3{3, 6, 1, 1, 0};
constexpr SystemRegister kHcrEl2{3, 4, 1, 1, 0};
constexpr SystemRegister kSctlrEl1{3, 0, 1, 0, 0};
constexpr SystemRegister kTcrEl1{3, 0, 2, 0, 2};
// APIAKeyLo_EL1 .. APDBKeyHi_EL1: CRm 1 for IA/IB, 2 for DA/DB; op2 0-3.
constexpr uint32_t kKeyCrn = 2;

// SCR_EL3: non-secure, EL1 in AArch64, keys and instructions not trapped.
constexpr uint64_t kScrBits = (1u << 0) | (1u << 10) | (1u << 16) | (1u << 17);
// HCR_EL2: keys and instructions not trapped.
constexpr uint64_t kHcrBits = (uint64_t{1} << 40) | (uint64_t{1} << 41);
// SCTLR_EL1: EnIA, EnIB, EnDA, EnDB.
constexpr uint64_t kSctlrBits = (uint64_t{1} << 31) | (uint64_t{1} << 30) | (uint64_t{1} << 27) | (uint64_t{1} << 13);
// TCR_EL1.T0SZ: a 47-bit address space, which holds every host address, so
// signatures sit in bits 47-54 and 56-63.
constexpr uint64_t kAddressBits = 47;

uint32_t msr(const SystemRegister& r, uint32_t rt) {
  return 0xd5000000u | r.op0 << 19 | r.op1 << 16 | r.crn << 12 | r.crm << 8 | r.op2 << 5 | rt;
}
constexpr uint32_t kIsb = 0xd5033fdf;
constexpr uint32_t kRet = 0xd65f03c0;
// pacia, pacib, pacda, pacdb x0, x1, then autia .. autdb x0, x1; each followed
// by a return.
constexpr uint32_t kPac = 0xdac10020;
constexpr uint32_t kAut = 0xdac11020;
constexpr size_t kSetup = 0;
constexpr size_t kSign = 4;
constexpr size_t kAuthenticate = 12;
constexpr size_t kSnippetPage = 0x1000;

uint64_t readSystem(uc_engine* uc, const SystemRegister& r) {
  uc_arm64_cp_reg reg{r.crn, r.crm, r.op0, r.op1, r.op2, 0};
  uc_reg_read(uc, UC_ARM64_REG_CP_REG, &reg);
  return reg.val;
}

bool writeSystem(uc_engine* uc, const SystemRegister& r, uint64_t value) {
  uc_arm64_cp_reg reg{r.crn, r.crm, r.op0, r.op1, r.op2, value};
  return uc_reg_write(uc, UC_ARM64_REG_CP_REG, &reg) == UC_ERR_OK;
}

}  // namespace

void Cpu::enablePointerAuthentication() {
  if (snippets_ != 0) return;
  void* page = mmap(nullptr, kSnippetPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) fault(0, "no memory for the CPU's pointer authentication");
  auto* code = static_cast<uint32_t*>(page);
  code[kSetup] = msr(kSctlrEl1, 0);
  code[kSetup + 1] = msr(kTcrEl1, 1);
  code[kSetup + 2] = kIsb;
  code[kSetup + 3] = kRet;
  for (uint32_t key = 0; key < 4; ++key) {
    code[kSign + 2 * key] = kPac | key << 10;
    code[kAuthenticate + 2 * key] = kAut | key << 10;
    code[kSign + 2 * key + 1] = code[kAuthenticate + 2 * key + 1] = kRet;
  }
  snippets_ = reinterpret_cast<uint64_t>(page);
  map(snippets_, kSnippetPage, UC_PROT_READ | UC_PROT_EXEC);

  // Fresh keys each run, as each process on the phone has its own.
  std::random_device random;
  auto keyHalf = [&random] { return uint64_t{random()} << 32 | random(); };
  bool written = writeSystem(uc_, kScrEl3, readSystem(uc_, kScrEl3) | kScrBits) &&
                 writeSystem(uc_, kHcrEl2, readSystem(uc_, kHcrEl2) | kHcrBits);
  for (uint32_t crm = 1; crm <= 2; ++crm)
    for (uint32_t op2 = 0; op2 < 4; ++op2) written = written && writeSystem(uc_, {3, 0, kKeyCrn, crm, op2}, keyHalf());
  if (!written) fault(0, "the CPU emulator would not take pointer authentication keys");
  const uint64_t tcr = (readSystem(uc_, kTcrEl1) & ~uint64_t{0x3f}) | (64 - kAddressBits);
  // The control registers are written by the CPU itself, so that it takes
  // them into account for the code it runs next.
  runSnippet(kSetup, readSystem(uc_, kSctlrEl1) | kSctlrBits, tcr);
}

uint64_t Cpu::signPointer(uint64_t pointer, int key, uint64_t modifier) {
  if (snippets_ == 0) return pointer;
  return runSnippet(kSign + 2 * static_cast<size_t>(key & 3), pointer, modifier);
}

std::optional<uint64_t> Cpu::authenticatePointer(uint64_t pointer, int key, uint64_t modifier) {
  if (snippets_ == 0) return pointer;
  const uint64_t plain = runSnippet(kAuthenticate + 2 * static_cast<size_t>(key & 3), pointer, modifier);
  if ((plain >> kAddressBits) != 0) return std::nullopt;
  return plain;
}

// Run as any call into the guest, so that it nests inside a trap handler as
// those do (Unicorn's stop address is the same for all of them).
uint64_t Cpu::runSnippet(size_t instruction, uint64_t x0, uint64_t x1) {
  Frame frame;
  frame.x[0] = x0;
  frame.x[1] = x1;
  call(snippets_ + 4 * instruction, frame, "signing or authenticating a pointer for the host");
  return frame.x[0];
}

}  // namespace sim::guest
