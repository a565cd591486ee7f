#include "sim/springboard/Launch.hpp"

#include "objc/objc.hpp"
#include "sim/process/Clock.hpp"
#include "sim/process/Process.hpp"
#include "sim/springboard/Application.hpp"

namespace sim {

void launchApplication() {
  withAutoreleasePool([] {
    id application = makeApplicationObject();
    Process::current().record("launch", object_getClassName(application));
    objc::send<void(id)>(application, objc::sel<"applicationDidFinishLaunching:">(), application);
  });
}

void suspendApplication() {
  withAutoreleasePool([] {
    objc::send<void()>(makeApplicationObject(), objc::sel<"applicationWillSuspend">());
  });
}

}  // namespace sim
