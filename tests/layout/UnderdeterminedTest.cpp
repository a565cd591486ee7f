// What an item takes where its constraints leave something open: its intrinsic
// size, else its current size, else its current origin.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "Scene.hpp"

namespace layout_test {
namespace {

using A = Attribute;

// One open-attribute case: optional intrinsic sizes for the subject, plus a function that adds
// whatever constraints the case needs.
struct OpenCase {
  const char* name;
  std::optional<double> intrinsicWidth;
  std::optional<double> intrinsicHeight;
  std::function<void(Scene&, ItemKey root, ItemKey subject)> constrain;
  Frame expected;
};

void PrintTo(const OpenCase& testCase, std::ostream* os) { *os << testCase.name; }

// The subject sits at (10, 20, 30, 40) before the pass, in a 400 x 300 root.
const OpenCase kCases[] = {
    {"NoConstraintsKeepFrame", {}, {}, [](Scene&, ItemKey, ItemKey) {}, {10, 20, 30, 40}},
    {"OnlyWidthKeepsTheRest", {}, {},
     [](Scene& s, ItemKey, ItemKey subject) { s.set(subject, A::Width, 100); },
     {10, 20, 100, 40}},
    {"RightEdgeOnlyKeepsSizeAndMovesOrigin", {}, {},
     [](Scene& s, ItemKey root, ItemKey subject) { s.pin(subject, A::Right, root, A::Right, -10); },
     {360, 20, 30, 40}},
    {"IntrinsicSizeFillsTheOpenSize", 80, 12,
     [](Scene& s, ItemKey root, ItemKey subject) {
       // A centre of 200 with intrinsic width 80 gives x = 160. The top is 10 and the height takes
       // intrinsic 12.
       s.pin(subject, A::CenterX, root, A::CenterX);
       s.pin(subject, A::Top, root, A::Top, 10);
     },
     {160, 10, 80, 12}},
    {"ExplicitWidthBeatsIntrinsicWidth", 80, 12,
     [](Scene& s, ItemKey root, ItemKey subject) {
       // The explicit width of 100 wins over intrinsic 80. The height, still open, takes intrinsic
       // 12, and y keeps the current 20.
       s.set(subject, A::Width, 100);
       s.pin(subject, A::Left, root, A::Left);
     },
     {0, 20, 100, 12}},
    {"TwoEdgesBeatIntrinsicWidth", 80, 12,
     [](Scene& s, ItemKey root, ItemKey subject) {
       // Both edges fix the width at 400 - 10 - 10 = 380, leaving intrinsic 80 unused. Only the
       // height takes intrinsic 12.
       s.pin(subject, A::Left, root, A::Left, 10);
       s.pin(subject, A::Right, root, A::Right, -10);
     },
     {10, 20, 380, 12}},
    {"IntrinsicWidthOnlyKeepsCurrentHeight", 80, std::nullopt,
     [](Scene& s, ItemKey root, ItemKey subject) { s.pin(subject, A::Left, root, A::Left); },
     {0, 20, 80, 40}},
    {"NegativeIntrinsicWidthMeansNone", -1, std::nullopt,
     [](Scene& s, ItemKey root, ItemKey subject) { s.pin(subject, A::Left, root, A::Left); },
     {0, 20, 30, 40}},
    {"IntrinsicHeightAgainstTheBottom", std::nullopt, 12,
     [](Scene& s, ItemKey root, ItemKey subject) { s.pin(subject, A::Bottom, root, A::Bottom); },
     {10, 288, 30, 12}},
};

class OpenAttributes : public ::testing::TestWithParam<OpenCase> {};

// In IntrinsicHeightAgainstTheBottom, a bottom pinned at 300 with height 12 gives y = 288, while x
// and width keep 10 and 30. NegativeIntrinsicWidthMeansNone falls back to the current width of 30.
TEST_P(OpenAttributes, TakeTheLeastSurprisingValue) {
  Scene scene;
  const ItemKey root = scene.fixed("root", {0, 0, 400, 300});
  const ItemKey subject = scene.laidOut("subject", root, {10, 20, 30, 40});
  // Set after the item is made, replacing its defaults with the case's values, nullopt included.
  scene.item(subject).intrinsicWidth = GetParam().intrinsicWidth;
  scene.item(subject).intrinsicHeight = GetParam().intrinsicHeight;
  GetParam().constrain(scene, root, subject);

  const Result result = scene.solve();

  // Leaving an attribute open raises no diagnostic; the fallbacks are silent.
  EXPECT_THAT(result.diagnostics, ::testing::IsEmpty());
  EXPECT_THAT(result.frames.at(subject), IsFrame(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Layout, OpenAttributes, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The child's frame is in its parent's coordinates, so its unconstrained origin (5, 6) stays there
// and moves with the parent to (55, 66) in root coordinates. The parent keeps its current size of
// 100 x 100.
TEST(LayoutOpenAttributes, UnplacedChildMovesWithItsParent) {
  Scene scene;
  const ItemKey root = scene.fixed("root", {0, 0, 400, 300});
  const ItemKey parent = scene.laidOut("parent", root, {0, 0, 100, 100});
  scene.pin(parent, A::Left, root, A::Left, 50);
  scene.pin(parent, A::Top, root, A::Top, 60);
  const ItemKey child = scene.laidOut("child", parent, {5, 6, 7, 8});
  scene.set(child, A::Width, 20);

  const Result result = scene.solve();

  EXPECT_THAT(result.frames.at(parent), IsFrame(Frame{50, 60, 100, 100}));
  EXPECT_THAT(result.frames.at(child), IsFrame(Frame{5, 6, 20, 8}));
}

}  // namespace
}  // namespace layout_test
