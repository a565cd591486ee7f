#pragma once
// The platform's private battery glyph view, _UIBatteryView, reached by name.
#include "UIKit/Color.hpp"
#include "UIKit/View.hpp"

namespace UIPrivate {

class BatteryView : public UI::View {
 public:
  static Class cls() { return objc::cls<"_UIBatteryView">(); }
  static BatteryView* alloc() { return objc::send<BatteryView*()>(cls(), objc::sel<"alloc">()); }
  BatteryView* init() { return objc::send<BatteryView*()>(this, objc::sel<"init">()); }
  void setShowsInlineChargingIndicator(bool shows) {
    objc::send<void(bool)>(this, objc::sel<"setShowsInlineChargingIndicator:">(), shows);
  }
  // The charge as a fraction, 0.0 to 1.0.
  void setChargePercent(double charge) { objc::send<void(double)>(this, objc::sel<"setChargePercent:">(), charge); }
  void setBodyColor(UI::Color* color) { objc::send<void(UI::Color*)>(this, objc::sel<"setBodyColor:">(), color); }
  void setPinColor(UI::Color* color) { objc::send<void(UI::Color*)>(this, objc::sel<"setPinColor:">(), color); }
};

}  // namespace UIPrivate
