// Touches on the glass: which view hit-testing finds through the windows, and
// how the touch reaches a control or a tap recogniser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objc/objc.hpp"
#include "sim/uikit/GestureRecognizer.hpp"
#include "sim/uikit/Presentation.hpp"
#include "sim/uikit/Touch.hpp"
#include "sim/uikit/UIKit.hpp"
#include "sim/uikit/ViewState.hpp"
#include "tests/support/BootedTest.hpp"

namespace {

std::vector<std::string>& received() {
  static std::vector<std::string> list;
  return list;
}

std::string nameOf(id target) { return *objc::ivarPointer<const char*>(target, "_name"); }
void upInside(id self, SEL, id) { received().push_back(nameOf(self) + " up-inside"); }
void upOutside(id self, SEL, id) { received().push_back(nameOf(self) + " up-outside"); }
void down(id self, SEL, id) { received().push_back(nameOf(self) + " down"); }
void recognized(id self, SEL, id) { received().push_back(nameOf(self) + " tap"); }

Class targetClass() {
  if (Class known = objc_getClass("TouchTestTarget")) return known;
  objc::ClassBuilder builder("TouchTestTarget", objc::cls<"NSObject">());
  builder.ivar<const char*>("_name");
  builder.method<&upInside>("upInside:").method<&upOutside>("upOutside:").method<&down>("down:").method<&recognized>(
      "recognized:");
  return builder.registerClass();
}

constexpr unsigned long kTouchDown = 1ul << 0;
constexpr unsigned long kTouchUpInside = 1ul << 6;
constexpr unsigned long kTouchUpOutside = 1ul << 7;

class Touch : public testdevice::BootedTest {
 protected:
  void SetUp() override {
    BootedTest::SetUp();
    received().clear();
  }
  void TearDown() override {
    for (id object : owned_) objc::release(object);
    BootedTest::TearDown();
  }

  id keep(id object) {
    owned_.push_back(object);
    return object;
  }

  id make(const char* className, CG::Rect frame) {
    id made = objc::send<id()>(objc_getClass(className), objc::sel<"alloc">());
    return keep(objc::send<id(CG::Rect)>(made, objc::sel<"initWithFrame:">(), frame));
  }

  id window(CG::Rect frame, double level, bool show = true) {
    id made = make("UIWindow", frame);
    objc::send<void(double)>(made, objc::sel<"setWindowLevel:">(), level);
    if (show) objc::send<void()>(made, objc::sel<"makeKeyAndVisible">());
    return made;
  }

  id add(id parent, const char* className, CG::Rect frame) {
    id made = make(className, frame);
    objc::send<void(id)>(parent, objc::sel<"addSubview:">(), made);
    return made;
  }

  id target(const char* name) {
    id made = keep(objc::send<id()>(targetClass(), objc::sel<"new">()));
    *objc::ivarPointer<const char*>(made, "_name") = name;
    return made;
  }

  // A button whose touch-down, up-inside and up-outside each reach a target named `name`.
  id button(id parent, CG::Rect frame, const char* name) {
    id made = add(parent, "UIButton", frame);
    id to = target(name);
    SEL addTarget = objc::sel<"addTarget:action:forControlEvents:">();
    objc::send<void(id, SEL, unsigned long)>(made, addTarget, to, objc::sel<"down:">(), kTouchDown);
    objc::send<void(id, SEL, unsigned long)>(made, addTarget, to, objc::sel<"upInside:">(), kTouchUpInside);
    objc::send<void(id, SEL, unsigned long)>(made, addTarget, to, objc::sel<"upOutside:">(), kTouchUpOutside);
    return made;
  }

  void recognizer(id view, const char* name) {
    id made = objc::send<id()>(objc::cls<"UITapGestureRecognizer">(), objc::sel<"alloc">());
    made = objc::send<id(id, SEL)>(made, objc::sel<"initWithTarget:action:">(), target(name), objc::sel<"recognized:">());
    objc::send<void(id)>(view, objc::sel<"addGestureRecognizer:">(), made);
    objc::release(made);
  }

