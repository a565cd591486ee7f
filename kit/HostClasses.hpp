#pragma once
// The private classes of the home screen and the system's settings that the
// library calls, each reached by name at run time. A class the process does not
// hold is nil, and a message to it does nothing. objc::cls looks a class up
// again at each need until it is found, then keeps it.
#include "objc/objc.hpp"

namespace SB {

class IconController : public objc::Object {
 public:
  static Class cls() { return objc::cls<"SBIconController">(); }
  static IconController* sharedInstance() {
    return objc::send<IconController*()>(cls(), objc::sel<"sharedInstance">());
  }
  void presentViewController(const void* controller, bool animated) {
    objc::send<void(id, bool, objc::Block*)>(this, objc::sel<"presentViewController:animated:completion:">(),
                                             static_cast<id>(const_cast<void*>(controller)), animated, nullptr);
  }
  void dismissViewController(bool animated) {
    objc::send<void(bool, objc::Block*)>(this, objc::sel<"dismissViewControllerAnimated:completion:">(), animated,
                                         nullptr);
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
