#include "sim/guest/HostFaultGuard.hpp"

#include <setjmp.h>
#include <signal.h>

#include <cstdlib>
#include <vector>

#include "sim/guest/Fault.hpp"

namespace sim::guest {
namespace {

// The guarded calls under way, innermost last. The guest runs on one thread.
std::vector<sigjmp_buf*>& guarded() {
  static auto* stack = new std::vector<sigjmp_buf*>;
  return *stack;
}

struct Caught {
  int signal = 0;
  uint64_t address = 0;
} caught;

struct sigaction previousSegv, previousBus;

void passOn(int signal, siginfo_t* info, void* context) {
  const struct sigaction& previous = signal == SIGBUS ? previousBus : previousSegv;
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  // The default action, or whatever handler there was: returning runs the
  // faulting instruction again under it.
  sigaction(signal, &previous, nullptr);
}

void onMemoryFault(int signal, siginfo_t* info, void* context) {
  if (guarded().empty()) return passOn(signal, info, context);
  caught = {signal, reinterpret_cast<uint64_t>(info->si_addr)};
  siglongjmp(*guarded().back(), 1);
}

void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // A stack of its own, so that a host stack overflow is caught too.
  constexpr size_t kAlternateStack = 64 * 1024;
  stack_t alternate{};
  alternate.ss_sp = std::malloc(kAlternateStack);
  alternate.ss_size = kAlternateStack;
  if (alternate.ss_sp != nullptr) sigaltstack(&alternate, nullptr);
  struct sigaction action {};
  action.sa_sigaction = onMemoryFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &previousSegv);
  sigaction(SIGBUS, &action, &previousBus);
}

}  // namespace

void runGuarded(const std::function<void()>& work, uint64_t callSite, const std::function<std::string()>& what) {
  install();
  sigjmp_buf here;
  if (sigsetjmp(here, 1) != 0) {
    guarded().pop_back();
    const char* name = caught.signal == SIGBUS ? "SIGBUS" : "SIGSEGV";
    fault(callSite, "the host met bad memory at " + hex(caught.address) + " (" + name + ") while " + what() +
                        ": the call was handed memory it cannot use");
  }
  guarded().push_back(&here);
  work();
  guarded().pop_back();
}

}  // namespace sim::guest