 private:
  std::vector<id> owned_;
};

// Two windows overlap at the top; each case changes one thing about the scene.
TEST_F(Touch, HitTestingFollowsWindowLevelsAndSkipsWhatTakesNoTouches) {
  struct Case {
    const char* name;
    void (*change)(id low, id lowChild, id high, id highChild);
    CG::Point point;
    const char* expected;  // "low", "lowChild", "high", "highChild" or "" for nil
  };
  const Case cases[] = {
      {"higher level wins where windows overlap", [](id, id, id, id) {}, {50, 30}, "highChild"},
      {"outside the higher window the lower one takes it", [](id, id, id, id) {}, {50, 150}, "lowChild"},
      {"a window's own area around its subviews", [](id, id, id, id) {}, {5, 90}, "high"},
      {"hidden window is skipped",
       [](id, id, id high, id) { objc::send<void(bool)>(high, objc::sel<"setHidden:">(), true); }, {50, 30},
       "lowChild"},
      {"view without user interaction passes the touch to its superview",
       [](id, id, id, id highChild) { sim::uikit::viewState(highChild)->userInteractionEnabled = false; }, {50, 30},
       "high"},
      {"window without user interaction passes the touch to the window below",
       [](id, id, id high, id) { sim::uikit::viewState(high)->userInteractionEnabled = false; }, {50, 30},
       "lowChild"},
      {"transparent view is skipped", [](id, id, id, id highChild) { sim::uikit::viewState(highChild)->alpha = 0; },
       {50, 30}, "high"},
      {"a subview outside its superview's bounds is not hit",
       [](id, id, id, id highChild) { sim::uikit::viewState(highChild)->frame = CG::makeRect(20, 90, 60, 60); },
       {50, 120}, "lowChild"},
      {"outside every window", [](id, id, id, id) {}, {50, 400}, ""},
  };
  for (const Case& c : cases) {
    // Made in a fresh order each time; the higher window made first.
    id high = window(CG::makeRect(0, 0, 200, 100), 1100);
    id low = window(CG::makeRect(0, 0, 200, 300), 0);
    id lowChild = add(low, "UIView", CG::makeRect(10, 10, 180, 180));
    id highChild = add(high, "UIView", CG::makeRect(20, 20, 60, 40));
    c.change(low, lowChild, high, highChild);
    id hit = sim::uikit::hitTestScreen(c.point);
    std::string name = hit == low ? "low" : hit == lowChild ? "lowChild" : hit == high ? "high"
                                  : hit == highChild        ? "highChild"
                                  : hit == nullptr          ? ""
                                                            : "something else";
    EXPECT_EQ(name, c.expected) << c.name;
    for (id w : {low, high}) objc::send<void(bool)>(w, objc::sel<"setHidden:">(), true);
  }
}

TEST_F(Touch, WindowsOnOneLevelLatestMadeOnTop) {
  id first = window(CG::makeRect(0, 0, 100, 100), 0);
  id second = window(CG::makeRect(50, 50, 100, 100), 0);
  EXPECT_EQ(sim::uikit::hitTestScreen({75, 75}), second);
  EXPECT_EQ(sim::uikit::hitTestScreen({25, 25}), first);
  // Window coordinates: the second window's subview at its own (10,10).
  id child = add(second, "UIView", CG::makeRect(10, 10, 20, 20));
  EXPECT_EQ(sim::uikit::hitTestScreen({65, 65}), child);
}

// Within one level the window shown last is in front, whenever it was made.
TEST_F(Touch, WindowsOnOneLevelLatestShownOnTop) {
  id early = window(CG::makeRect(0, 0, 100, 100), 0, false);
  id late = window(CG::makeRect(50, 50, 100, 100), 0, false);
  objc::send<void()>(late, objc::sel<"makeKeyAndVisible">());
  objc::send<void(bool)>(early, objc::sel<"setHidden:">(), false);
  EXPECT_EQ(sim::uikit::hitTestScreen({75, 75}), early) << "shown last";
  objc::send<void(bool)>(late, objc::sel<"setHidden:">(), true);
  objc::send<void(bool)>(late, objc::sel<"setHidden:">(), false);
  EXPECT_EQ(sim::uikit::hitTestScreen({75, 75}), late) << "hidden and shown again";
  objc::send<void()>(early, objc::sel<"makeKeyAndVisible">());
  EXPECT_EQ(sim::uikit::hitTestScreen({75, 75}), early) << "made key and visible while shown";
}

TEST_F(Touch, TapOnAButtonSendsTouchDownThenUpInside) {
  id w = window(CG::makeRect(0, 100, 300, 200), 0);
  id b = button(w, CG::makeRect(10, 10, 100, 40), "button");
  std::optional<CG::Point> centre = sim::uikit::screenCentre(b);
  ASSERT_TRUE(centre.has_value());
  EXPECT_DOUBLE_EQ(centre->x, 60);
  EXPECT_DOUBLE_EQ(centre->y, 130);
  sim::uikit::tapAt(*centre);
  EXPECT_EQ(received(), (std::vector<std::string>{"button down", "button up-inside"}));
}

TEST_F(Touch, ButtonTracksTheTouchWhereverTheFingerComesUp) {
  id w = window(CG::makeRect(0, 0, 300, 300), 0);
  button(w, CG::makeRect(10, 10, 100, 40), "button");
  sim::uikit::touchDown({20, 20});
  sim::uikit::touchUp({200, 200});  // dragged off before lifting
  sim::uikit::touchDown({20, 20});
  sim::uikit::touchUp({100, 45});  // moved, but still inside
  sim::uikit::touchUp({100, 45});  // no finger down: nothing
  EXPECT_EQ(received(), (std::vector<std::string>{"button down", "button up-outside", "button down",
                                                  "button up-inside"}));
}

// A control counts a lifted finger as inside within a margin around its bounds.
TEST_F(Touch, ButtonCountsALiftJustOutsideAsInside) {
  struct Lift {
    CG::Point at;
    const char* expected;
  };
  // The button spans x 110 to 210 and y 110 to 150.
  const Lift lifts[] = {
      {{160, 180}, "button up-inside"},   // 30 points below
      {{279, 130}, "button up-inside"},   // 69 points right
      {{160, 39}, "button up-outside"},   // 71 points above
      {{160, 300}, "button up-outside"},  // 150 points below
  };
  id w = window(CG::makeRect(0, 0, 400, 400), 0);
  button(w, CG::makeRect(110, 110, 100, 40), "button");
  for (const Lift& lift : lifts) {
    received().clear();
    sim::uikit::touchDown({120, 120});
    sim::uikit::touchUp(lift.at);
    EXPECT_EQ(received(), (std::vector<std::string>{"button down", lift.expected}))
        << "lifted at " << lift.at.x << "," << lift.at.y;
  }
}

TEST_F(Touch, LabelOverAButtonLetsTheTouchThrough) {
  id w = window(CG::makeRect(0, 0, 300, 300), 0);
  id b = button(w, CG::makeRect(10, 10, 100, 40), "button");
  add(w, "UILabel", CG::makeRect(10, 10, 100, 40));
  sim::uikit::tapAt(*sim::uikit::screenCentre(b));
  EXPECT_EQ(received(), (std::vector<std::string>{"button down", "button up-inside"}));
}

TEST_F(Touch, RecogniserOfTheNearestViewWithOneRecognisesTheTap) {
  id w = window(CG::makeRect(0, 0, 300, 300), 0);
  id outer = add(w, "UIView", CG::makeRect(0, 0, 200, 200));
  id inner = add(outer, "UIView", CG::makeRect(10, 10, 50, 50));
  add(inner, "UIView", CG::makeRect(0, 0, 20, 20));  // hit, has no recogniser
  recognizer(outer, "outer");
  recognizer(inner, "inner");
  button(outer, CG::makeRect(100, 100, 50, 50), "button");

  sim::uikit::tapAt({15, 15});    // the plain subview: its parent's recogniser
  sim::uikit::tapAt({150, 10});   // outer itself
  sim::uikit::tapAt({120, 120});  // a button inside outer keeps the touch to itself
  sim::uikit::touchDown({30, 30});
  sim::uikit::touchUp({55, 30});  // moved too far for a tap
  EXPECT_EQ(received(),
            (std::vector<std::string>{"inner tap", "outer tap", "button down", "button up-inside"}));
}

TEST_F(Touch, CoveredControlAndRecogniserReceiveNothing) {
  id w = window(CG::makeRect(0, 0, 300, 300), 0);
  id b = button(w, CG::makeRect(10, 10, 100, 40), "button");
  id plain = add(w, "UIView", CG::makeRect(150, 10, 40, 40));
  recognizer(plain, "plain");
  window(CG::makeRect(0, 0, 300, 60), 1100);  // clear, but it takes touches
  sim::uikit::tapAt(*sim::uikit::screenCentre(b));
  sim::uikit::tapAt(*sim::uikit::screenCentre(plain));
  EXPECT_TRUE(received().empty());
  // Hidden, it lets them through again.
  objc::send<void(bool)>(sim::uikit::hitTestScreen({5, 5}), objc::sel<"setHidden:">(), true);
  sim::uikit::tapAt(*sim::uikit::screenCentre(plain));
  EXPECT_EQ(received(), (std::vector<std::string>{"plain tap"}));
}

// The animation block moves the button here.
id& sliding() {
  static id view = nullptr;
  return view;
}
void slideDown(objc::Block*) {
  objc::send<void(CG::Rect)>(sliding(), objc::sel<"setFrame:">(), CG::makeRect(10, 200, 100, 40));
}

// A view being animated takes no touches, at its new place or its old one,
// until the animation is over.
TEST_F(Touch, ViewBeingAnimatedTakesNoTouches) {
  id w = window(CG::makeRect(0, 0, 300, 300), 0);
  sliding() = button(w, CG::makeRect(10, 10, 100, 40), "button");
  objc::send<void(double, objc::Block*)>(objc::cls<"UIView">(), objc::sel<"animateWithDuration:animations:">(), 0.3,
                                         objc::globalBlock<&slideDown>());
  sim::Clock& clock = sim::Process::current().clock();
  clock.advance(0.017);
  sim::uikit::tapAt({60, 220});  // where it is going
  sim::uikit::tapAt({60, 30});   // where it came from
  EXPECT_TRUE(received().empty());
  EXPECT_EQ(sim::uikit::hitTestScreen({60, 220}), w) << "the touch falls to what lies beneath";
  clock.advance(0.3);
  sim::uikit::tapAt({60, 220});
  EXPECT_EQ(received(), (std::vector<std::string>{"button down", "button up-inside"}));
}

// A popover: a tap outside it dismisses it, and nothing beneath it in the
// presenter's window gets the tap; inside it and in a window above, touches go on as usual.
TEST_F(Touch, TapOutsideAPopoverDismissesItAndGoesNoFurther) {
  sim::uikit::setScreenSize({1024, 768});  // regular width: a popover stays one
  id w = window(CG::makeRect(0, 0, 1024, 768), 0);
  id presenter = keep(objc::send<id()>(objc::cls<"UIViewController">(), objc::sel<"new">()));
  id presenterView = objc::send<id()>(presenter, objc::sel<"view">());
  objc::send<void(id)>(w, objc::sel<"addSubview:">(), presenterView);
  id beneath = add(presenterView, "UIView", CG::makeRect(0, 400, 1024, 368));
  recognizer(beneath, "beneath");
  id above = window(CG::makeRect(0, 0, 1024, 40), 1000);
  id aboveButton = button(above, CG::makeRect(900, 0, 100, 40), "above");

  id content = keep(objc::send<id()>(objc::cls<"UIViewController">(), objc::sel<"new">()));
  objc::send<void(long)>(content, objc::sel<"setModalPresentationStyle:">(), 7);
  objc::send<void(CG::Size)>(content, objc::sel<"setPreferredContentSize:">(), CG::Size{170, 65});
  id inside = button(objc::send<id()>(content, objc::sel<"view">()), CG::makeRect(110, 8, 50, 50), "inside");
  id popover = objc::send<id()>(content, objc::sel<"popoverPresentationController">());
  objc::send<void(id)>(popover, objc::sel<"setSourceView:">(), aboveButton);
  objc::send<void(id, bool, objc::Block*)>(presenter, objc::sel<"presentViewController:animated:completion:">(),
                                           content, true, nullptr);
  sim::Process::current().clock().advance(0);
  ASSERT_TRUE(sim::uikit::presentationBy(presenter).has_value());

  sim::uikit::tapAt(*sim::uikit::screenCentre(inside));
  sim::uikit::tapAt(*sim::uikit::screenCentre(aboveButton));
  EXPECT_TRUE(sim::uikit::presentationBy(presenter).has_value()) << "touches inside it and above it leave it be";
  sim::uikit::tapAt({500, 600});
  EXPECT_FALSE(sim::uikit::presentationBy(presenter).has_value()) << "a tap outside it dismisses it";
  ASSERT_TRUE(sim::uikit::lastDismissal().has_value());
  EXPECT_TRUE(sim::uikit::lastDismissal()->animated);
  EXPECT_EQ(received(), (std::vector<std::string>{"inside down", "inside up-inside", "above down", "above up-inside"}));
  sim::uikit::tapAt({500, 600});
  EXPECT_EQ(received().back(), "beneath tap") << "once it is gone, the view beneath takes taps again";
}

TEST_F(Touch, ViewOutsideAnyWindowHasNoCentreOnScreen) {
  id loose = make("UIView", CG::makeRect(0, 0, 10, 10));
  EXPECT_FALSE(sim::uikit::screenCentre(loose).has_value());
  EXPECT_FALSE(sim::uikit::screenCentre(nullptr).has_value());
}

}  // namespace
