#pragma once
// UIWindow.
#include "UIKit/View.hpp"

namespace UI {

using WindowLevel = CG::Float;
inline constexpr WindowLevel WindowLevelNormal = 0;
inline constexpr WindowLevel WindowLevelStatusBar = 1000;

class Window : public View {
 public:
  static Class cls() { return objc::cls<"UIWindow">(); }
  static Window* alloc() { return objc::send<Window*()>(cls(), objc::sel<"alloc">()); }
  Window* initWithFrame(CG::Rect frame) {
    return objc::send<Window*(CG::Rect)>(this, objc::sel<"initWithFrame:">(), frame);
  }
  WindowLevel windowLevel() { return objc::send<WindowLevel()>(this, objc::sel<"windowLevel">()); }
  void setWindowLevel(WindowLevel level) { objc::send<void(WindowLevel)>(this, objc::sel<"setWindowLevel:">(), level); }
};

}  // namespace UI
