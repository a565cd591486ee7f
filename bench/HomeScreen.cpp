/*
 * Builds the one home screen every benchmark shares: boots the simulated process, writes the
 * realistic settings file into its device root, keeps the battery view's own layoutSubviews under
 * a second selector, loads the library, then sets the battery and launches the application. The
 * steps must stay in this order. The settings file has to exist before the load, because the
 * load-time initialiser reads the settings. The copy of layoutSubviews has to be made before the
 * load, because the library's hook replaces that method.
 */
#include "bench/HomeScreen.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "objc/runtime.hpp"
#include "settings/PreferenceKeys.hpp"
#include "sim/process/Process.hpp"
#include "sim/springboard/Launch.hpp"
#include "sim/uikit/Battery.hpp"

namespace bench {

// The haptic-strength key name comes from the shared key table, so it follows any rename there,
// while the other keys are written literally; the library and the quick action are both switched
// on, and the alert percentage is 20.
std::string realisticPreferences() {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>toggleVantle</key> <true/>
  <key>vantleInterfaceStyle</key> <integer>0</integer>
  <key>vantleInterfaceAppearance</key> <string>vantleDark</string>
  <key>toggleColourScheme</key> <true/>
  <key>toggleHaptic</key> <true/>
  <key>)" + std::string(vantle::preferences::kHapticStrength.name) + R"(</key> <integer>1</integer>
  <key>toggleQuickAction</key> <true/>
  <key>alertPercentage</key> <integer>20</integer>
  <key>backgroundChroma</key> <string>#1C1C1E</string>
  <key>fontChroma</key> <string>#FFFFFF</string>
  <key>iconChroma</key> <string>#FFFFFF:0.9</string>
  <key>disableChroma</key> <string>#FF3B30</string>
  <key>enableChroma</key> <string>#34C759</string>
  <key>bodyChroma</key> <string>#2C2C2E</string>
  <key>pinChroma</key> <string>#0A84FF</string>
  <key>containerChroma</key> <string>#3A3A3C:0.8</string>
</dict>
</plist>
)";
}

namespace {

// Copies the current implementation and type encoding of _UIBatteryView's layoutSubviews under
// kUnhookedLayoutSelector, so that the unhooked pass is also sent through the runtime; it exits
// when the class or method is missing, since both layout benchmarks depend on it.
void keepUnhookedLayout() {
  Class battery = objc_getClass("_UIBatteryView");
  Method layout = class_getInstanceMethod(battery, sel_registerName("layoutSubviews"));
  if (battery == nullptr || layout == nullptr) {
    std::fprintf(stderr, "bench: the home screen has no battery view\n");
    std::exit(1);
  }
  class_addMethod(battery, sel_registerName(kUnhookedLayoutSelector), method_getImplementation(layout),
                  method_getTypeEncoding(layout));
}

}  // namespace

void bootHomeScreen() {
  sim::Process& process = sim::Process::boot(sim::ProcessConfig{});
  std::filesystem::path file = process.root() / "var/mobile/Library/Preferences/com.tessavin.VantlePrefs.plist";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << realisticPreferences();

  keepUnhookedLayout();
  std::string error;
  if (!process.loadLibrary(VANTLE_LIBRARY_PATH, &error)) {
    std::fprintf(stderr, "bench: cannot load the library: %s\n", error.c_str());
    std::exit(1);
  }
  // A level of 0.5 is above the 20 percent alert level in the settings, so no prompt is up at
  // launch.
  sim::battery::setState(sim::battery::State::Unplugged);
  sim::battery::setLevel(0.5f);
  sim::launchApplication();
}

}  // namespace bench
