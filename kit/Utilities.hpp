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

// One haptic tap when haptics are on and the strength is one the kit knows
// (0, 1 or 2); any other strength gives no tap.
inline void playHaptic(bool hapticEnabled, long long hapticStrength) {
  if (!hapticEnabled) return;
  if (hapticStrength != 2 && hapticStrength != 1 && hapticStrength != 0) return;
  if (Utilities* utilities = Utilities::sharedInstance()) utilities->haptic(static_cast<long>(hapticStrength));
}

}  // namespace TS
