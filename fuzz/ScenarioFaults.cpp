#include "fuzz/ScenarioFaults.hpp"

#include <cstdlib>
#include <string>

#include "settings/Settings.hpp"
#include "fuzz/ScenarioPhone.hpp"
#include "objc/objc.hpp"
#include "sim/process/Process.hpp"
#include "sim/uikit/Presentation.hpp"
#include "sim/uikit/ViewState.hpp"

namespace scenario {
namespace {

std::string fault() {
  const char* name = std::getenv("VANTLE_SCENARIO_FAULT");
  return name != nullptr ? name : "";
}

id iconController() {
  Class cls = objc_getClass("SBIconController");
  return cls != nullptr ? objc::send<id()>(cls, objc::sel<"sharedInstance">()) : nullptr;
}

// Another controller in the icon controller's window presents a plain sheet
// while the icon controller presents something on screen.
void presentSecondSheet() {
  static id other = nullptr;
  id icons = iconController();
  if (other != nullptr || !sim::uikit::presentationBy(icons)) return;
  id window = objc::send<id()>(objc::send<id()>(icons, objc::sel<"view">()), objc::sel<"window">());
  if (window == nullptr) return;
  other = objc::send<id()>(objc::cls<"UIViewController">(), objc::sel<"new">());
  objc::send<void(id)>(window, objc::sel<"addSubview:">(), objc::send<id()>(other, objc::sel<"view">()));
  id sheet = objc::send<id()>(objc::cls<"UIViewController">(), objc::sel<"new">());
  objc::send<void(id, bool, objc::Block*)>(other, objc::sel<"presentViewController:animated:completion:">(), sheet,
                                           false, nullptr);
  objc::release(sheet);
  sim::Process::current().clock().advance(0);
}

void showPromptWindow() {
  const sim::uikit::ViewState* prompt = sim::uikit::viewState(promptView());
  if (prompt == nullptr || prompt->superview == nullptr) return;
  if (sim::uikit::viewState(prompt->superview)->hidden)
    objc::send<void(bool)>(prompt->superview, objc::sel<"setHidden:">(), false);
}

void addRecogniser() {
  id tap = objc::send<id()>(objc::cls<"UITapGestureRecognizer">(), objc::sel<"alloc">());
  tap = objc::send<id(id, SEL)>(tap, objc::sel<"initWithTarget:action:">(), nullptr, nullptr);
  objc::send<void(id)>(statusBarBattery(), objc::sel<"addGestureRecognizer:">(), tap);
  objc::release(tap);
}

}  // namespace

void injectFaultAfterBoot() {
  if (fault() == "alert-percentage") alertPercentage += 1;
  if (fault() == "extra-recogniser") addRecogniser();
}

void injectFaultAfterEvent() {
  if (fault() == "second-sheet") presentSecondSheet();
  if (fault() == "stuck-window") showPromptWindow();
}

}  // namespace scenario
