#include "sim/guest/Cpu.hpp"

#include <sys/mman.h>
#include <unicorn/unicorn.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "sim/guest/Fault.hpp"
#include "sim/guest/HostFaultGuard.hpp"
#include "sim/guest/HostPages.hpp"
#include "sim/guest/Images.hpp"
#include "sim/guest/Pointers.hpp"

namespace sim::guest {
namespace {

constexpr size_t kTrapSlots = 4096;
constexpr size_t kTrapSlotSize = 8;
constexpr size_t kTrapRegion = kTrapSlots * kTrapSlotSize + 0x1000;
constexpr uint32_t kSvc0 = 0xd4000001;
constexpr uint32_t kRet = 0xd65f03c0;
constexpr size_t kStackSize = 8 << 20;
constexpr uint64_t kGuard = 0x4000;
// Darwin's arm64 red zone: leaf code may use 128 bytes below sp.
constexpr uint64_t kRedZone = 128;
// Exception numbers the CPU reports.
constexpr uint32_t kSupervisorCall = 2;
constexpr uint32_t kUndefined = 1;
constexpr uint32_t kBreakpoint = 7;

void* hostMemory(size_t size) {
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

struct TrapSlot {
  std::string name;
  Cpu::TrapHandler handler;
};

std::vector<TrapSlot>& traps() {
  static auto* slots = new std::vector<TrapSlot>;
  return *slots;
}

HostPages& hostPages() {
  static auto* pages = new HostPages;
  return *pages;
}

// The last invalid access, for the fault line.
struct Access {
  uint64_t address = 0;
  int size = 0;
  uc_mem_type type = UC_MEM_READ;
} lastAccess;

const char* accessVerb(uc_mem_type type) {
  switch (type) {
    case UC_MEM_WRITE_UNMAPPED:
    case UC_MEM_WRITE_PROT: return "writing";
    case UC_MEM_FETCH_UNMAPPED:
    case UC_MEM_FETCH_PROT: return "branching to";
    default: return "reading";
  }
}

constexpr std::array<int, 8> kXRegisters = {UC_ARM64_REG_X0, UC_ARM64_REG_X1, UC_ARM64_REG_X2, UC_ARM64_REG_X3,
                                            UC_ARM64_REG_X4, UC_ARM64_REG_X5, UC_ARM64_REG_X6, UC_ARM64_REG_X7};
constexpr std::array<int, 8> kQRegisters = {UC_ARM64_REG_Q0, UC_ARM64_REG_Q1, UC_ARM64_REG_Q2, UC_ARM64_REG_Q3,
                                            UC_ARM64_REG_Q4, UC_ARM64_REG_Q5, UC_ARM64_REG_Q6, UC_ARM64_REG_Q7};

// What a failed aut* leaves: the plain address (host addresses use the low 47
// bits) with an error code in bits 61-62 and nothing else above.
bool failedAuthentication(uint64_t address) {
  constexpr uint64_t kErrorCode = uint64_t{3} << 61;
  const uint64_t above = address - withoutSignature(address);
  return pointerAuthenticationInUse() && above != 0 && (above & ~kErrorCode) == 0;
}

uint64_t readRegister(uc_engine* uc, int reg) {
  uint64_t value = 0;
  uc_reg_read(uc, reg, &value);
  return value;
}

void writeRegister(uc_engine* uc, int reg, uint64_t value) { uc_reg_write(uc, reg, &value); }

void readFrame(uc_engine* uc, Frame& frame) {
  for (size_t i = 0; i < 8; ++i) {
    frame.x[i] = readRegister(uc, kXRegisters[i]);
    uc_reg_read(uc, kQRegisters[i], frame.v[i]);
  }
  frame.x8 = readRegister(uc, UC_ARM64_REG_X8);
}

void writeFrame(uc_engine* uc, const Frame& frame, size_t vCount) {
  for (size_t i = 0; i < 8; ++i) writeRegister(uc, kXRegisters[i], frame.x[i]);
  writeRegister(uc, UC_ARM64_REG_X8, frame.x8);
  for (size_t i = 0; i < vCount; ++i) uc_reg_write(uc, kQRegisters[i], frame.v[i]);
}

}  // namespace

struct CpuHooks {
  static void interrupt(uc_engine* uc, uint32_t number, void* data) {
    auto* cpu = static_cast<Cpu*>(data);
    uint64_t pc = readRegister(uc, UC_ARM64_REG_PC);
    if (number == kSupervisorCall && cpu->isTrap(pc - 4)) {
      cpu->onTrap(pc - 4);
      return;
    }
    uint64_t at = number == kSupervisorCall || number == kBreakpoint ? pc - 4 : pc;
    const char* what = number == kUndefined        ? "an undefined instruction"
                       : number == kBreakpoint     ? "a breakpoint instruction (a trap in the code)"
                       : number == kSupervisorCall ? "a system call"
                                                   : "an exception";
    fault(at, std::string(what) + " while " + cpu->activity());
  }

