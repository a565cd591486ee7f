// UIApplication, public in every UIKit process, and the home screen's own
// subclass SpringBoard with its low-power alert item.
#include "objc/objc.hpp"
#include "sim/process/Platform.hpp"
#include "sim/process/Process.hpp"

namespace sim {
namespace {

id sharedApplicationObject = nullptr;

id sharedApplication(id, SEL) { return sharedApplicationObject; }
void applicationDidFinishLaunching(id, SEL, id) {}
void applicationWillSuspend(id, SEL) {}

void registerApplication() {
  objc::ClassBuilder application("UIApplication", objc::cls<"NSObject">());
  application.classMethod<&sharedApplication>("sharedApplication")
      .method<&applicationDidFinishLaunching>("applicationDidFinishLaunching:")
      .method<&applicationWillSuspend>("applicationWillSuspend");
  application.registerClass();
}

// The system's own thresholds: the alert item warns at 20, 10 and 5 percent.
int thresholdForLevel(id, SEL, int level) {
  if (level > 10) return 20;
  if (level > 5) return 10;
  return 5;
}

void registerHomeScreenApplication() {
  objc::ClassBuilder("SpringBoard", objc::cls<"UIApplication">()).registerClass();
  objc::ClassBuilder alert("SBLowPowerAlertItem", objc::cls<"NSObject">());
  alert.classMethod<&thresholdForLevel>("_thresholdForLevel:");
  alert.registerClass();
}

PlatformModule applicationModule("UIApplication", 15, &registerApplication, Availability::Everywhere);
PlatformModule homeScreenModule("SpringBoard", 40, &registerHomeScreenApplication, Availability::HomeScreenOnly);

}  // namespace

// Makes the process's application object: a SpringBoard in the home screen, a
// UIApplication elsewhere. It lives until the process ends.
id makeApplicationObject() {
  if (sharedApplicationObject == nullptr) {
    Class cls = Process::current().isHomeScreen() ? objc::cls<"SpringBoard">() : objc::cls<"UIApplication">();
    sharedApplicationObject = objc::send<id()>(cls, objc::sel<"new">());
  }
  return sharedApplicationObject;
}

}  // namespace sim
