#include "fuzz/ScenarioPhone.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "core/Initializer.hpp"
#include "objc/objc.hpp"
#include "prompt/Globals.hpp"
#include "sim/uikit/Presentation.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/process/Process.hpp"
#include "sim/springboard/Launch.hpp"
#include "sim/springboard/StatusBar.hpp"
#include "sim/uikit/Battery.hpp"
#include "sim/uikit/Touch.hpp"
#include "sim/uikit/UIKit.hpp"
#include "sim/uikit/ViewState.hpp"
#include "sim/uikit/Window.hpp"

namespace scenario {
namespace {

constexpr const char* kPreferencesPath = "var/mobile/Library/Preferences/com.tessavin.VantlePrefs.plist";
constexpr const char* kAppPath = "/var/containers/Bundle/Application/4C1D/Notes.app/Notes";

sim::Process& process() { return sim::Process::current(); }

// As a settings app writes it: a new file renamed into place.
void writePreferences(const std::string& bytes) {
  const std::filesystem::path file = process().root() / kPreferencesPath;
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::path temporary = file;
  temporary += ".new";
  std::ofstream(temporary, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::filesystem::rename(temporary, file);
}

void removePreferences() {
  std::error_code ignored;
  std::filesystem::remove(process().root() / kPreferencesPath, ignored);
}

float levelOf(Hundredths level) { return static_cast<float>(level) / 10000.0f; }

bool isKindOf(id object, const char* className) {
  Class cls = objc_getClass(className);
  return object != nullptr && cls != nullptr && objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), cls);
}

// The first view under `root`, depth first, of the class `className`.
id findIn(id root, const char* className) {
  const sim::uikit::ViewState* state = sim::uikit::viewState(root);
  if (state == nullptr) return nullptr;
  if (isKindOf(root, className)) return root;
  for (id child : state->subviews)
    if (id found = findIn(child, className)) return found;
  return nullptr;
}

// A finger at the centre of `view` as a person aims at it, through the touch
// path: whatever lies on top there (another window, the view beneath one that
// is sliding) takes the touch. Nothing when the view is in no window.
void tapCentreOf(id view) {
  if (const std::optional<CG::Point> centre = sim::uikit::screenCentre(view)) sim::uikit::tapAt(*centre);
}

// As a rotation does: every shown window laid out again, the status bar included.
void layoutPass() {
  sim::statusBar::layoutPass();
  for (id window : sim::uikit::visibleWindows()) objc::send<void()>(window, objc::sel<"setNeedsLayout">());
}

// The rest of the run loop's turn: what is due now runs (a presentation's
// transition), then every shown window that needs it is laid out, as before drawing.
void finishTurn() {
  process().clock().advance(0);
  for (id window : sim::uikit::visibleWindows()) sim::uikit::layoutIfNeeded(window);
}

}  // namespace

void bootPhone(const Boot& boot, const std::filesystem::path& root) {
  sim::ProcessConfig config;
  config.root = root;
  if (boot.inApp) config.executablePath = kAppPath;
  config.device = {"fuzz", boot.screen.width, boot.screen.height, boot.screen.scale};
  config.lowPowerMode = boot.lowPowerMode;
  sim::Process& booted = sim::Process::boot(config);
  sim::diagnostics().setEchoToStderr(false);
  // The kit is loaded before the library, as the library's loader does.
  std::string error;
  if (!booted.loadLibrary(VANTLE_KIT_PATH, &error)) {
    std::fprintf(stderr, "fuzz: cannot load the kit: %s\n", error.c_str());
    std::abort();
  }
  if (!boot.preferences.empty()) writePreferences(boot.preferences);
  sim::battery::setState(static_cast<sim::battery::State>(boot.state));
  sim::battery::setLevel(levelOf(boot.level));
  VantleInitialize();
  sim::launchApplication();
}

void play(const Event& event) {
  switch (event.kind) {
    case EventKind::Level: sim::battery::setLevel(levelOf(event.level)); break;
    case EventKind::State: sim::battery::setState(static_cast<sim::battery::State>(event.state)); break;
    case EventKind::LowPowerMode: process().setLowPowerMode(event.on); break;
    case EventKind::TapEnable: tapCentreOf(promptButton("enableButton")); break;
    case EventKind::TapDismiss: tapCentreOf(promptButton("disableButton")); break;
    case EventKind::TapBatteryIcon: tapCentreOf(statusBarBattery()); break;
    case EventKind::TapPromptBattery: tapCentreOf(findIn(promptView(), "_UIBatteryView")); break;
    case EventKind::TapSheetButton: tapCentreOf(sim::uikit::presentedButton()); break;
    case EventKind::TapPoint: sim::uikit::tapAt({event.x, event.y}); break;
    case EventKind::Suspend: sim::suspendApplication(); break;
    case EventKind::RewriteSettings:
      if (event.removeFile) removePreferences();
      else writePreferences(event.preferences);
      break;
    case EventKind::LayoutPass: layoutPass(); break;
    case EventKind::Advance: process().clock().advance(event.seconds); break;
  }
  finishTurn();
}

id promptView() {
  if (bannerView) return reinterpret_cast<id>(bannerView.get());
  return reinterpret_cast<id>(capsuleView.get());
}

id promptButton(const char* getter) {
  id prompt = promptView();
  return prompt == nullptr ? nullptr : objc::send<id()>(prompt, sel_registerName(getter));
}

id statusBarBattery() { return sim::statusBar::batteryView(); }

}  // namespace scenario
