#pragma once
// A booted process, an autorelease pool around each test, a few views made to
// order, and test-only view subclasses that record what the platform sends them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "UIKit/View.hpp"
#include "objc/objc.hpp"
#include "sim/process/Clock.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/process/Process.hpp"

namespace CG {
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
inline void PrintTo(const Size& s, std::ostream* os) { *os << "(" << s.width << " x " << s.height << ")"; }
}  // namespace CG

namespace uikit_test {

MATCHER_P4(IsRect, x, y, width, height,
           "is (" + ::testing::PrintToString(x) + ", " + ::testing::PrintToString(y) + ", " +
               ::testing::PrintToString(width) + ", " + ::testing::PrintToString(height) + ")") {
  auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
  return near(arg.origin.x, x) && near(arg.origin.y, y) && near(arg.size.width, width) &&
         near(arg.size.height, height);
}

// What the recording subclasses saw, in order.
struct Record {
  std::vector<id> laidOut;        // layoutSubviews
  std::vector<id> deallocated;    // dealloc
  std::vector<id> initialised;    // initWithFrame:
  std::unordered_map<id, CG::Size> intrinsic;  // what intrinsicContentSize answers
  bool layoutAgainFromLayoutSubviews = false;   // layoutSubviews sends layoutIfNeeded
};

inline Record& record() {
  static Record r;
  return r;
}

namespace detail {
inline void layoutSubviews(id self, SEL) {
  record().laidOut.push_back(self);
  if (record().layoutAgainFromLayoutSubviews) objc::send<void()>(self, objc::sel<"layoutIfNeeded">());
  objc::sendSuper<void()>(self, objc::cls<"UIView">(), objc::sel<"layoutSubviews">());
}
inline void dealloc(id self, SEL) {
  record().deallocated.push_back(self);
  objc::sendSuper<void()>(self, objc::cls<"UIView">(), objc::sel<"dealloc">());
}
inline id initWithFrame(id self, SEL, CG::Rect frame) {
  self = objc::sendSuper<id(CG::Rect)>(self, objc::cls<"UIView">(), objc::sel<"initWithFrame:">(), frame);
  if (self != nullptr) record().initialised.push_back(self);
  return self;
}
inline CG::Size intrinsicContentSize(id self, SEL) {
  auto it = record().intrinsic.find(self);
  return it == record().intrinsic.end() ? CG::Size{-1, -1} : it->second;
}
}  // namespace detail

// A UIView subclass that records layoutSubviews, dealloc and initWithFrame:, and
// reports the intrinsic size set in record().intrinsic.
inline Class recordingViewClass() {
  objc::ClassBuilder builder("TestRecordingView", objc::cls<"UIView">());
  builder.method<&detail::layoutSubviews>("layoutSubviews")
      .method<&detail::dealloc>("dealloc")
      .method<&detail::initWithFrame>("initWithFrame:")
      .method<&detail::intrinsicContentSize>("intrinsicContentSize");
  return builder.registerClass();
}

class UIKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sim::Process::isBooted()) sim::Process::boot(sim::ProcessConfig{});
    sim::diagnostics().setEchoToStderr(false);
    sim::diagnostics().clear();
    record() = Record{};
    pool_ = objc_autoreleasePoolPush();
  }
  void TearDown() override { objc_autoreleasePoolPop(pool_); }

  // A recording view, autoreleased into the test's pool.
  static UI::View* view(CG::Rect frame = CG::RectZero) {
    auto* made = objc::send<UI::View*()>(recordingViewClass(), objc::sel<"alloc">())->initWithFrame(frame);
    return objc::send<UI::View*()>(made, objc::sel<"autorelease">());
  }

  // A view laid out by constraints.
  static UI::View* constrained(UI::View* parent) {
    UI::View* made = view();
    made->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(made);
    return made;
  }

  static std::vector<std::string> problems() { return sim::diagnostics().lines(); }

 private:
  void* pool_ = nullptr;
};

}  // namespace uikit_test
