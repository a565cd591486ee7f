#pragma once
// The private classes of the home screen and the system's settings that the
// library calls, each reached by name at run time. A class the process does not
// hold is nil, and a message to it does nothing. objc::cls looks a class up
// again at each need until it is found, then keeps it.
#include "UIKit/ViewController.hpp"
#include "objc/objc.hpp"

namespace SB {

// The home screen's icon controller: a view controller that presents and
// dismisses on the home screen.
class IconController : public UI::ViewController {
 public:
  static Class cls() { return objc::cls<"SBIconController">(); }
  static IconController* sharedInstance() {
    return objc::send<IconController*()>(cls(), objc::sel<"sharedInstance">());
  }
};

}  // namespace SB

namespace PS {

class LowPowerModeSettingsDetail : public objc::Object {
 public:
  static Class cls() { return objc::cls<"PSLowPowerModeSettingsDetail">(); }
  // Switches Low Power Mode of the whole device.
  static void setEnabled(bool on) { objc::send<void(bool)>(cls(), objc::sel<"setEnabled:">(), on); }
};

}  // namespace PS
