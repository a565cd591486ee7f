// UIApplication, public in every UIKit process, and the home screen's own
// subclass SpringBoard with its low-power alert item, shaped as the version's
// facts say.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "objc/objc.hpp"
#include "sim/process/Platform.hpp"
#include "sim/process/Process.hpp"
#include "sim/versions/Profile.hpp"

namespace sim {
namespace {

id sharedApplicationObject = nullptr;

id sharedApplication(id, SEL) { return sharedApplicationObject; }
void applicationDidFinishLaunching(id, SEL, id) {}
void applicationWillSuspend(id, SEL) {}

const versions::PlatformFacts& facts() { return Process::current().ios().platform; }

Class classNamed(std::string_view name) { return objc_getClass(std::string(name).c_str()); }

// UIResponder holds nothing the library uses; it is there so that the
// application's chain of superclasses is the real one.
void registerResponder() { objc::ClassBuilder("UIResponder", objc::cls<"NSObject">()).registerClass(); }

// A superclass the facts name that the simulator does not otherwise have
// (UISystemShellApplication) is made empty beneath UIApplication.
Class homeScreenApplicationSuperclass() {
  std::string name(facts().homeScreenApplicationSuperclass.value);
  if (Class known = objc_getClass(name.c_str())) return known;
  return objc::ClassBuilder(name.c_str(), objc::cls<"UIApplication">()).registerClass();
}

void registerApplication() {
  registerResponder();
  objc::ClassBuilder application("UIApplication", classNamed(facts().applicationSuperclass.value));
  application.classMethod<&sharedApplication>("sharedApplication")
      .method<&applicationDidFinishLaunching>("applicationDidFinishLaunching:")
      .method<&applicationWillSuspend>("applicationWillSuspend");
  application.registerClass();
}

// The system's own thresholds: the alert item warns at 20, 10 and 5 percent.
unsigned thresholdForLevel(id, SEL, unsigned level) {
  if (level > 10) return 20;
  if (level > 5) return 10;
  return 5;
}

void registerHomeScreenApplication() {
  // SpringBoard has an applicationDidFinishLaunching: of its own on every version.
  objc::ClassBuilder("SpringBoard", homeScreenApplicationSuperclass())
      .method<&applicationDidFinishLaunching>("applicationDidFinishLaunching:")
      .registerClass();
  Class alert = objc::ClassBuilder("SBLowPowerAlertItem", objc::cls<"NSObject">()).registerClass();
  // Registered with the version's own encoding: a caller of other types aborts.
  // The implementation here must have those types; a fact it cannot meet stops the boot.
  std::string types(facts().thresholdForLevelTypes.value);
  if (types != objc::FunctionSignature<decltype(&thresholdForLevel)>::value()) {
    std::fprintf(stderr, "sim: no _thresholdForLevel: of types %s\n", types.c_str());
    std::abort();
  }
  class_addMethod(object_getClass(reinterpret_cast<id>(alert)), objc::sel<"_thresholdForLevel:">(),
                  reinterpret_cast<IMP>(&thresholdForLevel), types.c_str());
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
