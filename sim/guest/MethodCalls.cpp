// The runtime functions that take or give implementations. What the guest hands
// in is guest code, made host-callable by the encoding it comes with; what it is
// handed back is host code, made guest-callable (or the guest's own code again).
#include <string>

#include "objc/runtime.hpp"
#include "sim/guest/Bridge.hpp"
#include "sim/guest/Fault.hpp"
#include "sim/guest/GuestMemory.hpp"
#include "sim/guest/Pointers.hpp"
#include "sim/guest/RuntimeCalls.hpp"

namespace sim::guest {

std::string methodName(Class cls, SEL sel) {
  if (cls == nullptr || sel == nullptr) return "a method";
  return std::string(class_isMetaClass(cls) ? "+[" : "-[") + class_getName(cls) + " " + sel_getName(sel) + "]";
}

namespace {

IMP hostImplementation(Cpu& cpu, uint64_t signedGuest, const char* types, Class cls, SEL sel) {
  const uint64_t guest =
      authenticateFromGuest(signedGuest, kFunctionSigning, "the implementation given for " + methodName(cls, sel));
  if (guest == 0) return nullptr;
  HostFunction host = hostCallable(guest, types != nullptr ? types : "");
  if (host == nullptr)
    fault(cpu.callSite(),
          "adding " + methodName(cls, sel) + " with type '" + (types ? types : "") + "', which cannot be passed");
  return reinterpret_cast<IMP>(host);
}

// Signed as the runtime hands out implementations.
uint64_t guestImplementation(IMP host, const char* types, Class cls, SEL sel) {
  return signForGuest(
      guestCallable(reinterpret_cast<HostFunction>(host), types != nullptr ? types : "", methodName(cls, sel)),
      kFunctionSigning);
}

// class_addMethod and class_replaceMethod take the same four arguments.
struct MethodArguments {
  Class cls;
  SEL sel;
  uint64_t implementation;
  const char* types;
};

MethodArguments methodArguments(Cpu& cpu, const char* call) {
  const Frame frame = cpu.argumentsAtTrap();
  const std::string name = call;
  checkClass(frame.x[0], {cpu.callSite(), name + "'s argument 1"});
  const char* types = checkedString(frame.x[3], {cpu.callSite(), name + "'s argument 4"});
  return {reinterpret_cast<Class>(frame.x[0]), reinterpret_cast<SEL>(frame.x[1]), frame.x[2], types};
}

}  // namespace

void addMethod(Cpu& cpu) {
  const MethodArguments m = methodArguments(cpu, "class_addMethod");
  BOOL added = class_addMethod(m.cls, m.sel, hostImplementation(cpu, m.implementation, m.types, m.cls, m.sel), m.types);
  Frame result;
  result.x[0] = added ? 1 : 0;
  cpu.returnFromTrap(result);
}

void replaceMethod(Cpu& cpu) {
  const MethodArguments m = methodArguments(cpu, "class_replaceMethod");
  IMP old =
      class_replaceMethod(m.cls, m.sel, hostImplementation(cpu, m.implementation, m.types, m.cls, m.sel), m.types);
  Frame result;
  result.x[0] = guestImplementation(old, m.types, m.cls, m.sel);
  cpu.returnFromTrap(result);
}

void hookMessage(Cpu& cpu) {
  Frame frame = cpu.argumentsAtTrap();
  checkClass(frame.x[0], {cpu.callSite(), "MSHookMessageEx's argument 1"});
  checkWritable(frame.x[3], sizeof(IMP), {cpu.callSite(), "MSHookMessageEx's argument 4"});
  auto cls = reinterpret_cast<Class>(frame.x[0]);
  auto sel = reinterpret_cast<SEL>(frame.x[1]);
  auto* slot = reinterpret_cast<IMP*>(frame.x[3]);  // guest memory, read and written where it is
  Method method = cls != nullptr && sel != nullptr ? class_getInstanceMethod(cls, sel) : nullptr;
  if (method != nullptr) {
    // The replacement takes the types of the method it replaces.
    const char* types = method_getTypeEncoding(method);
    MSHookMessageEx(cls, sel, hostImplementation(cpu, frame.x[2], types, cls, sel), slot);
    if (slot != nullptr && *slot != nullptr) *slot = reinterpret_cast<IMP>(guestImplementation(*slot, types, cls, sel));
  }
  // No such method: the hooking loader does nothing, and neither is done here.
  cpu.returnFromTrap(Frame{});
}

}  // namespace sim::guest
