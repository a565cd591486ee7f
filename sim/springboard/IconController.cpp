// SBIconController: the home screen's icon controller, one per process, whose
// view fills a home-screen window. What it presents shows in that window.
#include "objc/objc.hpp"
#include "sim/process/Platform.hpp"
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
    id window = makeHomeScreenWindow();
    objc::send<void(id)>(window, objc::sel<"addSubview:">(), objc::send<id()>(controller, objc::sel<"view">()));
  }
  return controller;
}

void registerIconController() {
  objc::ClassBuilder builder("SBIconController", objc::cls<"UIViewController">());
  builder.classMethod<&sharedInstance>("sharedInstance");
  builder.registerClass();
}

PlatformModule iconControllerModule("SBIconController", 40, &registerIconController, Availability::HomeScreenOnly);

}  // namespace
}  // namespace sim
