// UIButton: images per state, insets, and target-action as a tap delivers it.
#include "UIKit/Button.hpp"

#include <string>
#include <vector>

#include "sim/runtime/Observer.hpp"
#include "sim/uikit/Button.hpp"
#include "tests/controls/ControlsTest.hpp"

namespace controls_test {
namespace {

// What the targets received, in order: "<name>:<selector>" and the sender.
struct Delivery {
  std::string what;
  // nullptr for actions that take no argument.
  id sender;
  // Defaulted equality lets whole vectors of deliveries be compared in one EXPECT_EQ.
  bool operator==(const Delivery&) const = default;
};

// A function-local static, so the plain-function method implementations below can reach it; the
// fixture clears it before each test.
std::vector<Delivery>& deliveries() {
  static std::vector<Delivery> list;
  return list;
}

// Reads the C string that makeTarget stored; it is a literal, so nothing is copied or freed.
std::string nameOf(id target) { return *objc::ivarPointer<const char*>(target, "_name"); }

// Implementation for "withSender:"; records the sender the control passed in.
void withSender(id self, SEL, id sender) { deliveries().push_back({nameOf(self) + ":withSender", sender}); }
void noArgument(id self, SEL) { deliveries().push_back({nameOf(self) + ":noArgument", nullptr}); }

// Frees the target named in its _victim ivar, as an action that tears down
// another part of the interface would.
void freeVictim(id self, SEL) {
  // Recorded before the release, so the delivery shows up even though this action frees another
  // target.
  deliveries().push_back({nameOf(self) + ":freeVictim", nullptr});
  id& victim = *objc::ivarPointer<id>(self, "_victim");
  objc::release(victim);
  // Cleared so the freed object is never released a second time through this ivar.
  victim = nullptr;
}

// Builds an NSObject subclass with a name ivar and a victim ivar, whose three methods are the
// plain functions above.
Class targetClass() {
  objc::ClassBuilder builder("ControlsTestTarget", objc::cls<"NSObject">());
  builder.ivar<const char*>("_name").ivar<id>("_victim");
  builder.method<&withSender>("withSender:").method<&noArgument>("noArgument").method<&freeVictim>("freeVictim");
  return builder.registerClass();
}

// An owned target; the name is a string literal.
id makeTarget(const char* name) {
  // "new" leaves one retain owned by the caller, which must release the target;
  // TapReachesEveryTargetInOrder checks that addTarget leaves this count at one.
  id target = objc::send<id()>(targetClass(), objc::sel<"new">());
  *objc::ivarPointer<const char*>(target, "_name") = name;
  return target;
}

class Button : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Starts each test with an empty record so that earlier deliveries can't appear in its
    // expectations.
    deliveries().clear();
  }
  static UI::Button* makeButton() {
    // Autoreleased, so the fixture's pool frees it.
    return objc::send<UI::Button*()>(UI::Button::alloc()->init(), objc::sel<"autorelease">());
  }
  static UI::Image* asset(const char* name) {
    // Loads from the device asset folder; a name that does not exist there gives nil, which
    // WorksWithANilImage relies on.
    return UI::Image::imageWithContentsOfFile(string(std::string(kAssets) + "/" + name));
  }
};

TEST_F(Button, IsAViewWithTheViewsInitialiser) {
  UI::Button* button = makeButton();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isKindOfClass(UI::View::cls()));
  EXPECT_EQ(button->frame(), CG::RectZero);
  EXPECT_EQ(button->imageForState(UI::ControlStateNormal), nullptr);
  EXPECT_EQ(button->imageEdgeInsets(), (UI::EdgeInsets{}));
  EXPECT_NE(button->tintColor(), nullptr);  // inherited from UIView
}

TEST_F(Button, KeepsImagesAndInsets) {
  UI::Button* button = makeButton();
  UI::Image* image = asset("enable.png")->imageWithRenderingMode(UI::ImageRenderingModeAlwaysTemplate);
  ASSERT_NE(image, nullptr);
  unsigned long before = image->retainCount();
  button->setImage(image, UI::ControlStateNormal);
  // Setting an image retains it exactly once.
  EXPECT_EQ(image->retainCount(), before + 1);
  EXPECT_EQ(button->imageForState(UI::ControlStateNormal), image);
  // Another state without an image of its own shows the normal one.
  EXPECT_EQ(button->imageForState(static_cast<UI::ControlState>(1)), image);
  // The sim-side accessor must report the very object the button holds for the normal state.
  EXPECT_EQ(sim::uikit::buttonImage(reinterpret_cast<id>(button)), reinterpret_cast<id>(image));

  button->setImageEdgeInsets(UI::EdgeInsets{15, 14, 13, 12});
  EXPECT_EQ(button->imageEdgeInsets(), (UI::EdgeInsets{15, 14, 13, 12}));

  UI::Image* other = asset("disable.png");
  button->setImage(other, UI::ControlStateNormal);
  // Replacing the image releases the old one, bringing its count back to what it was before it was
  // set.
  EXPECT_EQ(image->retainCount(), before);
  button->setImage(nullptr, UI::ControlStateNormal);
  EXPECT_EQ(button->imageForState(UI::ControlStateNormal), nullptr);
}

TEST_F(Button, ReleasesItsImageWhenFreed) {
  UI::Image* image = asset("enable.png");
  unsigned long before = image->retainCount();
  // Not autoreleased, so release frees the button inside the test and the image count can be
  // checked afterwards.
  UI::Button* button = UI::Button::alloc()->init();
  button->setImage(image, UI::ControlStateNormal);
  button->release();
  EXPECT_EQ(image->retainCount(), before);
}

