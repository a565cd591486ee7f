// SBIconController: the home screen's icon controller, one per process. Where
// the version makes it a view controller, its view fills a home-screen window
// and what it presents shows there; where it is a plain object it presents nothing.
#include <string>

#include "objc/objc.hpp"
#include "sim/process/Platform.hpp"
#include "sim/process/Process.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim {
namespace {

id makeHomeScreenWindow() {
  id screen = objc::send<id()>(objc::cls<"UIScreen">(), objc::sel<"mainScreen">());
  CG::Rect bounds = objc::send<CG::Rect()>(screen, objc::sel<"bounds">());
  id window = objc::send<id()>(objc::cls<"UIWindow">(), objc::sel<"alloc">());
  window = objc::send<id(CG::Rect)>(window, objc::sel<"initWithFrame:">(), bounds);
  // The home screen is on screen from the start: no appearance to record.
  uikit::viewState(window)->hidden = false;
  return window;
}

// Made on first request; the controller and its window live as long as the process.
id sharedInstance(id cls, SEL) {
  static id controller = nullptr;
  if (controller == nullptr) {
    controller = objc::send<id()>(cls, objc::sel<"new">());
    if (!class_respondsToSelector(object_getClass(controller), objc::sel<"view">())) return controller;
    id window = makeHomeScreenWindow();
    objc::send<void(id)>(window, objc::sel<"addSubview:">(), objc::send<id()>(controller, objc::sel<"view">()));
  }
  return controller;
}

void registerIconController() {
  std::string superclass(Process::current().ios().platform.iconControllerSuperclass.value);
  objc::ClassBuilder builder("SBIconController", objc_getClass(superclass.c_str()));
  builder.classMethod<&sharedInstance>("sharedInstance");
  builder.registerClass();
}

PlatformModule iconControllerModule("SBIconController", 40, &registerIconController, Availability::HomeScreenOnly);

}  // namespace
}  // namespace sim
