#pragma once
// The platform's private battery glyph view, _UIBatteryView, reached by name.
// Each setter is sent only where the view has it.
#include "UIKit/Color.hpp"
#include "UIKit/View.hpp"
#include "objc/Answers.hpp"

namespace UIPrivate {

class BatteryView : public UI::View {
 public:
  static Class cls() { return objc::cls<"_UIBatteryView">(); }
  static BatteryView* alloc() { return objc::send<BatteryView*()>(cls(), objc::sel<"alloc">()); }
  BatteryView* init() { return objc::send<BatteryView*()>(this, objc::sel<"init">()); }
  void setShowsInlineChargingIndicator(bool shows) { set<"setShowsInlineChargingIndicator:">(shows); }
  // The charge as a fraction, 0.0 to 1.0.
  void setChargePercent(double charge) { set<"setChargePercent:">(charge); }
  void setBodyColor(UI::Color* color) { set<"setBodyColor:">(color); }
  void setPinColor(UI::Color* color) { set<"setPinColor:">(color); }

 private:
  template <objc::FixedString Selector, typename T>
  void set(T value) {
    if (objc::answers(this, objc::sel<Selector>())) objc::send<void(T)>(this, objc::sel<Selector>(), value);
  }
};

}  // namespace UIPrivate
