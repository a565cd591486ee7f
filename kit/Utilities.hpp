#pragma once
// The maker's haptic utility, reached by name at run time.
#include "objc/objc.hpp"

namespace TS {

class Utilities : public objc::Object {
 public:
  // Fetched afresh at each use.
  static Utilities* sharedInstance() {
    return objc::send<Utilities*()>(objc::cls<"TSUtilities">(), objc::sel<"sharedInstance">());
  }
  void haptic(long strength) { objc::send<void(long)>(this, objc::sel<"haptic:">(), strength); }
};

}  // namespace TS
