// Block animations on the virtual clock: frames change at once, what is shown
// slides ease-in-out, the end of each slide is recorded, a new animation takes
// over from what is shown, and completions run when it is over.
#include <utility>

#include "UIKit/Animation.hpp"
#include "UIKit/Window.hpp"
#include "sim/uikit/Animation.hpp"
#include "sim/uikit/Easing.hpp"
#include "tests/device/DeviceTest.hpp"

namespace CG {
// Google Test finds this PrintTo in CG by argument-dependent lookup, so a failed rect expectation
// prints as {x,y,width,height} rather than as raw bytes.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.origin.x << "," << r.origin.y << "," << r.size.width << "," << r.size.height << "}";
}
}  // namespace CG

namespace device_test {
namespace {

using ::testing::ElementsAre;

// Each of the four components must lie within 1e-9 of the expected value, so eased positions
// computed in floating point can be compared with literals such as -110 + 150 * 0.129….
MATCHER_P4(IsRect, x, y, width, height, "") {
  auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
  return near(arg.origin.x, x) && near(arg.origin.y, y) && near(arg.size.width, width) &&
         near(arg.size.height, height);
}

// What the animation block does: set these frames, in order.
std::vector<std::pair<UI::View*, CG::Rect>>& moves() {
  // The animation block is a global block made from a plain function and cannot capture anything,
  // so the frames it should set are passed through this static list; animate fills it just before
  // each call.
  static std::vector<std::pair<UI::View*, CG::Rect>> list;
  return list;
}
// The block argument is unused; the frames are set in the order they were planned.
void applyMoves(objc::Block*) {
  for (auto& [view, frame] : moves()) view->setFrame(frame);
}

// Completions as they ran: (virtual time, finished).
std::vector<std::pair<double, bool>>& completions() {
  static std::vector<std::pair<double, bool>> list;
  return list;
}
// Records the virtual time at which the completion actually ran, which may be a turn after the
// animation was replaced or stopped.
void completed(objc::Block*, bool finished) {
  completions().emplace_back(sim::Process::current().clock().now(), finished);
}

// A completion block: its body takes the BOOL after the block, which a global
// block made from a plain void(Block*) function cannot express.
objc::Block* completionBlock() {
  static const objc::BlockDescriptor descriptor{0, sizeof(objc::Block), "v12@?0B8"};
  // The global and has-signature flags let the runtime read the descriptor's signature; completed
  // takes an extra bool, so it is cast through void(*)() to fit the invoke slot.
  static objc::Block literal{&_NSConcreteGlobalBlock[0], objc::kBlockIsGlobal | objc::kBlockHasSignature, 0,
                             reinterpret_cast<void (*)(objc::Block*)>(reinterpret_cast<void (*)()>(&completed)),
                             &descriptor};
  // Every call returns the same static block.
  return &literal;
}

class Animation : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    // Both lists are static and outlive a test, so they are emptied before each one.
    moves().clear();
    completions().clear();
    window_ = UI::Window::alloc()->initWithFrame(CG::makeRect(0, 0, 390, 844));
    // DeviceTest::SetUp has already pushed the pool, so this autorelease puts the window in it,
    // and TearDown's pop releases it.
    window_ = objc::send<UI::Window*()>(window_, objc::sel<"autorelease">());
  }

  // The parent becomes the view's only owner once the local reference is released; the returned
  // pointer is valid only while the view stays in its parent.
  UI::View* viewIn(UI::View* parent, CG::Rect frame) {
    UI::View* made = objc::send<UI::View*()>(slideClass(), objc::sel<"alloc">())->initWithFrame(frame);
    parent->addSubview(made);
    made->release();
    return made;
  }

  // With a completion, the three-argument class method is sent directly with completionBlock();
  // without one, the two-argument wrapper is used.
  static void animate(double duration, std::vector<std::pair<UI::View*, CG::Rect>> planned, bool withCompletion = false) {
    moves() = std::move(planned);
    objc::Block* animations = objc::globalBlock<&applyMoves>();
    if (withCompletion)
      objc::send<void(double, objc::Block*, objc::Block*)>(UI::View::cls(),
                                                            objc::sel<"animateWithDuration:animations:completion:">(),
                                                            duration, animations, completionBlock());
    else
      UI::animateWithDuration(duration, animations);
  }

  // frame() already holds the target, so this is the frame shown at the current virtual time.
  static CG::Rect presented(UI::View* view) { return sim::uikit::presentedFrame(view->asId()); }

