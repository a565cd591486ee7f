#include "sim/guest/HostFaultGuard.hpp"

#include <signal.h>

#include <cstdlib>
#include <vector>

#include "sim/guest/Fault.hpp"

namespace sim::guest {
namespace {

struct Guarded {
  uint64_t callSite;
  const std::function<std::string()>* what;
};

// The guarded calls under way, innermost last. The guest runs on one thread.
std::vector<Guarded>& guarded() {
  static auto* stack = new std::vector<Guarded>;
  return *stack;
}

bool reporting = false;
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

// The run ends here, from the handler: the fault's line, the timeline so far
// and the removal of the run's folders are ordinary code that the interrupted
// call's state does not reach. The interrupted frames stay where they are, so
// what they hold is still found by a leak checker. A second fault while
// reporting goes to the previous handler.
void onMemoryFault(int signal, siginfo_t* info, void* context) {
  if (guarded().empty() || reporting) return passOn(signal, info, context);
  reporting = true;
  const Guarded& call = guarded().back();
  const char* name = signal == SIGBUS ? "SIGBUS" : "SIGSEGV";
  fault(call.callSite, "the host met bad memory at " + hex(reinterpret_cast<uint64_t>(info->si_addr)) + " (" + name +
                           ") while " + (*call.what)() + ": the call was handed memory it cannot use");
}

void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // A stack of its own, so that a host stack overflow is caught too; room
  // for the report.
  constexpr size_t kAlternateStack = 256 * 1024;
  static void* const alternateStack = std::malloc(kAlternateStack);  // for the life of the process
  stack_t alternate{};
  alternate.ss_sp = alternateStack;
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
  guarded().push_back({callSite, &what});
  struct Done {
    ~Done() { guarded().pop_back(); }
  } done;
  work();
}

}  // namespace sim::guest
