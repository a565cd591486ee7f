#pragma once
// The simulated phone that one scenario drives: booted with the scenario's
// device and settings, the library initialised as the loader would, the home
// screen launched; then each event done as a person, the battery or a settings
// app would do it.
#include <filesystem>

#include "fuzz/ScenarioInput.hpp"
#include "objc/runtime.hpp"

namespace scenario {

// Boots the process on the device root `root` (which holds the button images)
// and launches the home screen. Once per process.
void bootPhone(const Boot& boot, const std::filesystem::path& root);

// Does one event, then the rest of the run loop's turn: what is due now (a
// presentation's transition), and the layout of what is shown, before drawing.
// Taps are a finger at a point, delivered through the same touch path as the
// command's and the live page's: what lies on top at that point takes them.
void play(const Event& event);

// What the checks look at.
id promptView();          // the banner or the capsule; nil when neither was made
id promptButton(const char* getter);
id statusBarBattery();

}  // namespace scenario
