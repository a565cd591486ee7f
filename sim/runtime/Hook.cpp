// MSHookMessageEx, with the hooking loader's behaviour:
//  - a nil class, selector or replacement does nothing;
//  - a method the class itself has is swapped, and the slot gets the old one;
//  - a method only a superclass has gets an override on the class, and the slot
//    gets a stub that calls whatever the superclass implements at call time;
//  - a selector no class in the chain has does nothing.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "sim/runtime/Observer.hpp"
#include "sim/runtime/Runtime.hpp"

namespace {

struct Forward {
  Class cls;
  SEL sel;
};

constexpr unsigned kForwardCapacity = 256;
Forward forwards[kForwardCapacity];
unsigned forwardCount = 0;

std::atomic<SimInstallObserver> installObserver{nullptr};

}  // namespace

extern "C" {

#if defined(__x86_64__)
extern char simrt_trampolines[];

__attribute__((visibility("hidden"))) IMP simrt_resolve_trampoline(unsigned index) {
  Forward f = forwards[index];
  IMP imp = class_getMethodImplementation(f.cls->superclass, f.sel);
  if (imp == nullptr) {
    std::fprintf(stderr, "[%s %s]: the superclass no longer implements the hooked method\n",
                 class_getName(f.cls), sel_getName(f.sel));
    std::abort();
  }
  return imp;
}
#endif

void sim_runtime_set_install_observer(SimInstallObserver observer) { installObserver.store(observer); }

unsigned long sim_runtime_live_objects(void) { return simrt::liveObjectCount(); }

void MSHookMessageEx(Class cls, SEL sel, IMP replacement, IMP* result) {
  if (cls == nullptr || sel == nullptr || replacement == nullptr) return;
  const char* types = nullptr;
  {
    std::lock_guard guard(simrt::tableLock());
    if (objc_method* own = simrt::findOwnMethod(cls, sel)) {
      IMP old = own->imp.load();
      simrt::putMethod(cls, sel, replacement, nullptr, true);
      if (result != nullptr) *result = old;
      types = own->types.c_str();
    } else {
      objc_method* inherited = simrt::findMethod(cls->superclass, sel);
      if (inherited == nullptr) return;
      IMP callSuper = nullptr;
#if defined(__x86_64__)
      if (forwardCount >= kForwardCapacity) {
        std::fprintf(stderr, "MSHookMessageEx: out of forwarding stubs\n");
        std::abort();
      }
      forwards[forwardCount] = Forward{cls, sel};
      callSuper = reinterpret_cast<IMP>(simrt_trampolines + 16 * forwardCount);
      ++forwardCount;
#else
      callSuper = inherited->imp.load();  // no stubs on this architecture: fixed at hook time
#endif
      simrt::putMethod(cls, sel, replacement, inherited->types.c_str(), false);
      if (result != nullptr) *result = callSuper;
      types = inherited->types.c_str();
    }
  }
  if (SimInstallObserver observer = installObserver.load()) observer(SimInstallHook, cls, sel, types);
}

}  // extern "C"

namespace simrt {
// Methods given to a class still being built are part of making it, not
// something installed on an existing class.
void notifyAddMethod(Class cls, SEL sel, const char* types) {
  if (!cls->registered) return;
  if (SimInstallObserver observer = installObserver.load()) observer(SimInstallAddMethod, cls, sel, types);
}
}  // namespace simrt
