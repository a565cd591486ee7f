#pragma once
// What one input of the `scenario` target means: the settings and the device for
// one boot, then what happens to the phone, event by event. Every byte string
// decodes to something; missing bytes read as zero.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scenario {

// A device model: the main screen in points and its scale.
struct Screen {
  double width;
  double height;
  double scale;
};

// The battery level in hundredths of a percent (0 to 10,000), so that the
// whole percentage a person sees is exact.
using Hundredths = int;

// The values of the battery's states (UIDeviceBatteryState).
enum class BatteryState : long { Unknown = 0, Unplugged = 1, Charging = 2, Full = 3 };

struct Boot {
  // An app's process instead of the home screen's.
  bool inApp;
  Screen screen;
  bool lowPowerMode;
  BatteryState state;
  Hundredths level;
  // Whether the file written at boot switches the library on: every readable
  // one does, a broken one leaves every setting at its default, which is off.
  bool switchedOn;
  // The alert percentage the file holds, to aim levels at and to check the
  // library against.
  long long alertPercentage;
  // The whole preferences file as it lies on the device at boot; empty for none.
  std::string preferences;
};

enum class EventKind {
  Level,             // the battery level changes (or is set to what it is)
  State,             // the battery state changes
  LowPowerMode,      // something other than the library switches Low Power Mode
  TapEnable,         // the prompt's enable button
  TapDismiss,        // the prompt's dismiss button
  TapBatteryIcon,    // the status bar's battery icon
  TapPromptBattery,  // the battery icon inside the prompt
  TapSheetButton,    // the quick action's sheet button, as it shows on the screen
  TapPoint,          // any point of the screen
  Suspend,           // the home screen is about to be suspended
  RewriteSettings,   // a settings app writes the preferences file anew
  LayoutPass,        // the status bar and every shown window are laid out
  Advance,           // the clock moves on
};

struct Event {
  EventKind kind = EventKind::Advance;
  Hundredths level = 0;                          // Level
  BatteryState state = BatteryState::Unplugged;  // State
  bool on = false;                               // LowPowerMode
  double seconds = 0;                            // Advance
  double x = 0, y = 0;                           // TapPoint, in points
  std::string preferences;                       // RewriteSettings: the new file
  bool removeFile = false;                       // RewriteSettings: the file is deleted instead
};

struct Scenario {
  Boot boot;
  std::vector<Event> events;
};

// Inputs are cut at this many events, so that each one stays quick.
inline constexpr std::size_t kMaxEvents = 160;

Scenario decode(const std::uint8_t* data, std::size_t size);

}  // namespace scenario