  // Frame events name the view's class, which is why the expected details begin with
  // TestSlideView.
  static Class slideClass() { return objc::ClassBuilder("TestSlideView", UI::View::cls()).registerClass(); }

  UI::Window* window_ = nullptr;
};

// kAbove sits just above the window (bottom edge at y 0) and kBanner 40 points down, so a slide
// between them covers 150 points in y.
const CG::Rect kAbove = CG::makeRect(10, -110, 370, 110);
const CG::Rect kBanner = CG::makeRect(10, 40, 370, 110);

TEST_F(Animation, TheFrameChangesAtOnceAndWhatIsShownSlides) {
  UI::View* banner = viewIn(window_, kAbove);
  animate(0.3, {{banner, kBanner}});
  EXPECT_EQ(banner->frame(), kBanner);
  EXPECT_EQ(presented(banner), kAbove);

  clock().advance(0.075);  // a quarter of the time: ease-in, well short of a quarter of the way
  // Progress 0.075 / 0.3 = 0.25 maps to a curve value of about 0.129, so y ≈ -110 + 19.37 =
  // -90.63.
  EXPECT_THAT(presented(banner), IsRect(10, -110 + 150 * 0.12916193104731982, 370, 110));
  clock().advanceTo(0.15);  // halfway through the time is halfway along, by symmetry
  // -110 + 150 × 0.5 = -35.
  EXPECT_THAT(presented(banner), IsRect(10, -35, 370, 110));
  EXPECT_TRUE(details("frame").empty());

  clock().advanceTo(0.3);
  EXPECT_EQ(presented(banner), kBanner);
  auto ends = sim::Process::current().events().ofKind("frame");
  ASSERT_EQ(ends.size(), 1u);
  // Exactly one end event, stamped at the slide's end time.
  EXPECT_EQ(ends[0].detail, "TestSlideView {10,40,370,110}");
  EXPECT_DOUBLE_EQ(ends[0].time, 0.3);
}

TEST_F(Animation, TheEndIsRecordedInWindowCoordinatesInShortestForm) {
  UI::View* parent = viewIn(window_, CG::makeRect(0.25, 100, 200, 200));
  UI::View* child = viewIn(parent, CG::RectZero);
  // The child's window origin is its frame plus the parent's origin: -0.75 + 0.25 = -0.5 and
  // -96.75 + 100 = 3.25. The detail strings print 1e21 as 1e+21 and drop trailing zeros.
  animate(0.2, {{child, CG::makeRect(-0.75, -96.75, 1, 2)}, {parent, CG::makeRect(0.25, 100, 1e21, 0.1)}});
  clock().advance(0.2);
  EXPECT_THAT(details("frame"), ElementsAre("TestSlideView {-0.5,3.25,1,2}", "TestSlideView {0.25,100,1e+21,0.1}"));
}

TEST_F(Animation, ANewAnimationTakesOverFromWhatIsShown) {
  UI::View* banner = viewIn(window_, kAbove);
  animate(0.3, {{banner, kBanner}}, true);
  clock().advance(0.15);
  // The new slide starts from the shown y of -35, not from kBanner, and ends at -110.
  animate(0.3, {{banner, kAbove}}, true);  // slide back out from halfway
  EXPECT_EQ(banner->frame(), kAbove);
  EXPECT_THAT(presented(banner), IsRect(10, -35, 370, 110));
  clock().advance(0);  // the replaced animation's completion runs on the next turn, unfinished
  EXPECT_THAT(completions(), ElementsAre(std::pair{0.15, false}));

  clock().advance(0.15);
  // Halfway through the second slide: -35 + (-75 × 0.5) = -72.5.
  EXPECT_THAT(presented(banner), IsRect(10, -72.5, 370, 110));
  clock().advance(0.15);
  EXPECT_EQ(presented(banner), kAbove);
  // Only one end is recorded, because the replaced slide never reached its end.
  EXPECT_THAT(details("frame"), ElementsAre("TestSlideView {10,-110,370,110}"));
  ASSERT_EQ(completions().size(), 2u);
  EXPECT_DOUBLE_EQ(completions()[1].first, 0.45);
  EXPECT_TRUE(completions()[1].second);
}

