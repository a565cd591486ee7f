#include "sim/springboard/Launch.hpp"

#include "objc/objc.hpp"
#include "sim/process/Clock.hpp"
#include "sim/process/Process.hpp"
#include "sim/springboard/Application.hpp"
#include "sim/springboard/StatusBar.hpp"

namespace sim {

void launchApplication() {
  withAutoreleasePool([] {
    // The home screen's status bar is up, and laid out, before its launch completes.
    statusBar::layoutPass();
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
