#pragma once
// A home screen with the library loaded and launched, and what a person sees of
// the battery-icon quick action: the status-bar battery icon, the sheet the icon
// controller presents, and the events of a tap.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "UIKit/Button.hpp"
#include "UIKit/Label.hpp"
#include "UIKit/ViewController.hpp"
#include "objc/objc.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/springboard/Launch.hpp"
#include "sim/springboard/StatusBar.hpp"
#include "sim/uikit/Button.hpp"
#include "sim/uikit/GestureRecognizer.hpp"
#include "sim/uikit/Presentation.hpp"
#include "sim/uikit/UIKit.hpp"
#include "sim/uikit/ViewState.hpp"
#include "tests/support/Colours.hpp"
#include "tests/support/Device.hpp"

namespace quickaction {

inline constexpr const char* kAppPath = "/var/containers/Bundle/Application/X/App.app/App";

// Boots a process with the quick action switched on (plus `extra`), loads the
// library and launches the application.
inline sim::Process& launch(testdevice::Preferences extra = {}, sim::ProcessConfig config = {}) {
  testdevice::Preferences preferences = {{"toggleVantle", true}};
  preferences.insert(preferences.end(), extra.begin(), extra.end());
  sim::Process& process = testdevice::boot(preferences, config);
  sim::diagnostics().setEchoToStderr(false);
  testdevice::loadLibrary(process);
  sim::launchApplication();
  return process;
}

// One of the library's exported process-wide references (lpmButton, lpmLabel, ...).
inline id libraryGlobal(const char* name) {
  void* library = dlopen(VANTLE_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  void* symbol = dlsym(library, name);
  dlclose(library);
  return symbol == nullptr ? nullptr : *static_cast<id*>(symbol);
}

inline UI::Button* sheetButton() { return reinterpret_cast<UI::Button*>(libraryGlobal("lpmButton")); }
inline UI::Label* sheetLabel() { return reinterpret_cast<UI::Label*>(libraryGlobal("lpmLabel")); }

inline id iconController() { return objc::send<id()>(objc::cls<"SBIconController">(), objc::sel<"sharedInstance">()); }

// What the icon controller presents now.
inline std::optional<sim::uikit::Presentation> shown() { return sim::uikit::presentationBy(iconController()); }

// The view of what the icon controller presents, or nil.
inline id sheetContentView() {
  auto presentation = shown();
  return presentation ? objc::send<id()>(presentation->controller, objc::sel<"view">()) : nullptr;
}

// The rest of this turn of the run loop: presentations begun in it take their
// place on screen, as after a handler returns on the platform.
inline void finishTransitions() { sim::Process::current().clock().advance(0); }

// A tap on the icon, and the rest of its turn of the run loop.
inline void tapBatteryIcon() {
  sim::uikit::tapView(sim::statusBar::batteryView());
  finishTransitions();
}
inline void pressSheetButton() { sim::uikit::tap(reinterpret_cast<id>(sheetButton())); }

inline std::vector<std::string> lines(const std::vector<std::string>& kinds) {
  std::vector<std::string> out;
  for (const sim::Event& event : sim::Process::current().events().all())
    for (const std::string& kind : kinds)
      if (event.kind == kind) out.push_back(event.line());
  return out;
}

inline std::vector<std::string> details(const std::string& kind) {
  std::vector<std::string> out;
  for (const sim::Event& event : sim::Process::current().events().ofKind(kind)) out.push_back(event.detail);
  return out;
}

inline void clearEvents() { sim::Process::current().events().clear(); }

// A view's frame relative to the top-left corner of `container`, after layout.
inline CG::Rect frameIn(const void* view, const void* container) {
  CG::Rect outer = sim::uikit::frameInRoot(static_cast<id>(const_cast<void*>(container)));
  CG::Rect inner = sim::uikit::frameInRoot(static_cast<id>(const_cast<void*>(view)));
  return CG::makeRect(inner.origin.x - outer.origin.x, inner.origin.y - outer.origin.y, inner.size.width,
                      inner.size.height);
}

inline CG::Rect screenFrameOf(id view) {
  CG::Rect frame = sim::uikit::frameInRoot(view);
  id root = view;
  while (sim::uikit::viewState(root)->superview != nullptr) root = sim::uikit::viewState(root)->superview;
  if (root != view) {
    frame.origin.x += sim::uikit::viewState(root)->frame.origin.x;
    frame.origin.y += sim::uikit::viewState(root)->frame.origin.y;
  }
  return frame;
}

inline std::string text(UI::Label* label) { return sim::stringValue(reinterpret_cast<id>(label->text())); }

inline std::ostream& operator<<(std::ostream& out, const CG::Rect& r) {
  return out << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}

// Each test drives the device inside an autorelease pool, as the run loop would.
class QuickActionTest : public ::testing::Test {
 protected:
  void SetUp() override { pool_ = objc_autoreleasePoolPush(); }
  void TearDown() override { objc_autoreleasePoolPop(pool_); }

 private:
  void* pool_ = nullptr;
};

}  // namespace quickaction

namespace CG {
inline void PrintTo(const Rect& r, std::ostream* out) { quickaction::operator<<(*out, r); }
inline void PrintTo(const Point& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const Size& s, std::ostream* out) { *out << s.width << " x " << s.height; }
}  // namespace CG
