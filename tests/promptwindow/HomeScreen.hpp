#pragma once
// A home screen with the library loaded and launched, and its battery driven.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objc/objc.hpp"
#include "sim/springboard/Launch.hpp"
#include "sim/uikit/Animation.hpp"
#include "sim/uikit/Battery.hpp"
#include "sim/uikit/UIKit.hpp"
#include "sim/uikit/ViewState.hpp"
#include "sim/uikit/Window.hpp"
#include "tests/support/Device.hpp"

namespace testhome {

inline sim::Process& launch(testdevice::Preferences preferences, sim::ProcessConfig config = {}) {
  preferences.insert(preferences.begin(), {"toggleVantle", true});
  sim::Process& process = testdevice::boot(preferences, config);
  testdevice::loadLibrary(process);
  sim::battery::setState(sim::battery::State::Unplugged);
  sim::battery::setLevel(0.5f);
  sim::launchApplication();
  return process;
}

inline sim::ProcessConfig screen(double width, double height) {
  sim::ProcessConfig config;
  config.device.width = width;
  config.device.height = height;
  return config;
}

// One of the library's exported globals (a strong reference: one object pointer).
inline id exported(const char* name) {
  void* library = dlopen(VANTLE_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  auto* slot = static_cast<id*>(dlsym(library, name));
  dlclose(library);
  return slot != nullptr ? *slot : nullptr;
}

inline id promptView() {
  id banner = exported("bannerView");
  return banner != nullptr ? banner : exported("capsuleView");
}

inline void setLevel(double percent) { sim::battery::setLevel(static_cast<float>(percent / 100.0)); }

inline void advance(double seconds) { sim::Process::current().clock().advance(seconds); }

inline CG::Rect shownFrame() { return sim::uikit::presentedFrame(promptView()); }

// The lines of the given kinds recorded since `from` (an index into the record).
inline std::vector<std::string> lines(const std::vector<std::string>& kinds, size_t from = 0) {
  std::vector<std::string> out;
  const auto& all = sim::Process::current().events().all();
  for (size_t i = from; i < all.size(); ++i)
    for (const std::string& kind : kinds)
      if (all[i].kind == kind) out.push_back(all[i].line());
  return out;
}

inline size_t mark() { return sim::Process::current().events().all().size(); }

// Whether the prompt's window (the one at the status bar's level + 100) is visible.
inline bool promptWindowVisible() {
  for (id window : sim::uikit::visibleWindows())
    if (objc::send<double()>(window, objc::sel<"windowLevel">()) == 1100) return true;
  return false;
}

}  // namespace testhome
