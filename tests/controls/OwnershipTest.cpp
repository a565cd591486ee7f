// Building the controls the way the prompt views do and letting them go leaves
// no object behind.
#include "UIKit/Button.hpp"
#include "UIKit/Label.hpp"
#include "kit/BatteryView.hpp"
#include "sim/process/Clock.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/uikit/Button.hpp"
#include "tests/controls/ControlsTest.hpp"

namespace controls_test {
namespace {

using Ownership = ControlsTest;

void noteTap(id, SEL) {}

Class tapTargetClass() {
  objc::ClassBuilder builder("OwnershipTestTarget", objc::cls<"NSObject">());
  builder.method<&noteTap>("enableLPM");
  return builder.registerClass();
}

// A banner-like tree: a base view holding a button with a template image and a
// target, a label, and a battery glyph with its own label.
void buildAndRelease() {
  UI::View* base = UI::View::alloc()->initWithFrame(CG::makeRect(0, 0, 300, 80));
  id target = objc::send<id()>(tapTargetClass(), objc::sel<"new">());

  UI::Button* button = UI::Button::alloc()->init();
  UI::Image* image = UI::Image::imageWithContentsOfFile(
      NS::String::string("/var/RAZ/Application Support/Vantle.bundle/Assets/enable.png"));
  button->setImage(image->imageWithRenderingMode(UI::ImageRenderingModeAlwaysTemplate), UI::ControlStateNormal);
  button->setImageEdgeInsets(UI::EdgeInsets{15, 15, 15, 15});
  button->addTarget(target, objc::sel<"enableLPM">(), UI::ControlEventTouchUpInside);
  base->addSubview(button);
  button->release();

  UI::Label* title = UI::Label::alloc()->init();
  title->setTranslatesAutoresizingMaskIntoConstraints(false);
  title->setFont(UI::Font::boldSystemFontOfSize(14));
  title->setTextColor(UI::Color::labelColor());
  title->setText(NS::String::string("Enable Low Power Mode"));
  base->addSubview(title);
  title->centerXAnchor()->constraintEqualToAnchor(base->centerXAnchor())->setActive(true);
  title->centerYAnchor()->constraintEqualToAnchor(base->centerYAnchor())->setActive(true);
  title->release();

  UIPrivate::BatteryView* battery = UIPrivate::BatteryView::alloc()->init();
  battery->setShowsInlineChargingIndicator(true);
  battery->setChargePercent(0.2);
  battery->setBodyColor(UI::Color::whiteColor());
  battery->setPinColor(UI::Color::whiteColor());
  UI::Label* percentage = UI::Label::alloc()->init();
  percentage->setText(NS::String::string("20%"));
  battery->addSubview(percentage);
  percentage->release();
  base->addSubview(battery);
  battery->release();

  base->layoutIfNeeded();
  sim::uikit::tap(reinterpret_cast<id>(button));
  // The target goes first, then the tree: the button must not keep a stale target.
  objc::release(target);
  sim::uikit::tap(reinterpret_cast<id>(button));
  base->release();
}

TEST_F(Ownership, NothingIsLeftAfterBuildingAndReleasing) {
  sim::withAutoreleasePool(buildAndRelease);  // the first round makes classes and cached objects
  unsigned long before = sim_runtime_live_objects();
  for (int round = 0; round < 3; ++round) sim::withAutoreleasePool(buildAndRelease);
  EXPECT_EQ(sim_runtime_live_objects(), before);
}

}  // namespace
}  // namespace controls_test
