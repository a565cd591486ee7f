#pragma once
// The private classes of the home screen and the system's settings that the
// library calls, each reached by name at run time. A class the process does not
// hold is nil, and a message to it does nothing; a class or object that lacks
// the method about to be sent (it differs between versions) is treated the same.
// objc::cls looks a class up again at each need until it is found, then keeps it.
#include "Foundation/Bundle.hpp"
#include "UIKit/ViewController.hpp"
#include "objc/objc.hpp"

namespace SB {

// The home screen's icon controller: a view controller that presents and
// dismisses on the home screen where the version makes it one (14 to 16; on 17
// it is a plain object that does neither).
class IconController : public UI::ViewController {
 public:
  static Class cls() { return objc::cls<"SBIconController">(); }
  static IconController* sharedInstance() {
    if (!objc::answers(cls(), objc::sel<"sharedInstance">())) return nullptr;
    return objc::send<IconController*()>(cls(), objc::sel<"sharedInstance">());
  }
  bool canPresent() { return objc::answers(this, objc::sel<"presentViewController:animated:completion:">()); }
  bool canDismiss() { return objc::answers(this, objc::sel<"dismissViewControllerAnimated:completion:">()); }
  bool knowsPresented() { return objc::answers(this, objc::sel<"presentedViewController">()); }
};

}  // namespace SB

namespace PS {

inline constexpr const char* kPreferencesFrameworkPath = "/System/Library/PrivateFrameworks/Preferences.framework";

class LowPowerModeSettingsDetail : public objc::Object {
 public:
  // The class lives in the system settings' framework, which the home screen does
  // not load by itself: the framework is loaded before the class is looked up,
  // and tried again at each need until it loads.
  static Class cls() {
    static bool frameworkLoaded = false;
    if (!frameworkLoaded) {
      NS::Bundle* framework = NS::Bundle::bundleWithPath(NS::String::string(kPreferencesFrameworkPath));
      frameworkLoaded = framework != nullptr && framework->load();
    }
    return objc::cls<"PSLowPowerModeSettingsDetail">();
  }
  // Switches Low Power Mode of the whole device.
  static void setEnabled(bool on) {
    Class detail = cls();
    if (objc::answers(detail, objc::sel<"setEnabled:">()))
      objc::send<void(bool)>(detail, objc::sel<"setEnabled:">(), on);
  }
};

}  // namespace PS
