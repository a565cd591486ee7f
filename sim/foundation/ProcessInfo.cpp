// NSProcessInfo: the process's arguments and its Low Power Mode state.
#include "objc/objc.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/foundation/Notifications.hpp"
#include "sim/process/Process.hpp"

namespace sim {
namespace {

id sharedProcessInfo = nullptr;
id argumentList = nullptr;

id processInfoMethod(id, SEL) { return processInfo(); }

// Argument 0 is the executable path, as the platform gives it.
id arguments(id, SEL) {
  if (argumentList == nullptr) {
    withAutoreleasePool([] {
      argumentList = objc::send<id()>(makeArray({makeString(Process::current().executablePath())}),
                                      objc::sel<"retain">());
    });
  }
  return argumentList;
}

bool isLowPowerModeEnabled(id, SEL) { return Process::current().lowPowerMode(); }

}  // namespace

id processInfo() {
  if (sharedProcessInfo == nullptr)
    sharedProcessInfo = objc::send<id()>(objc::cls<"NSProcessInfo">(), objc::sel<"new">());
  return sharedProcessInfo;
}

void registerProcessInfoClass() {
  objc::ClassBuilder builder("NSProcessInfo", objc::cls<"NSObject">());
  builder.classMethod<&processInfoMethod>("processInfo")
      .method<&arguments>("arguments")
      .method<&isLowPowerModeEnabled>("isLowPowerModeEnabled");
  builder.registerClass();
}

}  // namespace sim