TEST_F(Animation, TheCompletionRunsOnceWhenEverySlideIsOver) {
  UI::View* a = viewIn(window_, kAbove);
  UI::View* b = viewIn(window_, kAbove);
  animate(0.5, {{a, kBanner}, {b, kBanner}}, true);
  // The completion waits for every slide in the block; 0.49 is still short of the 0.5 duration.
  clock().advanceTo(0.49);
  EXPECT_TRUE(completions().empty());
  clock().advanceTo(0.5);
  EXPECT_THAT(completions(), ElementsAre(std::pair{0.5, true}));
  EXPECT_EQ(details("frame").size(), 2u);
}

TEST_F(Animation, NothingToAnimateStillCompletesAfterTheDuration) {
  // The view already has the planned frame, so nothing slides and no end is recorded, yet the
  // completion still waits out the full duration.
  UI::View* banner = viewIn(window_, kBanner);
  animate(0.3, {{banner, kBanner}}, true);  // the same frame: no change
  clock().advance(0.3);
  EXPECT_THAT(completions(), ElementsAre(std::pair{0.3, true}));
  EXPECT_TRUE(details("frame").empty());
}

TEST_F(Animation, APlainFrameChangeStopsTheSlide) {
  UI::View* banner = viewIn(window_, kAbove);
  animate(0.3, {{banner, kBanner}}, true);
  clock().advance(0.1);
  banner->setFrame(CG::makeRect(0, 0, 5, 5));
  // A frame set outside an animation is shown at once. The slide's completion reports unfinished
  // at 0.1, and no end event follows.
  EXPECT_EQ(presented(banner), CG::makeRect(0, 0, 5, 5));
  clock().advance(1);
  EXPECT_TRUE(details("frame").empty());
  EXPECT_THAT(completions(), ElementsAre(std::pair{0.1, false}));
}

TEST_F(Animation, AViewFreedWhileSlidingIsForgotten) {
  sim::withAutoreleasePool([&] {
    UI::View* banner = viewIn(window_, kAbove);
    animate(0.3, {{banner, kBanner}}, true);
    // After this pool drains, the view is freed mid-slide. Its completion reports unfinished at
    // time 0, and no end event appears later.
    banner->removeFromSuperview();  // its last owner
  });
  clock().advance(1);
  EXPECT_TRUE(details("frame").empty());
  EXPECT_THAT(completions(), ElementsAre(std::pair{0.0, false}));
}

TEST_F(Animation, ZeroOrBadDurationsEndAtOnce) {
  // A fresh view is made for each duration, so there should be three immediate ends, recorded on
  // the next turn.
  for (double duration : {0.0, -1.0, std::nan("")}) {
    UI::View* banner = viewIn(window_, kAbove);
    animate(duration, {{banner, kBanner}});
    EXPECT_EQ(presented(banner), kBanner) << duration;
  }
  clock().advance(0);
  EXPECT_EQ(details("frame").size(), 3u);
}

TEST_F(Animation, TheLatestStartIsKeptEvenWhenNothingMoves) {
  EXPECT_FALSE(sim::uikit::lastAnimationStart().has_value());
  UI::View* banner = viewIn(window_, kAbove);
  clock().advance(1.25);
  animate(0.3, {{banner, kBanner}});
  clock().advance(0.25);
  EXPECT_EQ(sim::uikit::lastAnimationStart(), 1.25);
  animate(0.3, {{banner, kBanner}});  // already there
  // The start time moves to 1.25 + 0.25 = 1.5 even though the second animation changes nothing.
  EXPECT_EQ(sim::uikit::lastAnimationStart(), 1.5);
}

TEST_F(Animation, PresentedFrameOfNothingIsZero) {
  EXPECT_EQ(sim::uikit::presentedFrame(nullptr), CG::RectZero);
  // A plain NSObject is not a view, so it has no presented frame either.
  id object = objc::send<id()>(objc::send<id()>(objc::cls<"NSObject">(), objc::sel<"new">()), objc::sel<"autorelease">());
  EXPECT_EQ(sim::uikit::presentedFrame(object), CG::RectZero);
}

TEST(EaseInOut, FollowsTheCurve) {
  const sim::uikit::TimingCurve& curve = sim::uikit::kEaseInOut;
  const struct {
    double progress, value;
  } cases[] = {
      {-1, 0}, {0, 0}, {0.1, 0.019722453548311196}, {0.25, 0.12916193104731982}, {0.5, 0.5},
      {0.75, 1 - 0.12916193104731982}, {1, 1}, {2, 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(curve.valueAt(c.progress), c.value, 1e-12) << c.progress;
}

}  // namespace
}  // namespace device_test
