#pragma once
// The C++ state behind the private battery glyph view, _UIBatteryView, for
// drawing and for the device model, which tells it whether the battery charges.
#include "objc/runtime.hpp"

namespace sim::uikit {

struct BatteryViewState {
  bool showsInlineChargingIndicator = false;
  double chargePercent = 0;  // a fraction, 0.0 to 1.0; -1.0 when the level is unknown
  id bodyColor = nullptr;    // retained UIColor, or nil
  id pinColor = nullptr;     // retained UIColor, or nil
  // Set by the device model from the battery's state; the charging indicator
  // shows only while this is true and showsInlineChargingIndicator is on.
  bool charging = false;
  // Set by the device model from Low Power Mode (the platform's saverModeActive).
  bool saverModeActive = false;
};

// The state of a _UIBatteryView; nullptr for nil or another object.
BatteryViewState* batteryViewState(id view);

}  // namespace sim::uikit
