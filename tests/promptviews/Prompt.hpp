#pragma once
// Building one prompt view the way the prompt window does, and reading back
// what a person would see of it.
#include <string>

#include "UIKit/Button.hpp"
#include "UIKit/Label.hpp"
#include "UIKit/Window.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/uikit/UIKit.hpp"
#include "sim/uikit/ViewState.hpp"
#include "tests/support/Device.hpp"

namespace testprompt {

enum class Kind { Banner, Capsule };

inline const char* className(Kind kind) { return kind == Kind::Banner ? "BannerView" : "CapsuleView"; }

inline sim::ProcessConfig deviceOfSize(double width, double height) {
  sim::ProcessConfig config;
  config.device.width = width;
  config.device.height = height;
  config.device.scale = 2;
  return config;
}

// A prompt at rest in a window, laid out. Banner: (10, 40, width - 20, height);
// capsule: (width / 2 - 135, 40, 270, 60).
inline UI::View* makePrompt(Kind kind, double screenWidth, double bannerHeight = 110) {
  CG::Rect frame = kind == Kind::Banner ? CG::makeRect(10, 40, screenWidth - 20, bannerHeight)
                                        : CG::makeRect(screenWidth / 2 - 135, 40, 270, 60);
  auto* window = UI::Window::alloc()->initWithFrame(CG::makeRect(0, 0, screenWidth, 160));
  Class cls = objc_getClass(className(kind));
  auto* view = objc::send<UI::View*()>(cls, objc::sel<"alloc">())->initWithFrame(frame);
  window->addSubview(view);
  view->release();
  window->layoutIfNeeded();
  return view;  // the window keeps it; the window itself lives on for the test
}

template <typename T = UI::View>
T* part(UI::View* prompt, const char* property) {
  return objc::send<T*()>(prompt, sel_registerName(property));
}

// A subview's frame relative to the prompt's own top-left corner.
inline CG::Rect frameInPrompt(UI::View* prompt, const char* property) {
  CG::Rect outer = sim::uikit::frameInRoot(reinterpret_cast<id>(prompt));
  CG::Rect inner = sim::uikit::frameInRoot(reinterpret_cast<id>(part(prompt, property)));
  return CG::makeRect(inner.origin.x - outer.origin.x, inner.origin.y - outer.origin.y, inner.size.width,
                      inner.size.height);
}

inline std::string text(UI::Label* label) { return sim::stringValue(reinterpret_cast<id>(label->text())); }

}  // namespace testprompt
