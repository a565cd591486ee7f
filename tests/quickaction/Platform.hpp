#pragma once
// A booted home screen without the library, for the platform pieces the quick
// action relies on: view controllers, popovers and tap recognisers.
#include <string>
#include <vector>

#include "tests/quickaction/QuickAction.hpp"

namespace quickaction {

// Objects of a test class record their messages and their end here.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}

class PlatformTest : public QuickActionTest {
 protected:
  void SetUp() override {
    sim::Process::boot({});
    sim::diagnostics().setEchoToStderr(false);
    journal().clear();
    QuickActionTest::SetUp();
  }

  static id make(const char* className) { return objc::send<id()>(objc_getClass(className), objc::sel<"new">()); }
  static UI::ViewController* controller() {
    return reinterpret_cast<UI::ViewController*>(make("UIViewController"));
  }
  static UI::View* viewAt(CG::Rect frame) { return UI::View::alloc()->initWithFrame(frame); }
};

}  // namespace quickaction
