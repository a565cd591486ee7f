// Views on screen: backgrounds, rounded corners, alpha down the tree, hidden
// views, clipping, window levels, frames mid-animation, and state that makes no
// sense drawn safely.
#include "UIKit/Animation.hpp"
#include "sim/uikit/Animation.hpp"
#include "tests/screen/ScreenTest.hpp"

namespace screen_test {
namespace {

using ViewDrawing = WallpaperTest;

TEST_F(ViewDrawing, RoundedWhiteViewShowsWallpaperBeyondItsCorners) {
  UI::View* plate = view(window_, CG::makeRect(50, 200, 100, 50), UI::Color::whiteColor());
  plate->layer()->setCornerRadius(20);
  Shot shot;
  EXPECT_EQ(shot.at(100, 225), kWhitePixel);
  EXPECT_EQ(shot.at(51, 225), kWhitePixel) << "straight left edge";
  EXPECT_EQ(shot.at(100, 200.5), kWhitePixel) << "straight top edge";
  for (auto [x, y] : {std::pair{50.2, 200.2}, {149.8, 200.2}, {50.2, 249.8}, {149.8, 249.8}})
    EXPECT_EQ(shot.at(x, y), wallpaper(x, y)) << x << "," << y;
  EXPECT_EQ(shot.at(45, 225), wallpaper(45, 225)) << "outside";
}

struct AlphaCase {
  const char* name;
  double parentAlpha;
  double childAlpha;
  // For example, 0.25 means the pixel lies a quarter of the way from the wallpaper to white.
  double share;  // of white over the wallpaper
};

class Alpha : public ViewDrawing, public ::testing::WithParamInterface<AlphaCase> {};

// The child sits at (10, 10) inside a parent at (40, 300), so it covers x 50 to 150 and y 310 to
// 360 on screen, which includes (100, 335). The effective alpha is the parent's times the child's,
// 0.5 × 0.5 = 0.25, and an alpha of 3 counts as 1.
TEST_P(Alpha, MultipliesDownTheTree) {
  const AlphaCase& c = GetParam();
  UI::View* parent = view(window_, CG::makeRect(40, 300, 200, 100));
  parent->setAlpha(c.parentAlpha);
  UI::View* child = view(parent, CG::makeRect(10, 10, 100, 50), UI::Color::whiteColor());
  child->setAlpha(c.childAlpha);
  Shot shot;
  EXPECT_TRUE(near(shot.at(100, 335), mix(wallpaper(100, 335), kWhitePixel, c.share), 2))
      << shot.at(100, 335) << " over " << wallpaper(100, 335);
}

INSTANTIATE_TEST_SUITE_P(Views, Alpha,
                         ::testing::Values(AlphaCase{"Opaque", 1, 1, 1}, AlphaCase{"Half", 1, 0.5, 0.5},
                                           AlphaCase{"HalfOfHalf", 0.5, 0.5, 0.25},
                                           AlphaCase{"ZeroParent", 0, 1, 0}, AlphaCase{"ZeroChild", 1, 0, 0},
                                           AlphaCase{"AboveOneIsOne", 3, 1, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

// The black child lands at x 160 to 210 and y 310 to 360 on screen, so (185, 335) tests the child,
// while (100, 350) tests the white parent. Hiding the parent alone must hide both.
TEST_F(ViewDrawing, HiddenViewAndEverythingBelowItAreNotDrawn) {
  UI::View* hidden = view(window_, CG::makeRect(40, 300, 200, 100), UI::Color::whiteColor());
  view(hidden, CG::makeRect(120, 10, 50, 50), UI::Color::blackColor());
  hidden->setHidden(true);
  Shot shot;
  EXPECT_EQ(shot.at(100, 350), wallpaper(100, 350));
  EXPECT_EQ(shot.at(185, 335), wallpaper(185, 335));

  hidden->setHidden(false);
  Shot shown;
  EXPECT_EQ(shown.at(100, 350), kWhitePixel);
  EXPECT_TRUE(near(shown.at(185, 335), Pixel{0, 0, 0, 255}, 0));
}

TEST_F(ViewDrawing, HiddenWindowIsNotDrawn) {
  UI::Window* other = window(5);
  view(other, CG::makeRect(40, 300, 200, 100), UI::Color::whiteColor());
  other->setHidden(true);
  EXPECT_EQ(Shot().at(100, 350), wallpaper(100, 350));
}

// The parent is a circle of radius 50 centred on (150, 350). The red child overhangs it, covering
// x 80 to 220 and y 280 to 420. The centre is red either way. Removing the parent at the end of
// each pass keeps the first pass's views out of the second pass's shot.
TEST_F(ViewDrawing, ClippingCutsSubviewsToTheRoundedBounds) {
  for (bool clips : {true, false}) {
    UI::View* parent = view(window_, CG::makeRect(100, 300, 100, 100), colour(0, 0, 1));
    parent->layer()->setCornerRadius(50);
    parent->setClipsToBounds(clips);
    view(parent, CG::makeRect(-20, -20, 140, 140), colour(1, 0, 0));
    Shot shot;
    EXPECT_TRUE(near(shot.at(150, 350), Pixel{255, 0, 0, 255}, 0)) << "clips " << clips;
    // The square's corner lies outside the circle, and beyond the parent.
    for (auto [x, y] : {std::pair{101.0, 301.0}, {90.0, 290.0}}) {
      if (clips)
        EXPECT_EQ(shot.at(x, y), wallpaper(x, y)) << x << "," << y;
      else
        EXPECT_TRUE(near(shot.at(x, y), Pixel{255, 0, 0, 255}, 0)) << x << "," << y;
    }
    parent->removeFromSuperview();
  }
}

// The two squares overlap between x 100 and 150. There, the level-10 red wins, even though the
// level-0 window was made after it. At x 175, only the green square lies.
TEST_F(ViewDrawing, HigherWindowLevelsDrawOnTop) {
  UI::Window* high = window(10);
  UI::Window* low = window(0);  // made later, still beneath
  view(high, CG::makeRect(50, 300, 100, 100), colour(1, 0, 0));
  view(low, CG::makeRect(100, 300, 100, 100), colour(0, 1, 0));
  Shot shot;
  EXPECT_TRUE(near(shot.at(125, 350), Pixel{255, 0, 0, 255}, 0));
  EXPECT_TRUE(near(shot.at(175, 350), Pixel{0, 255, 0, 255}, 0));
}

// A file-scope pointer is used because the block's function has no captures and reaches the view
// through it.
UI::View* sliding = nullptr;
void slideRight(objc::Block*) { sliding->setFrame(CG::makeRect(200, 300, 40, 40)); }

// Over 1 s, x goes from 0 to 200. At half time, ease-in-out is halfway, so the view covers x 100
// to 140 and its red half covers 100 to 120. The start and end positions must both show the
// wallpaper.
TEST_F(ViewDrawing, MidAnimationFrameIsDrawnHalfway) {
  sliding = view(window_, CG::makeRect(0, 300, 40, 40), UI::Color::whiteColor());
  view(sliding, CG::makeRect(0, 0, 20, 40), colour(1, 0, 0));  // rides along
  UI::animateWithDuration(1.0, objc::globalBlock<&slideRight>());
  sim::Process::current().clock().advance(0.5);
  ASSERT_EQ(sim::uikit::presentedFrame(reinterpret_cast<id>(sliding)).origin.x, 100) << "ease-in-out at half time";
  Shot shot;
  EXPECT_TRUE(near(shot.at(110, 320), Pixel{255, 0, 0, 255}, 0));
  EXPECT_EQ(shot.at(130, 320), kWhitePixel);
  EXPECT_EQ(shot.at(10, 320), wallpaper(10, 320)) << "left the start";
  EXPECT_EQ(shot.at(230, 320), wallpaper(230, 320)) << "not yet at the end";
}

// Each view carries one kind of broken state: a NaN x, a size of 1e300, a negative size, a zero
// size with clipping, a NaN alpha, an enormous radius, a NaN shadow radius, and no background. The
// shot must still be made.
TEST_F(ViewDrawing, StateThatMakesNoSenseIsDrawnSafely) {
  const double nan = std::nan("");
  view(window_, CG::makeRect(nan, 10, 100, 100), UI::Color::blackColor());
  view(window_, CG::makeRect(10, 10, 1e300, 1e300), UI::Color::blackColor());
  view(window_, CG::makeRect(300, 300, -50, -50), UI::Color::blackColor());
  view(window_, CG::makeRect(0, 0, 0, 0), UI::Color::blackColor())->setClipsToBounds(true);
  UI::View* faded = view(window_, CG::makeRect(0, 600, 390, 100), UI::Color::blackColor());
  faded->setAlpha(nan);
  UI::View* pill = view(window_, CG::makeRect(50, 400, 200, 60), UI::Color::whiteColor());
  pill->layer()->setCornerRadius(1e12);  // as round as it can be: a capsule
  pill->layer()->setShadowOpacity(1);
  pill->layer()->setShadowRadius(nan);
  view(pill, CG::makeRect(0, 0, 10, 10), nullptr);  // no colour at all

  Shot shot;
  ASSERT_TRUE(shot.valid());
  // The radius is limited to half the height, 30, making a capsule. Its ends reach x 50 at
  // mid-height (y 430), while the square corner point is outside the curve.
  EXPECT_EQ(shot.at(150, 430), kWhitePixel);
  EXPECT_EQ(shot.at(55, 430), kWhitePixel) << "round ends reach the edge at mid-height";
  EXPECT_EQ(shot.at(50.3, 400.3), wallpaper(50.3, 400.3)) << "no corner on a capsule";
  // The NaN-alpha view covers y 600 to 700 across the screen. At (200, 650), it must show nothing.
  EXPECT_EQ(shot.at(200, 650), wallpaper(200, 650)) << "an alpha that is not a number hides";
  // The 1e300 view starts at (10, 10), so it would cover (200, 200) if it were drawn at all.
  EXPECT_EQ(shot.at(200, 200), wallpaper(200, 200)) << "huge and broken frames draw nothing";
}

}  // namespace
}  // namespace screen_test