  static bool invalidAccess(uc_engine* uc, uc_mem_type type, uint64_t address, int size, int64_t, void*) {
    if ((type == UC_MEM_READ_UNMAPPED || type == UC_MEM_WRITE_UNMAPPED) && hostPages().mapAround(uc, address))
      return true;
    lastAccess = {address, size, type};
    return false;
  }
};

Cpu& Cpu::instance() {
  static auto* cpu = new Cpu;  // lives as long as the process: guest code may run until exit
  return *cpu;
}

Cpu::Cpu() {
  uc_engine* uc = nullptr;
  if (uc_open(UC_ARCH_ARM64, UC_MODE_ARM, &uc) != UC_ERR_OK) fault(0, "the CPU emulator would not start");
  uc_ = uc;
  // The model with pointer authentication, which arm64e code needs (it is off
  // until enablePointerAuthentication).
  uc_ctl_set_cpu_model(uc, UC_CPU_ARM64_MAX);
  HostPages::keepHeapMapped();

  auto* slots = static_cast<uint32_t*>(hostMemory(kTrapRegion));
  auto* stack = static_cast<unsigned char*>(hostMemory(kStackSize + kGuard));
  if (slots == nullptr || stack == nullptr) fault(0, "no memory for the guest's stack");
  for (size_t i = 0; i < kTrapSlots; ++i) {
    slots[i * 2] = kSvc0;
    slots[i * 2 + 1] = kRet;
  }
  trapBase_ = reinterpret_cast<uint64_t>(slots);
  // The page after the slots is mapped but holds nothing; returns from guest
  // calls stop at its start.
  map(trapBase_, kTrapRegion, UC_PROT_READ | UC_PROT_EXEC);
  // A guard below the stack, left unmapped, turns an overflow into a fault.
  uint64_t stackBase = reinterpret_cast<uint64_t>(stack) + kGuard;
  map(stackBase, kStackSize, UC_PROT_READ | UC_PROT_WRITE);
  hostPages().markMapped(reinterpret_cast<uint64_t>(stack), stackBase);
  stackTop_ = stackBase + kStackSize;
  HostPages::holdsPointers(reinterpret_cast<void*>(stackBase), kStackSize);

  uc_hook hook;
  uc_hook_add(uc, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&CpuHooks::interrupt), this, 1, 0);
  uc_hook_add(uc, &hook, UC_HOOK_MEM_INVALID, reinterpret_cast<void*>(&CpuHooks::invalidAccess), this, 1, 0);
}

void Cpu::map(uint64_t address, size_t size, uint32_t protections) {
  if (uc_mem_map_ptr(uc_, address, size, protections, reinterpret_cast<void*>(address)) != UC_ERR_OK)
    fault(address, "guest memory could not be mapped");
  hostPages().markMapped(address, address + size);
}

uint64_t Cpu::addTrap(std::string name, TrapHandler handler) {
  if (trapCount_ >= kTrapSlots) fault(0, "too many host functions handed to the guest");
  traps().push_back({std::move(name), std::move(handler)});
  return trapBase_ + kTrapSlotSize * trapCount_++;
}

bool Cpu::isTrap(uint64_t address) const {
  return address >= trapBase_ && address < trapBase_ + kTrapSlotSize * trapCount_ &&
         (address - trapBase_) % kTrapSlotSize == 0;
}

void Cpu::onTrap(uint64_t slot) {
  const size_t index = (slot - trapBase_) / kTrapSlotSize;
  Activity outer = std::move(activity_);
  const uint64_t site = callSite();
  activity_ = Activity{{}, index, site};
  checkStackPointer(site);
  runGuarded([this, index] { traps()[index].handler(*this); }, site, [this] { return activity(); });
  activity_ = std::move(outer);
}

// The host reads a call's stack arguments and puts nested calls below the
// caller's stack pointer: one the library moved elsewhere is its fault.
void Cpu::checkStackPointer(uint64_t site) {
  const uint64_t sp = readRegister(uc_, UC_ARM64_REG_SP);
  if (sp < stackTop_ - kStackSize + 0x1000 || sp > stackTop_)
    fault(site, "the stack pointer " + hex(sp) + " is outside the guest stack while " + activity());
}

std::string Cpu::activity() const {
  if (activity_.trap != SIZE_MAX)
    return "calling " + traps()[activity_.trap].name + " from " + describeAddress(activity_.address);
  if (activity_.what.empty()) return "running " + describeAddress(activity_.address) + " for the host";
  return activity_.what;
}

Frame Cpu::argumentsAtTrap() {
  Frame frame;
  readFrame(uc_, frame);
  frame.incomingStack = reinterpret_cast<const unsigned char*>(readRegister(uc_, UC_ARM64_REG_SP));
  return frame;
}

void Cpu::returnFromTrap(const Frame& results) { writeFrame(uc_, results, 4); }

void Cpu::jump(uint64_t address, uint64_t x0) {
  writeRegister(uc_, UC_ARM64_REG_X0, x0);
  writeRegister(uc_, UC_ARM64_REG_PC, address);
}

// The caller's `bl`/`blr` is the instruction before its return address.
uint64_t Cpu::callSite() { return readRegister(uc_, UC_ARM64_REG_LR) - 4; }

void Cpu::call(uint64_t function, Frame& frame, const std::string& what) {
  const uint64_t returnAddress = trapBase_ + kTrapSlots * kTrapSlotSize;
  // Registers a nested call changes and the interrupted guest code still needs.
  const int saved[] = {UC_ARM64_REG_PC, UC_ARM64_REG_LR, UC_ARM64_REG_SP, UC_ARM64_REG_X8};
  uint64_t before[4] = {};
  for (size_t i = 0; i < 4; ++i) before[i] = readRegister(uc_, saved[i]);

  Activity outer = std::move(activity_);
  activity_ = Activity{what, SIZE_MAX, function};
  uint64_t sp = depth_ == 0 ? stackTop_ : before[2] - kRedZone;
  sp = (sp - frame.outgoingStack.size()) & ~uint64_t{15};
  if (sp > stackTop_) fault(function, "the stack pointer " + hex(sp) + " is outside the guest stack while " + activity());
  if (sp < stackTop_ - kStackSize + 0x1000) fault(function, "the guest stack is exhausted while " + activity());
  if (!frame.outgoingStack.empty())
    std::memcpy(reinterpret_cast<void*>(sp), frame.outgoingStack.data(), frame.outgoingStack.size());
  writeFrame(uc_, frame, 8);
  writeRegister(uc_, UC_ARM64_REG_SP, sp);
  writeRegister(uc_, UC_ARM64_REG_LR, returnAddress);

  ++depth_;
  uc_err error = uc_emu_start(uc_, function, returnAddress, 0, 0);
  --depth_;
  if (error != UC_ERR_OK) {
    uint64_t pc = readRegister(uc_, UC_ARM64_REG_PC);
    std::string detail = uc_strerror(error);
    if (error >= UC_ERR_READ_UNMAPPED && error <= UC_ERR_FETCH_PROT)
      detail = std::string(accessVerb(lastAccess.type)) + " " + std::to_string(lastAccess.size) + " bytes at " +
               hex(lastAccess.address);
    if (error >= UC_ERR_READ_UNMAPPED && error <= UC_ERR_FETCH_PROT && failedAuthentication(lastAccess.address)) {
      // An aut* that failed left its error code in the pointer's top bits.
      detail = std::string(accessVerb(lastAccess.type)) + " " + hex(lastAccess.address) + ", a pointer to " +
               hex(withoutSignature(lastAccess.address)) +
               " whose signature does not match its key and discriminator (pointer authentication failed)";
      uint64_t lr = readRegister(uc_, UC_ARM64_REG_LR);
      if (lastAccess.type == UC_MEM_FETCH_UNMAPPED && isGuestAddress(lr - 4)) pc = lr - 4;
    } else if (error == UC_ERR_FETCH_UNMAPPED || error == UC_ERR_FETCH_PROT) {
      detail = "branching to " + hex(lastAccess.address) + ", which is neither guest code nor a host function";
      // The branch itself left no trace but a call's return address: name the
      // call when it came from guest code.
      uint64_t lr = readRegister(uc_, UC_ARM64_REG_LR);
      if (isGuestAddress(lr - 4)) pc = lr - 4;
    }
    if (error == UC_ERR_INSN_INVALID) detail = "an undefined instruction";
    fault(pc, detail + " while " + activity());
  }
  activity_ = std::move(outer);
  readFrame(uc_, frame);
  if (depth_ > 0)
    for (size_t i = 0; i < 4; ++i) writeRegister(uc_, saved[i], before[i]);
}

}  // namespace sim::guest
