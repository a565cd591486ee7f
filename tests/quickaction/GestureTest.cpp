// Tap recognisers on views, and taps on views as a person makes them.
#include "UIKit/GestureRecognizer.hpp"
#include "tests/quickaction/Platform.hpp"

namespace quickaction {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Test targets journal "<name> <action> <sender>", senders as the recogniser's index.
std::vector<id>& senders() {
  static std::vector<id> list;
  return list;
}

std::string senderName(id sender) {
  for (std::size_t i = 0; i < senders().size(); ++i)
    if (senders()[i] == sender) return "#" + std::to_string(i);
  return sender == nullptr ? "nil" : "?";
}

void first(id, SEL, id sender) { journal().push_back("first " + senderName(sender)); }
void second(id, SEL) { journal().push_back("second"); }

id makeTarget() {
  objc::ClassBuilder builder("TestTapTarget", objc::cls<"NSObject">());
  builder.method<&first>("first:").method<&second>("second");
  return objc::send<id()>(builder.registerClass(), objc::sel<"new">());
}

void noteDealloc(id self, SEL) {
  journal().push_back("recogniser freed");
  objc::sendSuper<void()>(self, objc::cls<"UITapGestureRecognizer">(), objc::sel<"dealloc">());
}

UI::TapGestureRecognizer* recogniser(id target, const char* action) {
  objc::ClassBuilder builder("JournalledTap", objc::cls<"UITapGestureRecognizer">());
  builder.method<&noteDealloc>("dealloc");
  Class cls = builder.registerClass();
  auto* tap = objc::send<UI::TapGestureRecognizer*()>(cls, objc::sel<"alloc">())->initWithTarget(target, sel_registerName(action));
  senders().push_back(reinterpret_cast<id>(tap));
  return tap;
}

class Gestures : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    senders().clear();
    target_ = makeTarget();
    view_ = viewAt(CG::makeRect(0, 0, 50, 50));
  }
  void TearDown() override {
    view_->release();
    objc::release(target_);
    PlatformTest::TearDown();
  }
  // Adds a recogniser and gives up the test's own reference: the view keeps it.
  UI::TapGestureRecognizer* attach(const char* action) {
    UI::TapGestureRecognizer* tap = recogniser(target_, action);
    UI::addGestureRecognizer(view_, tap);
    tap->release();
    return tap;
  }
  void tap() { sim::uikit::tapView(reinterpret_cast<id>(view_)); }

  id target_ = nullptr;
  UI::View* view_ = nullptr;
};

// One recogniser wins a tap, the first attached; the others fail.
TEST_F(Gestures, ATapIsRecognisedByOneRecogniserOnly) {
  UI::TapGestureRecognizer* a = attach("first:");
  attach("second");
  attach("first:");
  EXPECT_EQ(UI::gestureRecognizers(view_)->count(), 3u);
  EXPECT_EQ(objc::send<id()>(a, objc::sel<"view">()), reinterpret_cast<id>(view_));
  tap();
  tap();
  EXPECT_THAT(journal(), ElementsAre("first #0", "first #0"));
}

TEST_F(Gestures, ARemovedRecogniserNoLongerFiresAndIsLetGo) {
  UI::TapGestureRecognizer* a = attach("first:");
  attach("second");
  objc::send<void(id)>(view_, objc::sel<"removeGestureRecognizer:">(), reinterpret_cast<id>(a));
  EXPECT_THAT(journal(), ElementsAre("recogniser freed"));
  tap();
  EXPECT_THAT(journal(), ElementsAre("recogniser freed", "second"));
  EXPECT_EQ(UI::gestureRecognizers(view_)->count(), 1u);
}

TEST_F(Gestures, AViewWithoutRecognisersHasNone) {
  EXPECT_EQ(UI::gestureRecognizers(view_), nullptr);
  tap();
  EXPECT_THAT(journal(), IsEmpty());
}

TEST_F(Gestures, TheViewKeepsItsRecognisersUntilItIsFreed) {
  attach("second");
  EXPECT_THAT(journal(), IsEmpty()) << "the test gave up its reference";
  UI::View* view = view_;
  view_ = viewAt(CG::RectZero);  // for TearDown
  view->release();
  EXPECT_THAT(journal(), ElementsAre("recogniser freed"));
}

TEST_F(Gestures, AFreedTargetIsForgotten) {
  attach("second");
  objc::release(target_);
  target_ = nullptr;
  tap();
  EXPECT_THAT(journal(), IsEmpty());
}

struct ReachCase {
  const char* name;
  bool viewInteractive;
  bool parentInteractive;
  bool parentHidden;
};

class Reaching : public Gestures, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(Reaching, OnlyAnInteractiveVisibleViewIsTapped) {
  const ReachCase& c = GetParam();
  UI::View* parent = viewAt(CG::makeRect(0, 0, 100, 100));
  parent->addSubview(view_);
  attach("second");
  view_->setUserInteractionEnabled(c.viewInteractive);
  parent->setUserInteractionEnabled(c.parentInteractive);
  parent->setHidden(c.parentHidden);
  tap();
  bool reached = c.viewInteractive && c.parentInteractive && !c.parentHidden;
  EXPECT_EQ(journal(), reached ? std::vector<std::string>{"second"} : std::vector<std::string>{});
  parent->release();
}

INSTANTIATE_TEST_SUITE_P(Views, Reaching,
                         ::testing::Values(ReachCase{"Interactive", true, true, false},
                                           ReachCase{"ViewNotInteractive", false, true, false},
                                           ReachCase{"ParentNotInteractive", true, false, false},
                                           ReachCase{"ParentHidden", true, true, true}),
                         [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace quickaction
