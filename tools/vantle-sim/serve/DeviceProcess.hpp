#pragma once
// The simulated phone behind `vantle-sim serve`: a process of its own (the
// simulated platform is process-wide, so restarting the home screen means a
// fresh process, as a respring does). It boots the home screen with the
// library, lets the virtual clock follow the wall clock, and sends its events
// and the changed parts of its screen to the server on a pipe (Wire.hpp).
//
// Commands, one text line each on its standard input:
//   level PERCENT        battery level, 0 to 100
//   state NAME           unplugged, charging or full
//   lpm on|off           Low Power Mode
//   down X Y / up X Y    a finger on the glass, in points
//   prefs                the preferences file was rewritten: install it
// It ends when its standard input ends.
#include <filesystem>
#include <string>

#include "sim/process/Process.hpp"
#include "sim/uikit/Battery.hpp"

namespace vantlesim::serve {

struct DeviceOptions {
  sim::DeviceModel device;
  std::filesystem::path library;
  std::filesystem::path preferences;  // the property list to install, rewritten by the server
  double levelPercent = 50;
  sim::battery::State state = sim::battery::State::Unplugged;
  bool lowPowerMode = false;
};

// Runs until standard input ends; the messages go to what standard output was
// (standard output itself is sent to standard error, so nothing else can reach
// the pipe). Returns the exit status.
int runDevice(const DeviceOptions& options);

}  // namespace vantlesim::serve
