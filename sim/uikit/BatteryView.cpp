// _UIBatteryView: the platform's private battery glyph. It keeps what it is told
// to show; drawing reads it through batteryViewState().
#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/uikit/BatteryViewState.hpp"
#include "sim/uikit/Color.hpp"
#include "sim/uikit/ControlsRegistration.hpp"

namespace sim::uikit {
namespace {

Attached<BatteryViewState> state("_simBatteryView");

void setShowsInlineChargingIndicator(id self, SEL, bool shows) { state.of(self).showsInlineChargingIndicator = shows; }
bool showsInlineChargingIndicator(id self, SEL) { return state.of(self).showsInlineChargingIndicator; }

void setChargePercent(id self, SEL, double charge) { state.of(self).chargePercent = charge; }
double chargePercent(id self, SEL) { return state.of(self).chargePercent; }

// The colours are copy properties (every dump of _UIBatteryView says so): the
// view keeps a copy of what it is given.
void assignCopy(id& slot, id color) {
  id copy = colorComponents(color) ? objc::send<id()>(color, objc::sel<"copy">()) : nullptr;
  assignRetained(slot, copy);
  objc::release(copy);
}

void setBodyColor(id self, SEL, id color) { assignCopy(state.of(self).bodyColor, color); }
id bodyColor(id self, SEL) { return state.of(self).bodyColor; }

void setPinColor(id self, SEL, id color) { assignCopy(state.of(self).pinColor, color); }
id pinColor(id self, SEL) { return state.of(self).pinColor; }

// Its own, so that a hook of it replaces this class's method and not UIView's.
void layoutSubviews(id self, SEL) {
  objc::sendSuper<void()>(self, objc::cls<"UIView">(), objc::sel<"layoutSubviews">());
}

void dealloc(id self, SEL) {
  if (BatteryViewState* battery = state.peek(self)) {
    objc::release(battery->bodyColor);
    objc::release(battery->pinColor);
  }
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"UIView">(), objc::sel<"dealloc">());
}

}  // namespace

BatteryViewState* batteryViewState(id view) {
  Class batteryClass = objc::cls<"_UIBatteryView">();
  if (view == nullptr || batteryClass == nullptr ||
      !objc::send<bool(Class)>(view, objc::sel<"isKindOfClass:">(), batteryClass))
    return nullptr;
  return &state.of(view);
}

void registerBatteryViewClass() {
  objc::ClassBuilder builder("_UIBatteryView", objc::cls<"UIView">());
  state.declare(builder);
  builder.method<&setShowsInlineChargingIndicator>("setShowsInlineChargingIndicator:")
      .method<&showsInlineChargingIndicator>("showsInlineChargingIndicator")
      .method<&setChargePercent>("setChargePercent:")
      .method<&chargePercent>("chargePercent")
      .method<&setBodyColor>("setBodyColor:")
      .method<&bodyColor>("bodyColor")
      .method<&setPinColor>("setPinColor:")
      .method<&pinColor>("pinColor")
      .method<&layoutSubviews>("layoutSubviews")
      .method<&dealloc>("dealloc");
  state.resolve(builder.registerClass());
}

}  // namespace sim::uikit
