// _UIBatteryView: a view that keeps the glyph's values for drawing.
#include "kit/BatteryView.hpp"

#include <vector>

#include "sim/uikit/BatteryViewState.hpp"
#include "sim/uikit/Color.hpp"
#include "tests/controls/ControlsTest.hpp"

namespace controls_test {
namespace {

using BatteryView = ControlsTest;

// Returns the view autoreleased, so the pool the fixture keeps around each test frees it and the
// test never releases it itself.
UIPrivate::BatteryView* makeBattery() {
  return objc::send<UIPrivate::BatteryView*()>(UIPrivate::BatteryView::alloc()->init(), objc::sel<"autorelease">());
}

// Dereferences the result of batteryViewState without a check, so it may only be given a battery
// view; StateOnlyForBatteryViews shows that anything else gives nullptr.
sim::uikit::BatteryViewState& stateOf(UIPrivate::BatteryView* view) {
  return *sim::uikit::batteryViewState(reinterpret_cast<id>(view));
}

// A fresh view must report every value as false, zero or nil before any setter has run.
TEST_F(BatteryView, StartsEmptyAndNotCharging) {
  UIPrivate::BatteryView* battery = makeBattery();
  ASSERT_NE(battery, nullptr);
  EXPECT_TRUE(battery->isKindOfClass(UI::View::cls()));
  const sim::uikit::BatteryViewState& state = stateOf(battery);
  EXPECT_FALSE(state.showsInlineChargingIndicator);
  EXPECT_EQ(state.chargePercent, 0.0);
  EXPECT_EQ(state.bodyColor, nullptr);
  EXPECT_EQ(state.pinColor, nullptr);
  EXPECT_FALSE(state.charging);
}

// Each value is checked twice: once through its getter selector and once in the state struct, and
// the two must agree.
TEST_F(BatteryView, KeepsItsValues) {
  UIPrivate::BatteryView* battery = makeBattery();
  UI::Color* body = UI::Color::systemGreenColor();
  UI::Color* pin = UI::Color::colorWithWhiteAlpha(0.5, 0.4);
  battery->setShowsInlineChargingIndicator(true);
  battery->setChargePercent(0.2);
  battery->setBodyColor(body);
  battery->setPinColor(pin);

  EXPECT_TRUE(objc::send<bool()>(battery, objc::sel<"showsInlineChargingIndicator">()));
  EXPECT_EQ(objc::send<double()>(battery, objc::sel<"chargePercent">()), 0.2);
  EXPECT_EQ(objc::send<UI::Color*()>(battery, objc::sel<"bodyColor">()), body);
  EXPECT_EQ(objc::send<UI::Color*()>(battery, objc::sel<"pinColor">()), pin);

  const sim::uikit::BatteryViewState& state = stateOf(battery);
  EXPECT_TRUE(state.showsInlineChargingIndicator);
  EXPECT_EQ(state.chargePercent, 0.2);
  // The pin colour is compared by components rather than by object: a white of 0.5 with alpha 0.4
  // must come out as 0.5 in each of R, G and B.
  EXPECT_EQ(sim::colorComponents(state.pinColor), (sim::Rgba{0.5, 0.5, 0.5, 0.4}));

  battery->setChargePercent(-1.0);  // the level the platform reports when it has none
  // A negative percentage is stored as given, not clamped to zero.
  EXPECT_EQ(state.chargePercent, -1.0);
}

// Uses alloc and init without autorelease, so release frees the view inside the test and the
// counts can be checked after it is gone.
TEST_F(BatteryView, RetainsItsColours) {
  UI::Color* body = UI::Color::systemRedColor();
  UI::Color* pin = UI::Color::whiteColor();
  unsigned long bodyBefore = body->retainCount(), pinBefore = pin->retainCount();
  UIPrivate::BatteryView* battery = UIPrivate::BatteryView::alloc()->init();
  battery->setBodyColor(body);
  battery->setPinColor(pin);
  // Setting a colour retains it exactly once.
  EXPECT_EQ(body->retainCount(), bodyBefore + 1);
  battery->setBodyColor(pin);  // the old colour is let go
  EXPECT_EQ(body->retainCount(), bodyBefore);
  battery->release();
  // After the second setBodyColor the pin colour is held twice, once per slot; freeing the view
  // must let go of both, bringing its count back to the start.
  EXPECT_EQ(pin->retainCount(), pinBefore);
}

// Its own layoutSubviews, which a hook can replace without touching UIView's,
// still lays out what UIView would.
TEST_F(BatteryView, HasItsOwnLayoutSubviews) {
  // Compares the implementations, not the methods: if the battery class merely inherited UIView's,
  // the two pointers would be equal.
  Class battery = UIPrivate::BatteryView::cls();
  SEL layoutSubviews = objc::sel<"layoutSubviews">();
  EXPECT_NE(method_getImplementation(class_getInstanceMethod(battery, layoutSubviews)),
            method_getImplementation(class_getInstanceMethod(UI::View::cls(), layoutSubviews)));

  // Parent is 100 by 40 and the view is held at 20 by 10 with centres matched, so its origin is
  // (100 - 20) / 2 = 40 and (40 - 10) / 2 = 15.
  UI::View* parent = objc::send<UI::View*()>(UI::View::alloc()->initWithFrame(CG::makeRect(0, 0, 100, 40)),
                                             objc::sel<"autorelease">());
  UIPrivate::BatteryView* view = makeBattery();
  // Turned off so that the four constraints below are what decide the frame.
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  parent->addSubview(view);
  view->widthAnchor()->constraintEqualToConstant(20)->setActive(true);
  view->heightAnchor()->constraintEqualToConstant(10)->setActive(true);
  view->centerXAnchor()->constraintEqualToAnchor(parent->centerXAnchor())->setActive(true);
  view->centerYAnchor()->constraintEqualToAnchor(parent->centerYAnchor())->setActive(true);
  parent->layoutIfNeeded();
  EXPECT_EQ(view->frame(), CG::makeRect(40, 15, 20, 10));
}

// Filled by the replacement installed in LayoutSubviewsCallsUIViews with each object that reached
// UIView's layoutSubviews.
std::vector<id> viewLayouts;
void recordViewLayout(id self, SEL) { viewLayouts.push_back(self); }

// Each test runs in a process of its own, so replacing UIView's method here
// touches no other test.
TEST_F(BatteryView, LayoutSubviewsCallsUIViews) {
  // The type string describes a method returning void that takes the receiver and its selector.
  class_replaceMethod(UI::View::cls(), objc::sel<"layoutSubviews">(), reinterpret_cast<IMP>(&recordViewLayout),
                      "v@:");
  UIPrivate::BatteryView* view = makeBattery();
  view->layoutSubviews();
  // Exactly one entry, the battery view itself: its own layoutSubviews forwards to UIView's once,
  // with the same receiver.
  EXPECT_EQ(viewLayouts, (std::vector<id>{reinterpret_cast<id>(view)}));
}

// batteryViewState must answer nullptr both for nil and for a plain UIView rather than treat it as
// a battery.
TEST_F(BatteryView, StateOnlyForBatteryViews) {
  EXPECT_EQ(sim::uikit::batteryViewState(nullptr), nullptr);
  UI::View* plain = objc::send<UI::View*()>(UI::View::alloc()->init(), objc::sel<"autorelease">());
  EXPECT_EQ(sim::uikit::batteryViewState(reinterpret_cast<id>(plain)), nullptr);
}

}  // namespace
}  // namespace controls_test
