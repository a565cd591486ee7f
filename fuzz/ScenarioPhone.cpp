#include "fuzz/ScenarioPhone.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/Initializer.hpp"
#include "objc/objc.hpp"
#include "prompt/Globals.hpp"
#include "sim/uikit/Presentation.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/process/Process.hpp"
#include "sim/springboard/Launch.hpp"
#include "sim/springboard/StatusBar.hpp"
#include "sim/uikit/Animation.hpp"
#include "sim/uikit/Battery.hpp"
#include "sim/uikit/Button.hpp"
#include "sim/uikit/GestureRecognizer.hpp"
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

// Whether a finger can land on `view` now: it and every ancestor are shown and
// take touches, the top ancestor is a shown window, and some of the view lies
// on the screen where it is drawn at this instant (mid-slide included).
bool touchable(id view) {
  const sim::uikit::ViewState* state = sim::uikit::viewState(view);
  if (state == nullptr) return false;
  CG::Rect drawn = sim::uikit::presentedFrame(view);
  double x = 0, y = 0;
  id top = view;
  for (id at = view; at != nullptr; at = sim::uikit::viewState(at)->superview) {
    const sim::uikit::ViewState* s = sim::uikit::viewState(at);
    if (s->hidden || !s->userInteractionEnabled) return false;
    const CG::Rect frame = sim::uikit::presentedFrame(at);
    x += frame.origin.x;
    y += frame.origin.y;
    top = at;
  }
  if (!isKindOf(top, "UIWindow")) return false;
  const CG::Rect screen = objc::send<CG::Rect()>(objc::send<id()>(objc::cls<"UIScreen">(), objc::sel<"mainScreen">()),
                                                 objc::sel<"bounds">());
  return x < screen.size.width && y < screen.size.height && x + drawn.size.width > 0 && y + drawn.size.height > 0;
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

// The button a person sees in the sheet on the screen: lpmButton is the last one
// built, which a tap made while a sheet showed leaves unpresented.
id presentedSheetButton() {
  for (const sim::uikit::Presentation& shown : sim::uikit::presentations())
    if (id button = findIn(objc::send<id()>(shown.controller, objc::sel<"view">()), "UIButton")) return button;
  return nullptr;
}

void tapButton(id button) {
  if (touchable(button)) sim::uikit::tap(button);
}

void tapRecognised(id view) {
  if (touchable(view)) sim::uikit::tapView(view);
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
    case EventKind::TapEnable: tapButton(promptButton("enableButton")); break;
    case EventKind::TapDismiss: tapButton(promptButton("disableButton")); break;
    case EventKind::TapBatteryIcon: tapRecognised(statusBarBattery()); break;
    case EventKind::TapPromptBattery: tapRecognised(findIn(promptView(), "_UIBatteryView")); break;
    case EventKind::TapSheetButton: tapButton(presentedSheetButton()); break;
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
