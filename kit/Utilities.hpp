#pragma once
// The maker's haptic utility, reached by name at run time. Another class of the
// same name (one of the platform's frameworks has one) does not have the kit's
// methods: then there is no haptic, and nothing else goes wrong.
#include "objc/objc.hpp"

namespace TS {

class Utilities : public objc::Object {
 public:
  // Fetched afresh at each use.
  static Utilities* sharedInstance() {
    Class cls = objc::cls<"TSUtilities">();
    if (!objc::answers(cls, objc::sel<"sharedInstance">())) return nullptr;
    return objc::send<Utilities*()>(cls, objc::sel<"sharedInstance">());
  }
  void haptic(long strength) {
    if (objc::answers(this, objc::sel<"haptic:">())) objc::send<void(long)>(this, objc::sel<"haptic:">(), strength);
  }
};

}  // namespace TS
