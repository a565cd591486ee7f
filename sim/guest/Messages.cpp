// objc_msgSend and objc_msgSendSuper for the guest. The receiver's class gives
// the implementation, as on the phone. Guest code is entered directly with the
// registers as the caller left them; host code is called by the method's own
// encoding (the guest's call carries none).
#include <string>

#include "objc/runtime.hpp"
#include "sim/guest/Bridge.hpp"
#include "sim/guest/Call.hpp"
#include "sim/guest/Fault.hpp"
#include "sim/guest/GuestMemory.hpp"
#include "sim/guest/RuntimeCalls.hpp"

namespace sim::guest {
namespace {

void send(Cpu& cpu, Frame& frame, id receiver, Class start) {
  if (receiver == nullptr) {
    // A message to nil returns zero in x0, x1 and d0-d3, as objc4's arm64
    // objc_msgSend does; a result returned through x8 is left as it was.
    cpu.returnFromTrap(Frame{});
    return;
  }
  SEL sel = reinterpret_cast<SEL>(frame.x[1]);
  IMP imp = start != nullptr && sel != nullptr ? class_getMethodImplementation(start, sel) : nullptr;
  if (imp == nullptr) {
    Class cls = object_getClass(receiver);
    fault(cpu.callSite(),
          methodName(cls, sel) + ": unrecognized selector sent to " + (class_isMetaClass(cls) ? "class" : "instance"));
  }
  if (std::optional<uint64_t> guest = guestCodeOf(reinterpret_cast<HostFunction>(imp))) {
    cpu.jump(*guest, reinterpret_cast<uint64_t>(receiver));
    return;
  }
  const char* types = method_getTypeEncoding(class_getInstanceMethod(start, sel));
  const PreparedCall* call = types != nullptr ? PreparedCall::forEncoding(types) : nullptr;
  if (call == nullptr)
    fault(cpu.callSite(),
          "sending " + methodName(start, sel) + ", whose type '" + (types ? types : "") + "' cannot be passed");
  frame.x[0] = reinterpret_cast<uint64_t>(receiver);
  call->callHost(reinterpret_cast<HostFunction>(imp), frame);
  cpu.returnFromTrap(frame);
}

}  // namespace

void sendMessage(Cpu& cpu) {
  Frame frame = cpu.argumentsAtTrap();
  checkObject(frame.x[0], {cpu.callSite(), "objc_msgSend's receiver"});
  auto receiver = reinterpret_cast<id>(frame.x[0]);
  send(cpu, frame, receiver, receiver != nullptr ? object_getClass(receiver) : nullptr);
}

void sendMessageSuper(Cpu& cpu) {
  Frame frame = cpu.argumentsAtTrap();
  // The objc_super lies in guest memory, which the host reads where it is.
  const auto* super = reinterpret_cast<const objc_super*>(frame.x[0]);
  if (super == nullptr) {
    cpu.returnFromTrap(Frame{});
    return;
  }
  if (!guestMayRead(frame.x[0], sizeof(objc_super)))
    fault(cpu.callSite(), "objc_msgSendSuper's argument 1 (" + hex(frame.x[0]) + ") is not memory the library may read");
  checkObject(reinterpret_cast<uint64_t>(super->receiver), {cpu.callSite(), "objc_msgSendSuper's receiver"});
  checkClass(reinterpret_cast<uint64_t>(super->super_class), {cpu.callSite(), "objc_msgSendSuper's class"});
  send(cpu, frame, super->receiver, super->super_class);
}

}  // namespace sim::guest