// A missing asset leaves the button without an image; it still works.
TEST_F(Button, WorksWithANilImage) {
  UI::Button* button = makeButton();
  // asset gives nil here, so this sets a nil image, which must not stop target-action from
  // working.
  button->setImage(asset("missing.png"), UI::ControlStateNormal);
  EXPECT_EQ(button->imageForState(UI::ControlStateNormal), nullptr);
  id target = makeTarget("banner");
  button->addTarget(target, objc::sel<"noArgument">(), UI::ControlEventTouchUpInside);
  sim::uikit::tap(reinterpret_cast<id>(button));
  EXPECT_EQ(deliveries(), (std::vector<Delivery>{{"banner:noArgument", nullptr}}));
  objc::release(target);
}

TEST_F(Button, TapReachesEveryTargetInOrder) {
  UI::Button* button = makeButton();
  id sender = reinterpret_cast<id>(button);
  id a = makeTarget("a"), b = makeTarget("b"), c = makeTarget("c");
  button->addTarget(a, objc::sel<"withSender:">(), UI::ControlEventTouchUpInside);
  button->addTarget(b, objc::sel<"noArgument">(), UI::ControlEventTouchUpInside);
  button->addTarget(c, objc::sel<"withSender:">(), static_cast<UI::ControlEvents>(1));  // touch down only
  button->addTarget(a, objc::sel<"noArgument">(), UI::ControlEventTouchUpInside);
  button->addTarget(a, objc::sel<"withSender:">(), UI::ControlEventTouchUpInside);  // already there

  // Read after all five addTarget calls, so a count of one shows that none of them retained the
  // target.
  unsigned long targetRetains = objc::send<unsigned long()>(a, objc::sel<"retainCount">());
  EXPECT_EQ(targetRetains, 1u);  // targets are not retained

  sim::uikit::tap(sender);
  // Registration order: a with sender, b, then a without argument; c is left out because it
  // listens only to event 1, and the repeated pair adds nothing.
  const std::vector<Delivery> oneTap = {
      {"a:withSender", sender}, {"b:noArgument", nullptr}, {"a:noArgument", nullptr}};
  EXPECT_EQ(deliveries(), oneTap);

  deliveries().clear();
  // Sending the event directly must give the same sequence as a tap.
  button->sendActionsForControlEvents(UI::ControlEventTouchUpInside);
  EXPECT_EQ(deliveries(), oneTap);

  deliveries().clear();
  button->sendActionsForControlEvents(static_cast<UI::ControlEvents>(1));
  // Only c listens to event 1, and it receives the button as sender.
  EXPECT_EQ(deliveries(), (std::vector<Delivery>{{"c:withSender", sender}}));

  // Releases the three targets the test owns, since the button holds no retain on them.
  for (id target : {a, b, c}) objc::release(target);
}

TEST_F(Button, FreedTargetsAreSkipped) {
  UI::Button* button = makeButton();
  id kept = makeTarget("kept"), freed = makeTarget("freed");
  button->addTarget(freed, objc::sel<"withSender:">(), UI::ControlEventTouchUpInside);
  button->addTarget(kept, objc::sel<"noArgument">(), UI::ControlEventTouchUpInside);
  // Freed before the tap while the button still lists it; since targets are not retained, the
  // button must detect this itself.
  objc::release(freed);

  sim::uikit::tap(reinterpret_cast<id>(button));
  EXPECT_EQ(deliveries(), (std::vector<Delivery>{{"kept:noArgument", nullptr}}));
  // The tap also drops the freed target from the list, leaving one entry.
  EXPECT_EQ(sim::uikit::buttonState(reinterpret_cast<id>(button))->targets.size(), 1u);
  objc::release(kept);
}

// The first action frees the next target in the middle of the tap.
TEST_F(Button, TargetFreedDuringATapIsSkipped) {
  UI::Button* button = makeButton();
  id killer = makeTarget("killer"), victim = makeTarget("victim"), last = makeTarget("last");
  *objc::ivarPointer<id>(killer, "_victim") = victim;  // killer owns victim now
  // killer is registered first, so its action runs and frees victim before victim's turn comes.
  button->addTarget(killer, objc::sel<"freeVictim">(), UI::ControlEventTouchUpInside);
  button->addTarget(victim, objc::sel<"noArgument">(), UI::ControlEventTouchUpInside);
  button->addTarget(last, objc::sel<"noArgument">(), UI::ControlEventTouchUpInside);

  sim::uikit::tap(reinterpret_cast<id>(button));
  // victim, freed mid-tap, receives nothing, yet the loop goes on and last is still reached.
  EXPECT_EQ(deliveries(), (std::vector<Delivery>{{"killer:freeVictim", nullptr}, {"last:noArgument", nullptr}}));
  // victim is not released here because killer's action already released it.
  objc::release(killer);
  objc::release(last);
}

TEST_F(Button, TapIgnoresWhatIsNotAButton) {
  sim::uikit::tap(nullptr);
  // An NSString is not a button, so the tap must send nothing.
  sim::uikit::tap(reinterpret_cast<id>(string("button")));
  EXPECT_EQ(sim::uikit::buttonState(nullptr), nullptr);
  EXPECT_TRUE(deliveries().empty());
}

}  // namespace
}  // namespace controls_test
